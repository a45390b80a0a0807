// The program's window (every dialog is in, as the program's one start-up
// puts them) with the steps the dialog window tests share: choosing a menu
// item and acting on the dialog it opens.
#pragma once

#include <QAction>
#include <QApplication>
#include <QString>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "shell/frames/main_frame.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"

namespace trellion::testing {

// The visible top-level dialog of type Dialog, or null.
template <typename Dialog>
Dialog* shownDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<Dialog*>(widget); dialog != nullptr && dialog->isVisible())
            return dialog;
    return nullptr;
}

class DialogsProgramTest : public ProgramTest {
  public:
    // Chooses the enabled `action` and runs `act` on the dialog of type
    // Dialog it opens; a dialog still open afterwards is cancelled.
    template <typename Dialog>
    void actOn(QAction* action, const std::function<void(Dialog*)>& act) {
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        auto acted = std::make_shared<bool>(false);
        // A dialog takes the keyboard once it is the active window: act then.
        closeWhen(
            frame,
            [] {
                Dialog* dialog = shownDialog<Dialog>();
                return dialog != nullptr && dialog->isActiveWindow();
            },
            [acted, act] {
                Dialog* dialog = shownDialog<Dialog>();
                if (dialog == nullptr || *acted)
                    return;
                *acted = true;
                act(dialog);
                if (dialog->isVisible())
                    dialog->reject();
            });
        action->trigger();
        EXPECT_TRUE(*acted) << action->text().toStdString();
        QApplication::processEvents();
    }
    // The same for the menu item starting with `item`.
    template <typename Dialog>
    void run(const QString& item, const std::function<void(Dialog*)>& act) {
        QAction* action = menuItemStartingWith(frame, item);
        ASSERT_NE(action, nullptr) << item.toStdString();
        actOn<Dialog>(action, act);
    }
};

}  // namespace trellion::testing
