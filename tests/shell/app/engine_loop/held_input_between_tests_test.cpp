// Input held by the engine's work does not outlive the test that held it:
// the first test ends in the middle of a busy period with a key waiting, as
// a test of the busy progress may; the second, in the same program, types
// into a window of its own and its ticker finds nothing waiting. The two run
// in this order in one process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "shell/app/engine_loop/engine_ticker.h"
#include "shell/app/engine_loop/held_input.h"
#include "../../shell_test_support.h"

namespace trellion {
namespace {

class InputHeldAtATestsEnd : public testing::ShellTest {};

TEST_F(InputHeldAtATestsEnd, ATestEndsWhileItsInputWaits) {
    QLineEdit edit;
    edit.show();
    beginHeldInputPeriod();
    QCoreApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier,
                                                     QStringLiteral("a")));
    runEventsHoldingInput([](QEvent*) { return false; });
    EXPECT_TRUE(edit.text().isEmpty()) << "held while the work runs";
}

TEST_F(InputHeldAtATestsEnd, TheNextTestsInputArrivesAndItsTickerSleeps) {
    EXPECT_FALSE(heldInputWaiting());
    QLineEdit edit;
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("b"));
    EXPECT_EQ(edit.text(), QStringLiteral("b"));
    EngineTicker ticker;
    ticker.idlePass();
    EXPECT_FALSE(ticker.timerActive()) << "nothing to do wakes nobody";
}

}  // namespace
}  // namespace trellion
