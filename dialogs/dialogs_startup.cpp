#include "dialogs/dialogs_startup.h"

#include "dialogs/button_pages/button_properties.h"
#include "dialogs/collection_code_dialog.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/error_dialog.h"
#include "dialogs/iterate_dialog.h"
#include "dialogs/page_tab_control.h"
#include "dialogs/remote_document_browser.h"
#include "dialogs/value_dialogs/value_dialogs_install.h"
#include "shell/page_tab_factory.h"
#include "shell/main_frame.h"
#include "shell/remote_documents.h"
#include "shell/sketch_view.h"
#include "shell/vqd_app.h"

namespace trellion {

namespace {

QtIterateDialogs iterateDialogsOfProgram;

// The sketch view a widget belongs to (the view or its viewport), and the
// sketch point under a screen point there.
bool locateSketchView(QWidget* widget, QPoint global, QPointF* sketch) {
    for (QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        auto* view = dynamic_cast<CVQDView*>(at);
        if (view == nullptr) continue;
        if (!view->isVisible()) return false;
        *sketch = QPointF(view->logicalPointFromGlobal(global));
        return true;
    }
    return false;
}

}  // namespace

void installDialogs(CVQDApp& app) {
    resetDialogsState();
    dialogsState().mainWindow = [&app]() -> QWidget* { return app.mainFrame(); };
    app.setProgramAlertBox(runErrorDialog);
    setPageTabsFactory([](QWidget* parent) -> QTabBar* { return new CPageTabCtrl(parent); });
    setCollectionBrowser(runRemoteDocumentBrowser);
    setCollectionCodeAsker(askCollectionCode);
    app.setDialogServices(installButtonProperties);
    dialogsState().sketchView = locateSketchView;
    setIterateDialogs(&iterateDialogsOfProgram);
    installValueDialogs();
}

void removeDialogs() {
    setCollectionBrowser(nullptr);
    setCollectionCodeAsker(nullptr);
    removeButtonProperties();
    setIterateDialogs(nullptr);
    removeValueDialogs();
    resetDialogsState();
}

}  // namespace trellion
