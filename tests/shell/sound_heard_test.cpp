// Sound buttons heard through a real audio server: the test command starts a
// private PulseAudio whose only output is a null sink (with_sound_server.sh,
// ctest entries shell_sound_*), the program plays into it through its own
// output, and the sink's monitor is recorded and measured: the pitch of each
// channel, no gap while a drag changes the function, silence once stopped,
// and the alert when the server goes away mid-sound.
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "action_buttons_fixture.h"
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/buttons/button_press.h"
#include "actions/sound/sound_format.h"
#include "commands/rows/command_entries.h"
#include "compute/calculations/expression_object.h"
#include "compute/measurements/measure_caption.h"
#include "compute/parameters/parameters.h"
#include "core/tasks/task_list.h"
#include "dialogs/framework/vqd_prop_sheet.h"
#include "mathtext/captions/text_reference_hooks.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/preferences.h"
#include "model/geometry/display_units.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"
#include "support/run_tool.h"
#include "support/token_rows.h"

namespace trellion {
namespace {

constexpr double kRate = kSoundSampleRate;

// Interleaved left/right frames as the sink's monitor gives them.
struct Recorded {
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return samples.size() / 2; }
    std::int16_t at(std::size_t frame, int channel) const { return samples[2 * frame + channel]; }
};

// The first frame from `from` on where either channel is clearly heard, or frames().
std::size_t firstSounding(const Recorded& r, std::size_t from = 0) {
    for (std::size_t i = from; i < r.frames(); ++i)
        if (std::abs(r.at(i, 0)) > 1000 || std::abs(r.at(i, 1)) > 1000) return i;
    return r.frames();
}

// The pitch of one channel over [from, to): the time between rising zero
// crossings, placed between samples. A wave that goes silent for a while
// (a machine that held the program up, see expectNoGap) does not count its
// silence as a long period: only the crossings no farther apart than twice
// the typical one are averaged.
double pitchOf(const Recorded& r, int channel, std::size_t from, std::size_t to) {
    std::vector<double> periods;
    double previous = -1;
    for (std::size_t i = from + 1; i < to; ++i) {
        const double a = r.at(i - 1, channel), b = r.at(i, channel);
        if (a < 0 && b >= 0) {
            const double t = (static_cast<double>(i) - 1 + a / (a - b)) / kRate;
            if (previous >= 0) periods.push_back(t - previous);
            previous = t;
        }
    }
    if (periods.empty()) return 0;
    std::vector<double> sorted = periods;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double typical = sorted[sorted.size() / 2];
    double spanned = 0;
    int counted = 0;
    for (double period : periods)
        if (period <= 2 * typical) {
            spanned += period;
            ++counted;
        }
    return counted / spanned;
}

// The longest run of frames in [from, to) where both channels are silent.
std::size_t longestSilence(const Recorded& r, std::size_t from, std::size_t to) {
    std::size_t longest = 0, run = 0;
    for (std::size_t i = from; i < to; ++i) {
        run = (r.at(i, 0) == 0 && r.at(i, 1) == 0) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

bool silentFrom(const Recorded& r, std::size_t from) {
    for (std::size_t i = from; i < r.frames(); ++i)
        if (r.at(i, 0) != 0 || r.at(i, 1) != 0) return false;
    return true;
}

class SoundHeardTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        if (std::getenv("TRELLION_SOUND_SERVER_PID") == nullptr)
            GTEST_SKIP() << "plays into the audio server that tests/shell/with_sound_server.sh starts (ctest: shell_sound_*)";
        ProgramTest::SetUp();
        testing::acceptPropertySheets(frame);
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        view = placed.view;
        sketch = placed.sketch;
        CurrentSketchScope scope(sketch);
        // a = 27.65, shown with its value in a box a drag can take hold of;
        // each step of a drag moves the tone by 100 / 2π Hz.
        parameter = newParameterFromValue(27.65);
        ASSERT_NE(parameter, nullptr);
        expressionData(parameter).calculationFlag = 1;
        ASSERT_TRUE(buildMeasureCaption(parameter));
        recomputeGObj(parameter, nullptr, false);
        tone = testing::functionInSketch("sin(100*m0*x)", {parameter});
        fifth = testing::functionInSketch("sin(4147*x)");
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
        ASSERT_NE(system, nullptr);
        toneGraph = testing::constructInSketch(constraint::FunctionPlot, {tone, system});
        fifthGraph = testing::constructInSketch(constraint::FunctionPlot, {fifth, system});
    }
    void TearDown() override {
        recorder.stop();
        if (sketch != nullptr) ProgramTest::TearDown();
    }

    // Selects the graphs and chooses Sound; the first one asks to switch to radians.
    GObj* soundButton(std::initializer_list<GObj*> graphs) {
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            for (GObj* graph : graphs) selectGObj(graph);
        }
        flushCommandStates();
        QAction* sound = nullptr;
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu() != nullptr && sound == nullptr) sound = testing::findMenuItem(top->menu(), "Sound");
        EXPECT_TRUE(sound != nullptr && sound->isEnabled());
        if (sound == nullptr || !sound->isEnabled()) return nullptr;
        if (sketch->prefs.angleUnit != kRadians) testing::answerMessageBox(QMessageBox::Yes, &question);
        sound->trigger();
        GObj* made = sketch->lastObject;
        if (made == nullptr || made->kind != kind::Button) return nullptr;
        CurrentSketchScope scope(sketch);
        buttonData(made).y = 60 + 40 * ++buttonsMade;
        layoutButtonFrame(made);
        return made;
    }
    void click(GObj* button) { testing::clickButtonFace(view, sketch, button); }
    // Real time passes while the program's heartbeat runs (the engine's clock
    // is the test's, so it is moved on with it) and the recorder's output is kept.
    void play(int ms) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < ms) {
            QTest::qWait(5);
            clock.advance(5);
            runDueTasks();
            noteTurn();
            takeRecorded();
        }
    }
    // The longest the program went between two turns at refilling its blocks
    // since the recording began. A turn comes after whatever the event loop
    // had to do (a drag step recomputes and redraws the graphs), and a busy
    // machine can stretch that past a block's length.
    void noteTurn() {
        if (sinceTurn.isValid())
            longestWithoutTurn = std::max(longestWithoutTurn, sinceTurn.restart());
        else
            sinceTurn.start();
    }
    void startRecording() {
        recorded.samples.clear();
        sinceTurn.invalidate();
        longestWithoutTurn = 0;
        const QString monitor = QString::fromLocal8Bit(std::getenv("TRELLION_SOUND_MONITOR"));
        ASSERT_TRUE(recorder.start({"parec", "--device=" + monitor.toStdString(), "--format=s16le", "--rate=22050",
                                    "--channels=2", "--raw", "--latency-msec=20"}))
            << "parec did not start";
        // The monitor runs before anything plays: wait for its first bytes.
        QElapsedTimer waited;
        waited.start();
        while (pending.isEmpty() && recorded.samples.empty() && waited.elapsed() < 10000) play(10);
    }
    Recorded stopRecording() {
        takeRecorded();
        recorder.stop();
        Recorded r = recorded;
        recorded.samples.clear();
        pending.clear();
        return r;
    }
    void takeRecorded() {
        if (!recorder.running()) return;
        pending += QByteArray::fromStdString(recorder.readAvailable());
        const qsizetype whole = pending.size() / 4 * 4;
        if (whole == 0) return;
        const std::size_t old = recorded.samples.size();
        recorded.samples.resize(old + static_cast<std::size_t>(whole) / 2);
        std::memcpy(recorded.samples.data() + old, pending.constData(), static_cast<std::size_t>(whole));
        pending.remove(0, whole);
    }
    // Presses and holds the parameter's value and drags far below it: the
    // value falls step by step while the pointer is held there.
    void dragValueDown(int ms) {
        Rect16 box{};
        {
            CurrentSketchScope scope(sketch);
            ASSERT_TRUE(textReferenceHooks().valueReferenceBox(parameter, &box));
        }
        const QPoint on((box.left + box.right) / 2 - sketch->window.left, (box.top + box.bottom) / 2 - sketch->window.top);
        QWidget* viewport = view->viewport();
        // The view follows the pointer only in the active window (the
        // radians question took the activation for a while).
        frame->activateWindow();
        QTRY_VERIFY(view->isActiveWindow());
        QTest::mouseMove(viewport, on);
        QApplication::processEvents();
        QTest::mousePress(viewport, Qt::LeftButton, {}, on);
        const QPoint far = on + QPoint(0, 150);
        QMouseEvent move(QEvent::MouseMove, QPointF(far), QPointF(viewport->mapToGlobal(far)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        play(ms);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, far);
        QApplication::processEvents();
    }
    double a() const { return expressionData(parameter).measure.value; }

    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
    GObj* parameter = nullptr;
    GObj* tone = nullptr;
    GObj* fifth = nullptr;
    GObj* toneGraph = nullptr;
    GObj* fifthGraph = nullptr;
    int buttonsMade = 0;
    QString question;
    testing::RunningTool recorder;
    QByteArray pending;
    Recorded recorded;
    QElapsedTimer sinceTurn;
    qint64 longestWithoutTurn = 0;
};

