// The dialog tests' fixture: the shell tests' application and engine, a
// shown main window at (0, 0, 1000, 600) on a 1280 x 1024 desktop, the
// engine's alerts recorded, and the dialogs' state reset around each test.
#pragma once

#include <QMainWindow>
#include <memory>

#include "dialogs/dialogs_state.h"
#include "shell_test_support.h"
#include "support/recording_alert_presenter.h"

namespace trellion::testing {

class DialogTest : public ShellTest {
  protected:
    // Before the widgets that fixtures keep as members.
    DialogTest() { ensureWidgetApplication(); }
    void SetUp() override {
        ShellTest::SetUp();
        resetDialogsState();
        main = std::make_unique<QMainWindow>();
        main->setGeometry(0, 0, 1000, 600);
        main->show();
        dialogsState().mainWindow = [this]() -> QWidget* { return main.get(); };
        dialogsState().desktop = [] { return QRect(0, 0, 1280, 1024); };
        alerts = std::make_unique<RecordingAlertPresenter>();
    }
    void TearDown() override {
        alerts.reset();
        main.reset();
        resetDialogsState();
        ShellTest::TearDown();
    }
    std::vector<std::u16string> alertMessages() const {
        std::vector<std::u16string> messages;
        for (const auto& alert : alerts->alerts) messages.push_back(alert.message);
        return messages;
    }

    std::unique_ptr<QMainWindow> main;
    std::unique_ptr<RecordingAlertPresenter> alerts;
};

}  // namespace trellion::testing
