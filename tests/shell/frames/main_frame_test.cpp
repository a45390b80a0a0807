/*
 * Builds real main frames and checks what they set up, show and release, then runs the start-up
 * sequence with fake steps. The frame tests share a fixture that readies the status prompt service
 * and the global shell state, and each makes its frame as a local, so the frame is destroyed
 * before the fixture takes that state down. Prompt text reaches the frame either through the
 * prompt service and an engine pass or directly by setStatusText. The start-up test stands outside
 * the fixture and resets the shell state itself.
 */
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>

#include "core/alerts/status_prompt.h"
#include "core/text/wide_text.h"
#include "draw/backbuffer/gl_back_buffer.h"
#include "draw/pictures/mesh/picture_mesh_drawing.h"
#include "draw/backbuffer/software_back_buffer.h"
#include "shell/app/engine_loop/engine_update_step.h"
#include "shell/frames/main_frame.h"
#include "shell/app/shell_state.h"
#include "shell/app/startup/startup_steps.h"
#include "shell/frames/status_bar_prompt.h"
#include "../shell_test_support.h"
#include "support/image_compare.h"

namespace trellion {
namespace {

class MainFrameTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        installStatusPromptService();
        shellState().menusReady = true;
    }
    // Takes things down in the reverse order of SetUp, with the base class last.
    void TearDown() override {
        removeStatusPromptService();
        resetShellState();
        ShellTest::TearDown();
    }
};

TEST_F(MainFrameTest, BareWindowHasDocumentsMenusAndStatusLine) {
    CMainFrame frame({});
    EXPECT_EQ(frame.objectName(), QStringLiteral("VQD5MainWin"));
    EXPECT_NE(frame.findChild<QMdiArea*>(), nullptr);
    EXPECT_FALSE(frame.menuBar()->actions().isEmpty());
    EXPECT_NE(frame.findChild<QLabel*>(QStringLiteral("prompt")), nullptr);
}

TEST_F(MainFrameTest, MakesTheBackBuffersAndReleasesThemWithItself) {
    // Mesa reads this variable when it sets up OpenGL, so it has to be in place before the frame
    // is made. It stays set for the rest of the process.
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    {
        CMainFrame frame({});
        EXPECT_TRUE(glHasContext()) << "no OpenGL context: the tests need the display scripts/test starts";
        EXPECT_EQ(d3dAvailable(), 1);
        // Without these checks, the null results expected after the scope would also pass if no
        // buffer had ever been made.
        EXPECT_NE(meshBackBuffer(kPictureBackEndOpenGL), nullptr);
        EXPECT_NE(meshBackBuffer(kPictureBackEndDirect3D), nullptr);
    }
    EXPECT_FALSE(glHasContext());
    EXPECT_EQ(d3dAvailable(), 0);
    EXPECT_EQ(meshBackBuffer(kPictureBackEndOpenGL), nullptr);
    EXPECT_EQ(meshBackBuffer(kPictureBackEndDirect3D), nullptr);
}

TEST_F(MainFrameTest, StatusLineShowsTheCurrentPrompt) {
    CMainFrame frame({});
    StatusPromptProvider selected{
        .callback = [](char16_t** text, const StatusPromptProvider*) {
            *text = wideDuplicate(u"Selected: 3 Points");
        },
        .context = nullptr};
    setStatusPrompt(&selected, 0);
    EXPECT_TRUE(frame.statusText().isEmpty()) << "shown at the next pass, not at once";
    // Runs the pass that fetches the text from the provider; setting the provider leaves the
    // status line as it was.
    syncEngineAfterInput(false);
    EXPECT_EQ(frame.statusText(), QStringLiteral("Selected: 3 Points"));

    // Unlike setting, clearing is expected to empty the line without another pass.
    clearStatusPrompt(1);
    EXPECT_TRUE(frame.statusText().isEmpty());
}