// sin(k·x) played with x in seconds sounds at k / 2π.
double pitchOfTone(double k) {
    return k / (2 * std::numbers::pi);
}

// The channel's pitch over [from, to) is within 1 % of the tone sin(k·x);
// the figures go to the log.
void expectPitch(const Recorded& r, int channel, std::size_t from, std::size_t to, double k, const char* what) {
    const double heard = pitchOf(r, channel, from, to), wanted = pitchOfTone(k);
    std::printf("heard %s, %s channel: %.2f Hz (sin(%g x) gives %.2f Hz)\n", what, channel == 0 ? "left" : "right",
                heard, k, wanted);
    EXPECT_NEAR(heard, wanted, wanted * 0.01) << what << ", channel " << channel;
}

// With two blocks queued, the program leaves no silence as long as it gets
// a turn to refill before the waiting block has played: a gap shorter than a
// block. A machine that held it up (the longest time without a turn) may add
// that much silence, and no more.
std::size_t expectNoGap(const Recorded& r, std::size_t from, std::size_t to, qint64 longestWithoutTurnMs,
                        const char* what) {
    const std::size_t gap = longestSilence(r, from, to);
    const auto heldUp = static_cast<std::size_t>(static_cast<double>(longestWithoutTurnMs) * kRate / 1000);
    std::printf("heard %s: longest silence %zu frames (a block is %d; longest without a turn %lld ms)\n", what, gap,
                kSoundBlockFrames, static_cast<long long>(longestWithoutTurnMs));
    EXPECT_LT(gap, static_cast<std::size_t>(kSoundBlockFrames) + heldUp) << what;
    return gap;
}

