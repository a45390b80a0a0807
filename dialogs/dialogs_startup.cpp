#include "dialogs/dialogs_startup.h"

#include "dialogs/dialogs_state.h"
#include "dialogs/error_dialog.h"
#include "dialogs/page_tab_control.h"
#include "shell/page_tab_factory.h"
#include "shell/main_frame.h"
#include "shell/vqd_app.h"

namespace trellion {

void installDialogs(CVQDApp& app) {
    resetDialogsState();
    dialogsState().mainWindow = [&app]() -> QWidget* { return app.mainFrame(); };
    app.setProgramAlertBox(runErrorDialog);
    setPageTabsFactory([](QWidget* parent) -> QTabBar* { return new CPageTabCtrl(parent); });
}

void removeDialogs() {
    resetDialogsState();
}

}  // namespace trellion
