/*
 * Ties the Preferences command to its sheet. Installing stores the Shift query and registers the
 * sheet runner, the command handler and the services used when preferences are applied. The
 * handler decides between the basic and the advanced sheet and starts the dialog; the runner shows
 * a CPrefDlg over the session it is given. That session also carries the start page, read when the
 * sheet first shows and written when its pages are taken down.
 */
#include "dialogs/preferences/pref_dialog.h"

#include <QGuiApplication>

#include "commands/rows/command_handlers.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/preferences/pref_pages.h"
#include "dialogs/preferences/pref_session.h"
#include "dialogs/preferences/pref_texts.h"
#include "document/open_document/document_record.h"
#include "draw/port/color_utilities.h"
#include "interact/construction/tool_construction.h"
#include "interact/tools/tool_folder.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/documents/document_view.h"
#include "shell/view/sketch_view.h"
#include "shell/documents/vqd_app_doc.h"

namespace trellion {
namespace {

// While this is empty the handler reads the Shift key from the keyboard itself.
std::function<bool()> shiftQuery;

int firstPageOf(const PrefSession& session) {
    return session.advanced ? pref_page::FirstAdvanced : 0;
}

bool runSheet(PrefSession& session) {
    CPrefDlg sheet(session);
    const bool ok = sheet.doModal() == dialog_result::Ok;
    // Runs after Cancel as well as OK, while the sheet still exists, so the page last shown is
    // noted either way.
    sheet.rebuildPages(true);
    return ok;
}

std::int32_t preferencesHandler(std::int32_t) {
    const bool advanced = shiftQuery ? shiftQuery()
                                     : (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
    runPreferencesDialog(advanced);
    return 0;
}

void refreshContrastColors(Sketch* sketch) {
    DocumentRecord* document = sketch->document;
    auto* owner = document != nullptr ? static_cast<CVQDAppDoc*>(document->owner) : nullptr;
    if (owner == nullptr) return;
    const ColorRef background = sketch->prefs.componentColors[kBackgroundColor];
    const ColorRef selection = sketch->prefs.componentColors[kSelectionColor];
    // A document can have views of other kinds; the cast passes over those, since the contrast
    // colours are set on a sketch view's port.
    for (DocumentView* view : owner->views().all())
        if (auto* sketchView = dynamic_cast<CVQDView*>(view)) initContrastColors(sketchView->port(), background, selection);
    owner->views().invalidateAll();
}

}  // namespace

// The callback holds the session by reference, as the sheet itself does, so the session must
// outlive the sheet.
CPrefDlg::CPrefDlg(PrefSession& session)
    : CVQDPropSheet(session.advanced ? pref_texts::kAdvancedCaption : pref_texts::kBasicCaption, false, &session,
                    [&session](void*) { return prefSheetLiveCallback(session); }),
      session_(session) {
    rebuildPages(false);
}

void CPrefDlg::rebuildPages(bool tearDown) {
    if (!tearDown) {
        // The advanced sheet keeps the basic pages' records (the System page
        // follows the distance unit) without showing their pages.
        for (int type = firstPageOf(session_); type < pref_page::Count; ++type)
            if (!session_.pages[static_cast<std::size_t>(type)].empty()) addPage(makePrefPage(type, session_));
        return;
    }
    if (VQDPropPage* shown = activePage()) session_.startType = shown->pageRow();
}

void CPrefDlg::showEvent(QShowEvent* event) {
    CVQDPropSheet::showEvent(event);
    if (started_) return;
    started_ = true;
    // The start type counts from the first basic page, the sheet from its own first page: on the
    // advanced sheet FirstAdvanced + 1 becomes index 1. A start outside the sheet, such as a basic
    // page on the advanced one, leaves the active page alone.
    const int start = session_.startType - firstPageOf(session_);
    if (start > 0 && start < pageCount()) setActivePage(start);
}

void installPreferencesCommand(std::function<bool()> shiftDown) {
    shiftQuery = std::move(shiftDown);
    setPrefSheetRunner(runSheet);
    setCommandHandler(handler_slot::Preferences, preferencesHandler);
    PrefApplyServices services;
    services.refreshContrastColors = refreshContrastColors;
    services.restartToolFolder = [] {
        // A construction with a folder tool must not outlive the tool.
        if (constructionInProgress()) {
            CurrentSketchScope scope(frontSketch());
            endToolSession(true, true, false);
        }
        freeToolFolderTools();
        startToolFolderScan(false);
    };
    setPrefApplyServices(std::move(services));
}

// Clears what installing set, including the Shift query, so nothing captured by that function is
// kept.
void removePreferencesCommand() {
    setCommandHandler(handler_slot::Preferences, nullptr);
    setPrefSheetRunner(nullptr);
    setPrefApplyServices({});
    shiftQuery = nullptr;
}

}  // namespace trellion
