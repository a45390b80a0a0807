/*
 * Checks how waiting Qt input becomes key codes, interrupts and arrow steps, and how an alert
 * pauses the engine and lets it go on. The input tests post events to a sketch widget and a text
 * field in one window, call a polling function, then often run the event loop to see from the
 * field's text which events were left. The alert tests put a recording callback in place of the
 * box and read the shared shell state while it is "open". That state and the installed handlers
 * outlive a test, so both fixtures clear them in TearDown.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "../shell_test_support.h"
#include "core/alerts/alerts.h"
#include "core/tasks/task_list.h"
#include "shell/app/desktop/shell_alert_presenter.h"
#include "shell/app/engine_loop/engine_ticker.h"
#include "shell/app/engine_loop/input_polling.h"
#include "shell/app/shell_state.h"
#include "shell/view/sketch_keys.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

// Code 0 means the key has none with those modifiers, as for Ctrl+Up or Alt+Home. Where Left and
// Right have codes for both modifiers, Alt wins: Left gives 2, with Ctrl 18, with Alt 13, and with
// both still 13. Backtab shares code 9 with Tab.
TEST(SketchKeys, KeyCodesWithTheirModifiers) {
    struct Case {
        int key;
        bool ctrl;
        bool alt;
        int code;
    } cases[] = {
        {Qt::Key_Backspace, false, false, 6}, {Qt::Key_Tab, false, false, 9},
        {Qt::Key_Return, false, false, 8},    {Qt::Key_Enter, false, false, 8},
        {Qt::Key_Escape, false, false, 1},    {Qt::Key_PageUp, false, false, 19},
        {Qt::Key_PageDown, false, false, 20}, {Qt::Key_End, false, false, 12},
        {Qt::Key_Home, false, false, 11},     {Qt::Key_Delete, false, false, 7},
        {Qt::Key_Left, false, false, 2},      {Qt::Key_Left, true, false, 18},
        {Qt::Key_Left, false, true, 13},      {Qt::Key_Left, true, true, 13},
        {Qt::Key_Right, false, false, 3},     {Qt::Key_Right, true, false, 17},
        {Qt::Key_Right, true, true, 14},      {Qt::Key_Up, false, false, 4},
        {Qt::Key_Up, false, true, 15},        {Qt::Key_Up, true, false, 0},
        {Qt::Key_Down, false, false, 5},      {Qt::Key_Down, false, true, 16},
        {Qt::Key_Down, true, false, 0},       {Qt::Key_Home, false, true, 0},
        {Qt::Key_Escape, true, false, 0},     {Qt::Key_A, false, false, 0},
        {Qt::Key_Backtab, false, false, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sketchKeyCode(c.key, c.ctrl, c.alt), c.code) << c.key << " " << c.ctrl << c.alt;
}

class ShellEntriesTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        window = std::make_unique<QMainWindow>();
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        sketch = new QWidget;
        // A plain QWidget takes no focus by default, so setFocus() on the sketch would do nothing
        // without this.
        sketch->setFocusPolicy(Qt::StrongFocus);
        edit = new QLineEdit;
        layout->addWidget(sketch);
        layout->addWidget(edit);
        // The window now owns the central widget and, through it, the sketch and the edit; the raw
        // pointers must not be deleted and dangle once the window is reset.
        window->setCentralWidget(central);
        window->show();
        startKeyStateWatch();
    }
    void TearDown() override {
        stopKeyStateWatch();
        // A test's handler captures that test's locals, which are already gone here, so it must
        // not stay installed for a later key.
        setSketchKeyHandler(nullptr);
        window.reset();
        resetShellState();
        ShellTest::TearDown();
    }
    // Posts the event instead of sending it, so it waits in the queue until a polling function
    // takes it or the event loop delivers it. Only letters carry text, in lower case (Key_A gives
    // "a"), and that is what the line edit inserts. The queue owns the event.
    void postKey(QWidget* to, QEvent::Type type, int key, bool repeat = false) {
        const QString text = key >= Qt::Key_A && key <= Qt::Key_Z ? QString(QChar(key)).toLower() : QString();
        QCoreApplication::postEvent(to, new QKeyEvent(type, key, Qt::NoModifier, text, repeat));
    }
    void postButton(QWidget* to, QEvent::Type type) {
        const QPointF at(5, 5);
        // Qt gives the buttons held after the event, so a press lists the left button and a
        // release lists none.
        QCoreApplication::postEvent(to, new QMouseEvent(type, at, to->mapToGlobal(at), Qt::LeftButton,
                                                        type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                         : Qt::NoButton,
                                                        Qt::NoModifier));
    }

    std::unique_ptr<QMainWindow> window;
    QWidget* sketch = nullptr;
    QLineEdit* edit = nullptr;
};

TEST_F(ShellEntriesTest, EscapeAndArrowsReachTheSketchFromTheMainWindowOnly) {
    std::vector<std::pair<int, bool>> codes;
    setSketchKeyHandler([&](int code, bool shift) {
        codes.emplace_back(code, shift);
        return true;
    });
    SketchKeyFilter filter(window.get());
    sketch->setFocus();
    // keyClick delivers its events at once, so this test needs no event loop run before it
    // compares the codes.
    QTest::keyClick(sketch, Qt::Key_Escape);
    QTest::keyClick(sketch, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(sketch, Qt::Key_Home);  // the view's own key, not the filter's
    QTest::keyClick(edit, Qt::Key_Left);    // a text field keeps its keys
    QWidget other;
    other.show();
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_EQ(codes, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));
}

TEST_F(ShellEntriesTest, InterruptTakesThePressAndItsReleaseAndKeepsOtherInput) {
    postKey(edit, QEvent::KeyPress, Qt::Key_A);
    postKey(edit, QEvent::KeyRelease, Qt::Key_A);
    postKey(sketch, QEvent::KeyPress, Qt::Key_Escape);
    postKey(sketch, QEvent::KeyRelease, Qt::Key_Escape);
    postKey(edit, QEvent::KeyPress, Qt::Key_B);
    EXPECT_TRUE(checkUserInterrupt(kInterruptEscape));
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), "ab") << "the other keys arrive afterwards, in order";
    // Asks for three kinds at once, so an Escape or letter press still in the queue would show up
    // here.
    EXPECT_FALSE(checkUserInterrupt(kInterruptEscape | kInterruptKey | kInterruptLeftButton));
}

TEST_F(ShellEntriesTest, EscapeIsTakenWithoutWaitingAndOtherInputKeptInOrder) {
    EXPECT_FALSE(takeWaitingEscape()) << "nothing waits";
    postKey(edit, QEvent::KeyPress, Qt::Key_A);
    postKey(sketch, QEvent::KeyPress, Qt::Key_Escape);
    postKey(edit, QEvent::KeyPress, Qt::Key_B);
    postKey(sketch, QEvent::KeyPress, Qt::Key_Escape);
    // One call clears both waiting Escape presses: the next call finds none, although two were
    // posted.
    EXPECT_TRUE(takeWaitingEscape());
    EXPECT_EQ(edit->text(), "") << "the other keys wait";
    postKey(edit, QEvent::KeyPress, Qt::Key_C);
    EXPECT_FALSE(takeWaitingEscape()) << "each press is taken once, and no release is waited for";
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), "abc") << "the other keys arrive afterwards, in order";
}

TEST_F(ShellEntriesTest, RepeatedKeyIsTakenWithoutCountingThenEscapeIsFound) {
    postKey(sketch, QEvent::KeyPress, Qt::Key_X, true);
    postKey(sketch, QEvent::KeyPress, Qt::Key_Escape);
    postKey(sketch, QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_TRUE(checkUserInterrupt(kInterruptKey | kInterruptEscape));

    // The check above could have been answered by either key; with X alone, the auto-repeat is
    // shown not to count as a key press.
    postKey(sketch, QEvent::KeyPress, Qt::Key_X, true);
    EXPECT_FALSE(checkUserInterrupt(kInterruptKey));
}

TEST_F(ShellEntriesTest, ClickInterruptsAndWaitingForTheReleaseEndsOnFocusLoss) {
    postButton(sketch, QEvent::MouseButtonPress);
    postButton(sketch, QEvent::MouseButtonRelease);
    EXPECT_TRUE(checkUserInterrupt(kInterruptLeftButton));
    EXPECT_FALSE(checkUserInterrupt(kInterruptKey)) << "the release went with its press";

    // The release never comes: the focus goes instead.
    postKey(sketch, QEvent::KeyPress, Qt::Key_Escape);
    // Fires while checkUserInterrupt is still waiting for the release, which is never posted; the
    // deactivation is what lets the call return.
    QTimer::singleShot(50, [] {
        QCoreApplication::postEvent(qApp, new QEvent(QEvent::ApplicationDeactivate));
    });
    EXPECT_TRUE(checkUserInterrupt(kInterruptEscape));
}

TEST_F(ShellEntriesTest, ArrowStepsFromTheHeldKeys) {
    // Starting from 9 shows that both steps are written as 0 even when the answer is false.
    int dx = 9, dy = 9;
    EXPECT_FALSE(readArrowKeyStep(&dx, &dy));
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    postKey(sketch, QEvent::KeyPress, Qt::Key_Left);
    postKey(sketch, QEvent::KeyPress, Qt::Key_Down);
    EXPECT_TRUE(readArrowKeyStep(&dx, &dy));
    EXPECT_EQ(dx, -1);
    EXPECT_EQ(dy, 1);
    // Left is still held, so Right brings dx to -1 + 1 = 0, and the release of Down brings dy back
    // to 0. The call still answers true, so a true result does not promise a step.
    postKey(sketch, QEvent::KeyPress, Qt::Key_Right);
    postKey(sketch, QEvent::KeyRelease, Qt::Key_Down);
    // Unlike the interrupt checks, which leave other keys for their widget, reading the arrows
    // uses up this Z as well.
    postKey(edit, QEvent::KeyPress, Qt::Key_Z);
    EXPECT_TRUE(readArrowKeyStep(&dx, &dy));
    EXPECT_EQ(dx, 0) << "both of a pair cancel";
    EXPECT_EQ(dy, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit->text().isEmpty()) << "waiting key events were taken";
}

// Alerts: a scripted runner stands for the boxes.
class AlertTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        testing::ensureWidgetApplication();
        EngineTest::SetUp();
        resetShellState();
        mainWindow = new QWidget;
        presenter = std::make_unique<ShellAlertPresenter>(
            [this](const AlertBox& box) {
                shown.push_back(box);
                // Sampled while the box is up, since the pause is undone by the time alertError
                // returns.
                pausedWhileShown.push_back(shellState().enginePaused);
                if (whileShown) whileShown();
                // Answers Cancel when the box offers it and OK otherwise, so no test waits for a
                // user.
                return box.buttons & kAlertButtonCancel ? kAlertButtonCancel : kAlertButtonOk;
            },
            &mainWindow);
        // Only the bare pointer is handed over; the fixture keeps ownership, and TearDown unhooks
        // it before the window and the presenter go.
        setAlertPresenter(presenter.get());
    }
    void TearDown() override {
        setAlertPresenter(nullptr);
        delete mainWindow;
        resetShellState();
        EngineTest::TearDown();
    }
    QWidget* mainWindow;
    std::unique_ptr<ShellAlertPresenter> presenter;
    std::vector<AlertBox> shown;
    std::vector<int> pausedWhileShown;
    // Optional; runs in the place where a real box would be open.
    std::function<void()> whileShown;
};

TEST_F(AlertTest, PlainBoxBeforeStartUpTheProgramsOwnAfter) {
    mainWindow->setEnabled(false);
    alertError(22, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].programBox);
    EXPECT_EQ(shown[0].buttons, kAlertButtonOk);
    EXPECT_FALSE(shown[0].text.isEmpty());
    EXPECT_TRUE(mainWindow->isEnabled()) << "left disabled by start-up, enabled again";

    shellState().started = true;
    alertError(22, 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].programBox);
    EXPECT_EQ(shown[1].title, shown[0].title);
    EXPECT_EQ(pausedWhileShown, (std::vector<int>{1, 1}));
    EXPECT_EQ(shellState().enginePaused, 0) << "restored";

    // With 1 as the second argument the box appears while enginePaused stays 0; the two alerts
    // before it recorded 1 each.
    alertError(22, 1);
    EXPECT_EQ(pausedWhileShown.back(), 0) << "keep-running leaves the engine going";
}

TEST_F(AlertTest, HeartbeatStopsUnderAnAlertAndGoesOnAfterIt) {
    shellState().menusReady = true;
    shellState().started = true;
    EngineTicker ticker;
    // The task is a lambda without captures, so it can count only in a static, set back to 0 for a
    // repeated run.
    static int beats = 0;
    beats = 0;
    TaskRecord heartbeat;
    addTimedTask(&heartbeat, [](TaskRecord*, std::int32_t) -> std::int32_t {
        ++beats;
        return 1;
    }, 0, 20);
    // Stays -1 if the alert never reaches the callback, so the check for 0 cannot pass by
    // accident.
    int beatsUnderAlert = -1;
    whileShown = [&] {
        const int before = beats;
        // Runs a nested event loop for 300 ms, as an open box would, so the ticker has its chance
        // to beat and a count of 0 comes from the pause.
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        beatsUnderAlert = beats - before;
    };
    bool done = false;
    // Raises the alert from inside the running event loop rather than straight from the test body.
    QTimer::singleShot(0, [&] {
        alertError(22, 0);
        done = true;
    });
    testing::spinEventLoopUntil([&] { return done; });
    EXPECT_EQ(beatsUnderAlert, 0);
    const int after = beats;
    testing::spinEventLoopUntil([&] { return beats - after >= 3; }, 5000);
    EXPECT_GE(beats - after, 3) << "ticking again once the alert closed";
    // The record lives on this stack frame, so it must leave the task list before the test
    // returns.
    unlinkTask(&heartbeat);
}

}  // namespace
}  // namespace trellion
