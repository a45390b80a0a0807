#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <map>
#include <set>
#include <thread>

#include <unistd.h>

#include "commands/rows/command_execution.h"
#include "core/tasks/deferred_callbacks.h"
#include "core/tasks/task_list.h"
#include "document/engine_startup.h"
#include "shell/app/engine_loop/engine_ticker.h"
#include "shell/frames/child_frame.h"
#include "shell/app/engine_loop/engine_update_step.h"
#include "shell/app/engine_loop/save_wait.h"
#include "shell/frames/main_frame.h"
#include "shell/app/shell_state.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "../../shell_test_support.h"
#include "support/engine_fixture.h"
#include "support/manual_clock.h"

namespace trellion {
namespace {

using testing::ManualClock;

TEST(IdleWakeDelay, FollowsTheWorkThatRemains) {
    ManualClock clock(5000);
    const TimeValue now = clock.now();
    struct Case {
        int result;
        bool timedHead;
        TimeValue earliest;
        int delay;
    } cases[] = {
        {0, false, 0, -1},          // nothing left: the ticker stops
        {0, true, now + 500, -1},   // a paused engine answers 0 too
        {1, false, 0, 1},           // idle tasks: the next pass at once
        // Only timed tasks: one pass at the first deadline, none each
        // millisecond before it.
        {1, true, now + 100, 100},
        {1, true, now + 15, 15},
        {1, true, now + 1, 1},
        {1, true, now, 1},          // due
        {1, true, now - 40, 1},     // overdue
    };
    for (const Case& c : cases)
        EXPECT_EQ(idleWakeDelayMs(c.result, c.timedHead, c.earliest, now), c.delay)
            << c.result << " " << c.timedHead << " " << c.earliest - now;
}

// A real clock and a real event loop: the ticker is driven by Qt.
class EngineTickerTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        testing::ensureWidgetApplication();
        EngineTest::SetUp();
        resetShellState();
        shellState().menusReady = true;
        beats = 0;
    }
    void TearDown() override {
        unlinkTask(&heartbeat);
        unlinkTask(&idle);
        resetShellState();
        EngineTest::TearDown();
    }
    // A heartbeat every 20 ms.
    void startHeartbeat() {
        addTimedTask(&heartbeat, [](TaskRecord*, std::int32_t) -> std::int32_t {
            ++beats;
            return 1;
        }, 0, 20);
    }
    int beatsWhile(const std::function<void(std::function<void()> done)>& open) {
        const int before = beats;
        bool finished = false;
        QTimer::singleShot(0, [&] { open([&] { finished = true; }); });
        testing::spinEventLoopUntil([&] { return finished; }, 5000);
        EXPECT_TRUE(finished);
        return beats - before;
    }

    // Calls `close` once five more beats have come, or after five seconds.
    static void closeAfterFiveBeats(QObject* owner, const std::function<void()>& close) {
        const int start = beats;
        testing::closeWhen(owner, [start] { return beats - start >= 5; }, close);
    }

    TaskRecord heartbeat;
    TaskRecord idle;
    static inline int beats = 0;
};

TEST_F(EngineTickerTest, TimerFollowsTheTaskList) {
    EngineTicker ticker;
    ticker.idlePass();
    EXPECT_FALSE(ticker.timerActive()) << "an empty list wakes nobody";

    addTimedTask(&heartbeat, [](TaskRecord*, std::int32_t) -> std::int32_t { return 1; }, 200, 200);
    ticker.idlePass();
    ASSERT_TRUE(ticker.timerActive());
    EXPECT_GE(ticker.timerInterval(), 190);
    EXPECT_LE(ticker.timerInterval(), 200);

    addIdleTask(&idle, [](TaskRecord*, std::int32_t) -> std::int32_t { return 1; }, 3);
    ticker.idlePass();
    EXPECT_EQ(ticker.timerInterval(), 1);

    unlinkTask(&idle);
    unlinkTask(&heartbeat);
    ticker.idlePass();
    EXPECT_FALSE(ticker.timerActive());
}

