// The busy window outlasts the work that showed it until the next idle
// pass, and the program's window stays disabled meanwhile: a release that
// comes then, of a press made before, still ends the press once the period
// closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "../../shell_test_support.h"
#include "../../window_system_input.h"
#include "shell/app/engine_loop/held_input.h"

namespace trellion {
namespace {

class PressCount : public QWidget {
  public:
    int presses = 0;
    int releases = 0;

  protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

class InputAfterTheWork : public testing::ShellTest {};

TEST_F(InputAfterTheWork, AReleaseWhileTheBusyPeriodOutlastsTheWorkEndsThePress) {
    PressCount window;
    window.resize(100, 100);
    window.show();
    testing::WindowSystemInput input(&window);
    input.press(&window, QPoint(10, 10));
    QApplication::processEvents();
    ASSERT_EQ(window.presses, 1);

    // The work opens its period, disables the window and ends; its period
    // is still open.
    beginHeldInputPeriod();
    window.setEnabled(false);
    runEventsHoldingInput([](QEvent*) { return false; });

    input.release(&window, QPoint(30, 20));
    QApplication::processEvents();
    EXPECT_EQ(window.releases, 0) << "not to the disabled window";

    window.setEnabled(true);
    endHeldInputPeriod();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(window.releases, 1);
    EXPECT_FALSE(heldInputWaiting());
}

}  // namespace
}  // namespace trellion