TEST_F(SoundHeardTest, TonesReachTheSpeakerAtTheirPitchWithoutGapsAndStopWhenPressedAgain) {
    GObj* one = soundButton({toneGraph});
    GObj* two = soundButton({toneGraph, fifthGraph});
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(buttonData(two).buttonType, button_type::SoundOfTwo);

    // One function: the same tone on both channels.
    startRecording();
    click(one);
    ASSERT_TRUE(buttonActionRunning(one));
    play(1200);
    click(one);
    EXPECT_FALSE(buttonActionRunning(one));
    play(700);
    Recorded heard = stopRecording();
    std::size_t start = firstSounding(heard);
    ASSERT_LT(start + kRate, heard.frames()) << "nothing reached the sink";
    const std::size_t from = start + 2205, to = start + 2205 + 11025;  // 0.5 s, past the first moments
    for (int channel : {0, 1}) expectPitch(heard, channel, from, to, 2765, "one tone");
    expectNoGap(heard, start, start + kRate, longestWithoutTurn, "one tone");
    // The last quarter second is silent.
    EXPECT_TRUE(silentFrom(heard, heard.frames() - kRate / 4));

    // Two functions: the first on the left, the second on the right.
    startRecording();
    click(two);
    ASSERT_TRUE(buttonActionRunning(two));
    play(1200);
    click(two);
    play(700);
    heard = stopRecording();
    start = firstSounding(heard);
    ASSERT_LT(start + kRate, heard.frames());
    expectPitch(heard, 0, start + 2205, start + 13230, 2765, "two tones");
    expectPitch(heard, 1, start + 2205, start + 13230, 4147, "two tones");
    EXPECT_TRUE(silentFrom(heard, heard.frames() - kRate / 4));

    // A drag of a while it plays: the sound goes on without a gap and ends at
    // the new pitch.
    startRecording();
    click(one);
    play(400);
    const double before = a();
    dragValueDown(1500);
    const double after = a();
    EXPECT_LT(after, before);
    play(1000);
    click(one);
    play(700);
    heard = stopRecording();
    start = firstSounding(heard);
    const std::size_t end = heard.frames() - kRate / 2;
    ASSERT_LT(start + kRate, end);
    expectNoGap(heard, start, end - kRate / 4, longestWithoutTurn, "a dragged tone");
    // The end of the sound: the last sounding half second before the stop.
    std::size_t last = end;
    while (last > start && std::abs(heard.at(last - 1, 0)) < 1000) --last;
    expectPitch(heard, 0, last - kRate / 2, last, 100 * after, "a dragged tone at its end");
}

TEST_F(SoundHeardTest, AServerThatGoesAwayMidSoundGivesTheAlertAndLeavesTheButtonIdle) {
    GObj* one = soundButton({toneGraph});
    ASSERT_NE(one, nullptr);
    click(one);
    ASSERT_TRUE(buttonActionRunning(one));
    play(500);
    const pid_t server = static_cast<pid_t>(std::atoi(std::getenv("TRELLION_SOUND_SERVER_PID")));
    ASSERT_EQ(::kill(server, SIGKILL), 0);
    QString said;
    testing::answerMessageBox(QMessageBox::Ok, &said);
    QElapsedTimer waited;
    waited.start();
    while (buttonActionRunning(one) && waited.elapsed() < 20000) play(20);
    EXPECT_FALSE(buttonActionRunning(one));
    play(300);
    EXPECT_EQ(said, "Your computer encountered a problem playing this sound.");

    // With no server a press says so at once and leaves the button idle.
    said.clear();
    testing::answerMessageBox(QMessageBox::Ok, &said);
    click(one);
    play(300);
    EXPECT_FALSE(buttonActionRunning(one));
    EXPECT_EQ(said, "Your computer encountered a problem playing this sound.");
}

}  // namespace
}  // namespace trellion