TEST_F(EngineTickerTest, IdleProgramDoesNotWakeUp) {
    EngineTicker ticker;
    testing::spinEventLoopUntil([] { return false; }, 50);
    ASSERT_FALSE(ticker.timerActive());
    // Within the two seconds the ticker's own timer never wakes the loop
    // (what else this process left running may).
    const int ticks = ticker.timerTicks();
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ticker.timerTicks(), ticks);
    EXPECT_FALSE(ticker.timerActive());
}

TEST_F(EngineTickerTest, NestedStepReturnsAtOnce) {
    static int runs = 0;
    static int nested = -1;
    runs = 0;
    addIdleTask(&idle, [](TaskRecord*, std::int32_t) -> std::int32_t {
        ++runs;
        nested = syncEngineAfterInput(false);
        return 0;
    }, 3);
    EXPECT_EQ(syncEngineAfterInput(false), 0);
    EXPECT_EQ(runs, 1) << "the nested step ran no tasks";
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(shellState().engineUpdateGuard, 0);
}

TEST_F(EngineTickerTest, PausedOrMenulessEngineRunsNoTasks) {
    startHeartbeat();
    shellState().enginePaused = 1;
    EXPECT_EQ(syncEngineAfterInput(false), 0);
    shellState().enginePaused = 0;
    shellState().menusReady = false;
    EXPECT_EQ(syncEngineAfterInput(false), 0);
    EXPECT_EQ(beats, 0);
    shellState().menusReady = true;
    EXPECT_EQ(syncEngineAfterInput(false), 1);
    EXPECT_EQ(beats, 1);
}

TEST_F(EngineTickerTest, HeartbeatKeepsTickingInMenusAndModalDialogs) {
    EngineTicker ticker;
    startHeartbeat();
    const int inMenu = beatsWhile([](std::function<void()> done) {
        QMenu menu;
        menu.addAction(QStringLiteral("Item"));
        closeAfterFiveBeats(&menu, [&menu] { menu.close(); });
        menu.exec(QPoint(10, 10));
        done();
    });
    EXPECT_GE(inMenu, 5);
    const int inDialog = beatsWhile([](std::function<void()> done) {
        QDialog dialog;
        closeAfterFiveBeats(&dialog, [&dialog] { dialog.accept(); });
        dialog.exec();
        done();
    });
    EXPECT_GE(inDialog, 5);
}

TEST_F(EngineTickerTest, PassRunsADeferredCallbackAndTheQuitRequest) {
    EngineTicker ticker;
    int quits = 0;
    ticker.quit = [&] { ++quits; };
    static int deferredRuns = 0;
    deferredRuns = 0;
    deferCallback(&deferredRuns, [](void*, std::int32_t) -> std::int32_t {
        ++deferredRuns;
        return 1;
    });
    deferCallback(&quits, [](void*, std::int32_t) -> std::int32_t { return 1; });
    ticker.idlePass();
    EXPECT_EQ(deferredRuns, 1);
    EXPECT_TRUE(ticker.timerActive()) << "one more callback waits";
    EXPECT_EQ(ticker.timerInterval(), 1);
    ticker.idlePass();
    EXPECT_FALSE(hasDeferredCallbacks());

    requestQuit(0);
    shellState().screenSaverRunning = true;
    ticker.idlePass();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(quitRequest().requested, 0);
    ticker.idlePass();
    EXPECT_EQ(quits, 1);
    quitRequest() = {};  // shut-down writes no preferences
}

TEST_F(EngineTickerTest, NoEngineWorkWhileTheScreenSaverRunsOrAPreviewIsOpen) {
    EngineTicker ticker;
    startHeartbeat();
    shellState().printPreviewActive = true;
    ticker.idlePass();
    EXPECT_EQ(beats, 0);
    shellState().printPreviewActive = false;
    ticker.idlePass();
    EXPECT_EQ(beats, 1);
}

TEST_F(EngineTickerTest, SlowTickSkipsTheNextTimerTick) {
    EngineTicker ticker;
    static int slowRuns = 0;
    slowRuns = 0;
    addTimedTask(&heartbeat, [](TaskRecord*, std::int32_t) -> std::int32_t {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return ++slowRuns < 4;
    }, 0, 0);
    testing::spinEventLoopUntil([] { return slowRuns == 4; }, 5000);
    EXPECT_EQ(slowRuns, 4);
    EXPECT_GE(ticker.skippedTicks(), 1);
}

