/*
 * Connects the dialogs to the application and the engine through callbacks, factories and service
 * tables. installDialogs prepares the dialogs' shared state and the application's own hooks at
 * once, and leaves the engine's hooks to a callback that the application holds; removeDialogs puts
 * null into hooks and calls the matching remove functions. Several callbacks capture the
 * application by reference, so it has to outlive their use.
 */
#include "dialogs/dialogs_startup.h"

#include "commands/command_services.h"
#include "dialogs/collections/collection_code_dialog.h"
#include "dialogs/transforms/custom_transform_dialogs.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/doc_options/doc_options_dialog.h"
#include "dialogs/framework/error_dialog.h"
#include "dialogs/iterate/iterate_dialog.h"
#include "dialogs/iterate/label_multiple_dialog.h"
#include "dialogs/tools/missing_givens_prompt.h"
#include "dialogs/controls/mfs_button.h"
#include "dialogs/controls/page_tab_control.h"
#include "dialogs/controls/reference_highlight.h"
#include "dialogs/preferences/pref_dialog.h"
#include "dialogs/preferences/pref_session.h"
#include "dialogs/properties/prop_dlg.h"
#include "dialogs/collections/remote_document_browser.h"
#include "dialogs/controls/symbol_menu.h"
#include "dialogs/text_styles/text_style_dialog.h"
#include "dialogs/tools/tool_dialogs.h"
#include "dialogs/tools/tool_folder_choice.h"
#include "dialogs/transforms/transform_dialogs.h"
#include "dialogs/value_dialogs/value_dialogs_install.h"
#include "interact/tools/script_view_port.h"
#include "interact/tools/tool_building.h"
#include "shell/bars/toolbox/custom_tool_popup.h"
#include "shell/frames/main_frame.h"
#include "shell/frames/page_tab_factory.h"
#include "shell/documents/remote_documents.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"

namespace trellion {

namespace {

// The engine is given the plain addresses of these four objects, so they live as long as the
// program and removeDialogs only withdraws the pointers.
QtIterateDialogs iterateDialogsOfProgram;
QtTransformDialogs transformDialogsOfProgram;
QtCustomTransformDialogs customTransformDialogsOfProgram;
QtLabelMultipleDialogs labelMultipleDialogsOfProgram;

// The sketch view a widget belongs to (the view or its viewport), and the
// sketch point under a screen point there.
bool locateSketchView(QWidget* widget, QPoint global, QPointF* sketch) {
    for (QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        auto* view = dynamic_cast<CVQDView*>(at);
        if (view == nullptr) continue;
        // A hidden view ends the search with no result, and the output point is left unwritten;
        // parents further up are not tried.
        if (!view->isVisible()) return false;
        *sketch = QPointF(view->logicalPointFromGlobal(global));
        return true;
    }
    return false;
}

// What the engine keeps (command handlers, dialog tables, services) goes in
// once the engine's start-up has run: that start-up begins the engine's
// tables afresh and would empty anything put in before it.
void installEngineDialogs(CVQDApp& app) {
    // The new tab bar belongs to the parent widget it is given, which deletes it along with its
    // other children.
    setPageTabsFactory([](QWidget* parent) -> QTabBar* { return new CPageTabCtrl(parent); });
    setCollectionBrowser(runRemoteDocumentBrowser);
    setCollectionCodeAsker(askCollectionCode);
    installPropertiesSheet();
    installMissingGivensPrompt();
    // Through this hook, hovering a reference in formatted text sets or clears the sketch's
    // highlighted object and asks for a redraw.
    setMfsReferenceHighlight(highlightReferencedObject);
    installPreferencesCommand();
    installDocumentOptionsCommand();
    setDocOptionsServices({.openDocuments =
                               [&app] {
                                   // Built afresh on each call, so the list follows documents as
                                   // they open and close. With no document manager it is empty.
                                   std::vector<OpenDocumentEntry> open;
                                   if (app.documents() == nullptr) return open;
                                   for (const auto& document : app.documents()->documents())
                                       open.push_back({document->title().toStdU16String(), document->record()});
                                   return open;
                               },
                           .scriptViewShown = isScriptViewShown,
                           .showScriptView = showScriptView});
    // Visitors can use the record without a check: documents that have none are passed over, and
    // with no document manager nothing is visited.
    prefApplyServices().forEachOpenDocument = [&app](const std::function<void(DocumentRecord*)>& visit) {
        if (app.documents() == nullptr) return;
        for (const auto& document : app.documents()->documents())
            if (document->record() != nullptr) visit(document->record());
    };
    // An entry in a shared table and not a setter call, so removal has to put null into the same
    // field.
    commandServices().runTextStyleDialog = runTextStyleDialog;
    setIterateDialogs(&iterateDialogsOfProgram);
    // Custom tools: a new tool is named in New Tool; the Custom Tool menu
    // chooses the tool folder with the folder picker.
    setNewToolNamer([](Sketch*, std::u16string& name) { return nameNewTool(name) != 0; });
    customToolPopupHooks().chooseToolFolder = chooseToolFolder;
    setTransformDialogs(&transformDialogsOfProgram);
    setCustomTransformDialogs(&customTransformDialogsOfProgram);
    setLabelMultipleDialogs(&labelMultipleDialogsOfProgram);
    installValueDialogs();
}

}  // namespace

void installDialogs(CVQDApp& app) {
    // Comes before the assignments below so that they are made on the fresh state.
    resetDialogsState();
    // The main frame is looked up at each call and not stored, so this can be installed before the
    // frame exists and still finds a later one.
    dialogsState().mainWindow = [&app]() -> QWidget* { return app.mainFrame(); };
    dialogsState().sketchView = locateSketchView;
    app.setProgramAlertBox(runErrorDialog);
    app.setSymbolMenu(runSymbolMenu);
    // Handed over as a callback so that the application decides when the engine's hooks go in; the
    // alert box and symbol menu above are set directly on the application and need no such wait.
    app.setDialogServices([&app] { installEngineDialogs(app); });
}

void removeDialogs() {
    setCollectionBrowser(nullptr);
    setCollectionCodeAsker(nullptr);
    removePropertiesSheet();
    removePreferencesCommand();
    removeDocumentOptionsCommand();
    // Drops a runner put in from elsewhere, as installDialogs sets none; with an empty runner,
    // runSymbolMenu goes back to the menu's own exec.
    setSymbolMenuRunner(nullptr);
    commandServices().runTextStyleDialog = nullptr;
    setIterateDialogs(nullptr);
    setNewToolNamer(nullptr);
    removeMissingGivensPrompt();
    setMfsReferenceHighlight(nullptr);
    customToolPopupHooks().chooseToolFolder = nullptr;
    // These setters take pointers to the objects at the top, so null only ends the engine's use of
    // them and deletes nothing.
    setTransformDialogs(nullptr);
    setCustomTransformDialogs(nullptr);
    setLabelMultipleDialogs(nullptr);
    removeValueDialogs();
    resetDialogsState();
}

}  // namespace trellion
