#include "dialogs/dialogs_startup.h"

#include "dialogs/button_pages/button_properties.h"
#include "dialogs/collection_code_dialog.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/error_dialog.h"
#include "dialogs/page_tab_control.h"
#include "dialogs/remote_document_browser.h"
#include "shell/page_tab_factory.h"
#include "shell/main_frame.h"
#include "shell/remote_documents.h"
#include "shell/vqd_app.h"

namespace trellion {

void installDialogs(CVQDApp& app) {
    resetDialogsState();
    dialogsState().mainWindow = [&app]() -> QWidget* { return app.mainFrame(); };
    app.setProgramAlertBox(runErrorDialog);
    setPageTabsFactory([](QWidget* parent) -> QTabBar* { return new CPageTabCtrl(parent); });
    setCollectionBrowser(runRemoteDocumentBrowser);
    setCollectionCodeAsker(askCollectionCode);
    app.setDialogServices(installButtonProperties);
}

void removeDialogs() {
    setCollectionBrowser(nullptr);
    setCollectionCodeAsker(nullptr);
    removeButtonProperties();
    resetDialogsState();
}

}  // namespace trellion