// A prompt longer than the window is wide (a narrow window, a large scale)
// goes on over more lines of the status bar instead of running off its edge,
// and the bar is one line again for a short one.
TEST_F(MainFrameTest, APromptWiderThanTheWindowIsShownWhole) {
    CMainFrame frame({});
    frame.resize(640, 400);
    frame.show();
    QLabel* prompt = frame.promptLabel();
    // Wrapping depends on the label's width, and a new height can post further layout events, so
    // one pass may not be enough before sizes are read.
    const auto settle = [&frame] {
        for (int i = 0; i < 3; ++i) {
            frame.layout()->activate();
            QApplication::processEvents();
        }
    };
    frame.setStatusText(QStringLiteral("Selected: 3 Points"));
    settle();
    const int oneLine = frame.statusBar()->height();

    const QString text = QStringLiteral(
        "Computing was stopped: some loci, plots and iterations may be drawn in part or stay "
        "undefined until they change.");
    frame.setStatusText(text);
    settle();
    const QRect room = prompt->contentsRect();
    // The height of 10000 leaves room for any number of lines, so the result is the height the
    // text really needs at this width. Without word wrap the text is measured as one line, and the
    // width check below catches it.
    const QRect needed = QFontMetrics(prompt->font())
                             .boundingRect(QRect(0, 0, room.width(), 10000),
                                           prompt->wordWrap() ? Qt::TextWordWrap : 0, text);
    EXPECT_LE(needed.width(), room.width());
    EXPECT_LE(needed.height(), room.height());
    // The label could be large enough for its text and still reach past the window, so its right
    // edge is checked in frame coordinates.
    EXPECT_LE(prompt->mapTo(&frame, room.topRight()).x(), frame.width());
    EXPECT_LE(frame.statusBar()->geometry().bottom(), frame.height());

    frame.setStatusText(QStringLiteral("Selected: 3 Points"));
    settle();
    EXPECT_EQ(frame.statusBar()->height(), oneLine);
}

TEST_F(MainFrameTest, LooksLikeItsReference) {
    // Pinned style, font and size, so the picture is the same on every machine.
    const QString oldStyle = QApplication::style()->name();
    const QFont oldFont = QApplication::font();
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setFont(QFont("DejaVu Sans", 9));
    QImage shot;
    {
        CMainFrame frame({});
        frame.resize(640, 400);
        frame.setStatusText("Selected: 3 Points");
        frame.show();
        shot = frame.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // Restored before the assertions, since a failing ASSERT leaves the test at once and later
    // tests would inherit the pinned look.
    QApplication::setStyle(QStyleFactory::create(oldStyle));
    QApplication::setFont(oldFont);
    shot.save(QDir::current().filePath("main_frame.png"), "PNG");
    const QImage expected = testing::referenceImage("tests/shell/reference/main_frame.png", shot);
    ASSERT_FALSE(expected.isNull()) << "missing tests/shell/reference/main_frame.png";
    EXPECT_LE(testing::differingPixels(shot, expected, 8), 40)
        << "compare main_frame.png in the test's working directory with the reference";
}

TEST(StartupSteps, ExitUndoesExactlyTheStepsThatCompleted) {
    static int engineShutDowns = 0;
    static int displayReleases = 0;
    static int failAt = 0;
    // A step fails when failAt equals its place in the order, counted from 1; with 0 they all
    // succeed.
    StartupStepEntries steps{
        .bindThreads = [] { return failAt != 1; },
        .buildFontList = [] { return failAt != 2; },
        .startPainting = [] { return failAt != 3; },
        .startEngine = [] { return failAt != 4; },
        .initNumericLocale = [] { return failAt != 5; },
        .initDefaultFonts = [] { return failAt != 6; },
        .shutDownEngine = [] { ++engineShutDowns; },
        .releaseDisplayResources = [] { ++displayReleases; },
    };
    // With failAt 4 three steps complete and the engine never started, so nothing is shut down.
    // With 5 the engine had started and is shut down, but the display is not released. With 6 both
    // happen, and the count is 5 just as in full success: the last step is not counted.
    struct Case {
        int failAt;
        bool result;
        int count;
        int shutDowns;
        int releases;
    } cases[] = {
        {0, true, 5, 1, 1}, {1, false, 0, 0, 0}, {4, false, 3, 0, 0},
        {5, false, 4, 1, 0}, {6, false, 5, 1, 1},
    };
    for (const Case& c : cases) {
        failAt = c.failAt;
        // The counters are static and would otherwise carry over from the previous case.
        engineShutDowns = displayReleases = 0;
        EXPECT_EQ(runStartupSteps(steps), c.result) << c.failAt;
        EXPECT_EQ(shellState().startupStepCount, c.count) << c.failAt;
        undoStartupSteps(steps);
        EXPECT_EQ(shellState().startupStepCount, 0);
        EXPECT_EQ(engineShutDowns, c.shutDowns) << c.failAt;
        EXPECT_EQ(displayReleases, c.releases) << c.failAt;
    }
    resetShellState();
}

}  // namespace
}  // namespace trellion