#if defined(__SANITIZE_THREAD__)
// The threads of this process by id.
std::set<QString> idleTestThreadIds() {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return {ids.begin(), ids.end()};
}

// The thread sanitizer's runtime keeps a thread of its own that wakes ten
// times a second to look after the runtime's memory: the program has no say
// in it, so the idle count leaves it out. The runtime starts it with the
// process's first thread; a thread started here, while the process holds only
// its main thread (before main, before Qt), makes the runtime start its own,
// the one new thread this does not start. Empty when it cannot be told (a
// thread was started already), and then the count takes it in.
const QString kSanitizerRuntimeThread = [] {
    if (idleTestThreadIds().size() != 1) {
        return QString();
    }
    pid_t ours = 0;
    std::thread([&ours] { ours = gettid(); }).join();
    std::set<QString> started = idleTestThreadIds();
    started.erase(QString::number(getpid()));
    started.erase(QString::number(ours));
    return started.size() == 1 ? *started.begin() : QString();
}();
#else
const QString kSanitizerRuntimeThread;
#endif

// The program as it starts, with its start-up document, left alone on the
// real clock: it must sleep until something is due.
class IdleProgramTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }

    // Voluntary context switches of every thread of this process but the
    // sanitizer runtime's: each is a thread that went to sleep, so each
    // counts one wake-up.
    static std::map<QString, long> voluntarySwitches() {
        std::map<QString, long> counts;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (id == kSanitizerRuntimeThread) continue;
            QFile status(tasks.filePath(id + QStringLiteral("/status")));
            if (!status.open(QIODevice::ReadOnly)) continue;
            QString name = id;
            long switches = 0;
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("Name:")) name += u' ' + QString::fromUtf8(line.mid(5).trimmed());
                if (line.startsWith("voluntary_ctxt_switches:"))
                    switches = line.mid(line.indexOf(':') + 1).trimmed().toLong();
            }
            counts[name] = switches;
        }
        return counts;
    }

    // How long no event but the waiting loop's own timers has come.
    class QuietWatch : public QObject {
      public:
        QuietWatch() {
            since_.start();
            qApp->installEventFilter(this);
        }
        ~QuietWatch() override { qApp->removeEventFilter(this); }
        qint64 quietFor() const { return since_.elapsed(); }

      protected:
        bool eventFilter(QObject*, QEvent* event) override {
            switch (event->type()) {
                case QEvent::Timer:
                case QEvent::ChildAdded:
                case QEvent::ChildRemoved:
                case QEvent::DeferredDelete: break;
                default: since_.restart();
            }
            return false;
        }

      private:
        QElapsedTimer since_;
    };

    struct Wakes {
        int passes = 0;
        long busiestThread = 0;
        QString thread;
    };
    // Ticker passes and the most wake-ups of any one thread while the loop
    // waits `ms` for its own timer, after the program has settled.
    Wakes wakesWhileIdle(int ms) {
        EngineTicker* ticker = app->ticker();
        // What the last move set off (the window system's own events, the
        // tooltip's wait) is over once no event has come for a second.
        QuietWatch quiet;
        testing::spinEventLoopUntil([&] {
            return quiet.quietFor() >= 1000 && nextTaskDueTime(nullptr) == 0 && !idleTaskWaiting() &&
                   !ticker->timerActive();
        }, 20000);
        EXPECT_FALSE(ticker->timerActive()) << "nothing is due, yet the ticker keeps a timer";
        const int passes = ticker->passes();
        const std::map<QString, long> before = voluntarySwitches();
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        const std::map<QString, long> after = voluntarySwitches();
        Wakes wakes;
        wakes.passes = ticker->passes() - passes;
        for (const auto& [id, count] : after) {
            const auto old = before.find(id);
            const long woke = count - (old != before.end() ? old->second : 0);
            if (woke > wakes.busiestThread) {
                wakes.busiestThread = woke;
                wakes.thread = id;
            }
        }
        return wakes;
    }
};

// At most one wake-up a second of any thread, wherever the pointer rests; the
// hover prompt still follows the pointer's moves as the window system reports them.
TEST_F(IdleProgramTest, SleepsWhileNothingIsDueAndHoverFollowsMoves) {
    setTimeSource(nullptr, 0);
    CChildFrame* window = activeWindow();
    ASSERT_NE(window, nullptr);
    window->showNormal();
    window->setGeometry(0, 0, 600, 420);
    QTest::mouseClick(app->toolbox()->buttonOfSlot(2), Qt::LeftButton);
    QWidget* viewport = window->view()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    QTest::mouseClick(app->toolbox()->buttonOfSlot(1), Qt::LeftButton);

    constexpr int kWaitMs = 3000;
    // One wake-up a second, and the wait's own timer.
    constexpr int kAllowed = kWaitMs / 1000 + 1;
    struct Place {
        const char* name;
        std::function<void()> put;
    } places[] = {
        {"outside the window",
         [&] { QCursor::setPos(frame->geometry().bottomRight() + QPoint(40, 40)); }},
        {"over the sketch", [&] { QTest::mouseMove(viewport, QPoint(300, 200)); }},
    };
    for (const Place& place : places) {
        place.put();
        // A loaded machine can deliver a late window-system event inside one
        // wait; a thread that polls wakes in every wait, so the quietest of
        // three is what is judged.
        Wakes wakes = wakesWhileIdle(kWaitMs);
        for (int again = 0; again < 2 && (wakes.passes > kAllowed || wakes.busiestThread > kAllowed); ++again) {
            const Wakes next = wakesWhileIdle(kWaitMs);
            if (next.passes + next.busiestThread < wakes.passes + wakes.busiestThread) wakes = next;
        }
        EXPECT_LE(wakes.passes, kAllowed) << place.name;
        EXPECT_LE(wakes.busiestThread, kAllowed) << place.name << ": thread " << wakes.thread.toStdString();
    }

    // Over the point the prompt offers it; nothing polled the pointer to find it.
    const QString overNothing = frame->statusText();
    QTest::mouseMove(viewport, QPoint(61, 61));
    testing::spinEventLoopUntil([&] { return frame->statusText() != overNothing; }, 2000);
    EXPECT_NE(frame->statusText(), overNothing);
    EXPECT_TRUE(frame->statusText().contains(QStringLiteral("Point"))) << frame->statusText().toStdString();

    // The menus' Shift mode follows the key as its presses and releases come in.
    QTest::keyPress(viewport, Qt::Key_Shift, Qt::ShiftModifier);
    testing::spinEventLoopUntil([] { return shiftMenuMode(); }, 2000);
    EXPECT_TRUE(shiftMenuMode());
    QTest::keyRelease(viewport, Qt::Key_Shift, Qt::NoModifier);
    testing::spinEventLoopUntil([] { return !shiftMenuMode(); }, 2000);
    EXPECT_FALSE(shiftMenuMode());
}

// A window that counts its paints and notes whether the engine was kept out
// while it painted.
class CountingWindow : public QWidget {
  public:
    int paints = 0;
    int guardWhilePainting = -1;

  protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        guardWhilePainting = shellState().engineUpdateGuard;
    }
};

// A slice of a save's wait for another save paints what waits to be painted,
// with the engine kept out, and leaves the timers (the engine's ticks among
// them) for after the wait, when they still fire.
TEST_F(EngineTickerTest, ASliceOfASavesWaitPaintsAndLeavesTheTimersForAfter) {
    CountingWindow window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    window.paints = 0;
    bool fired = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { fired = true; });
    timer.start(0);
    window.update();

    paintWhileASaveWaits();
    EXPECT_GE(window.paints, 1);
    EXPECT_EQ(window.guardWhilePainting, 1);
    EXPECT_FALSE(fired);
    EXPECT_EQ(shellState().engineUpdateGuard, 0);

    for (int pass = 0; pass < 1000 && !fired; ++pass) {
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace trellion
