// A long document named on the command line, as a user starts the program
// with it: the start-up splash is up before the document opens, and Escape
// at any moment of the open (before the busy window shows, in it, or on it
// once the work has ended and before the program's loop has run) stops what
// still runs and nothing more, the program going on with the document open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>

#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/alerts/status_prompt.h"
#include "dialogs/program_startup.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/app/startup/splash_window.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "shell/frames/main_frame.h"
#include "../shell_test_support.h"
#include "../stepped_progress.h"
#include "support/family_of_loci.h"

namespace trellion {
namespace {

QString statusText() {
    const char16_t* text = nullptr;
    getStatusPrompt(&text);
    return text != nullptr ? QString::fromUtf16(text) : QString();
}

// Escape as the window system gives it: to the window with the focus.
void pressEscape(QWidget* window) {
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
}

class HeavyStartWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureWidgetApplication();
        name = testing::freshProgramStart("heavy-start");
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("family.vqd"));
        // The document, made by a copy of the program of its own.
        CVQDApp maker(defaultStartupSteps(), name + "-maker");
        ASSERT_TRUE(startProgram(maker, {"-pref", dir.filePath("maker.prefs")}, dir.path()));
        CVQDAppDoc* document = maker.activeDocument();
        ASSERT_NE(document, nullptr);
        {
            CurrentSketchScope scope(document->sketch());
            ASSERT_NE(testing::buildFamilyOfLoci(250000, 250000).outer, nullptr);
        }
        ASSERT_TRUE(document->doSave(path, true));
        document->setModified(false);
        endProgram(maker);
        endSamplingWork();
    }
    void TearDown() override {
        closeSplash();
        if (app) {
            for (auto& document : app->documents()->documents()) document->setModified(false);
            endProgram(*app);
            app.reset();
        }
        QSettings().clear();
        QLocalServer::removeServer(name);
        resetShellState();
        testing::stopTestEngine();
    }

    // Starts the program as main() does with the document on its command
    // line, the open's work stepped by the test.
    bool start() {
        app = std::make_unique<CVQDApp>(defaultStartupSteps(), name);
        const QStringList arguments{QStringLiteral("-pref"), dir.filePath(QStringLiteral("Trellion.prefs")),
                                    QStringLiteral("-ma"), path};
        return startProgram(*app, arguments, dir.path(), [this](CVQDApp& program) {
            // The work is stepped once the engine's services are in, as the
            // document opens.
            program.setDialogServices([this, dialogs = program.dialogServices()] {
                if (dialogs) dialogs();
                stepping.emplace(&progress);
            });
        });
    }

    bool everyLocusDefined() const {
        const CVQDAppDoc* document = app->documents()->documents().front().get();
        int loci = 0;
        for (GObj* o = document->sketch()->firstObject; o != nullptr && o != kUnlinked; o = o->next) {
            if (o->constraint != constraint::GeomLocus) continue;
            ++loci;
            if (!o->defined) return false;
        }
        return loci == 2;
    }

    testing::ManualClock clock;
    QString name;
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<CVQDApp> app;
    testing::SteppedProgress progress{.clock = &clock, .stepMs = 100};
    std::optional<testing::SteppedProgressScope> stepping;
};

TEST_F(HeavyStartWindowTest, EscapeAtAnyMomentOfTheOpenStopsWhatStillRunsAndTheProgramGoesOn) {
    enum class Moment { beforeTheWindow, inTheWindow, onTheWindowAfterTheWork };
    for (const Moment moment : {Moment::beforeTheWindow, Moment::inTheWindow, Moment::onTheWindowAfterTheWork}) {
        SCOPED_TRACE(static_cast<int>(moment));
        bool splashBeforeTheOpen = false;
        bool windowShown = false;
        int pressedAt = -1;
        progress = {.clock = &clock, .stepMs = 100, .eachStep = [&](int step) {
            if (step == 0) splashBeforeTheOpen = openSplashWindow() != nullptr;
            QWidget* window = testing::shownProgressWindow();
            if (window != nullptr) windowShown = true;
            if (pressedAt >= 0) return;
            // 400 ms into the work, with the wait cursor not yet up; or the
            // step at which the window shows.
            if (moment == Moment::beforeTheWindow && step == 4) {
                pressedAt = step;
                pressEscape(app->mainFrame());
            } else if (moment == Moment::inTheWindow && window != nullptr) {
                pressedAt = step;
                pressEscape(window);
            }
        }};
        ASSERT_TRUE(start());
        stepping.reset();
        EXPECT_TRUE(splashBeforeTheOpen) << "the splash shows before the documents open";
        EXPECT_TRUE(windowShown || moment == Moment::beforeTheWindow) << "the open was long enough for the window";
        if (moment == Moment::onTheWindowAfterTheWork) {
            // The window stays until the program's loop ends the work. The
            // key comes first: events are run before that loop's first idle
            // pass (a window shown before the loop runs them).
            QWidget* window = testing::shownProgressWindow();
            ASSERT_NE(window, nullptr);
            pressEscape(window);
            QCoreApplication::processEvents();
        }
        // The program's loop ends the work: its window closes.
        testing::spinEventLoopUntil([] { return samplingWorkSoFar().evaluations == 0; });
        EXPECT_EQ(testing::shownProgressWindow(), nullptr);
        EXPECT_TRUE(app->mainFrame()->isEnabled());
        ASSERT_EQ(app->documents()->documents().size(), 1u);
        EXPECT_EQ(app->documents()->documents().front()->pathName(), path);
        if (moment == Moment::onTheWindowAfterTheWork) {
            EXPECT_LT(progress.stoppedAt, 0) << "nothing ran any more to stop";
            EXPECT_TRUE(everyLocusDefined());
        } else {
            EXPECT_GE(progress.stoppedAt, pressedAt);
            EXPECT_EQ(statusText(), QStringLiteral("Computing was stopped: some loci, plots and iterations may be "
                                                   "drawn in part or stay undefined until they change."));
        }
        closeSplash();
        endProgram(*app);
        app.reset();
        resetShellState();
    }
}

// The close box clicked while the program starts, as the window system asks
// for it (a loop of the open's takes the request): the program ends once the
// start is over, and no copy without a window is left taking the documents
// of every later start.
TEST_F(HeavyStartWindowTest, ACloseAskedForDuringTheStartEndsTheProgramAndGivesUpTheHandOverName) {
    enum class Moment { beforeTheOpen, beforeTheWindow, inTheWindow };
    for (const Moment moment :
         {Moment::beforeTheOpen, Moment::beforeTheWindow, Moment::inTheWindow}) {
        SCOPED_TRACE(static_cast<int>(moment));
        bool asked = false;
        progress = {.clock = &clock, .stepMs = 100, .eachStep = [&](int step) {
                        if (asked)
                            return;
                        const bool now = moment == Moment::beforeTheOpen ? step == 0
                                         : moment == Moment::beforeTheWindow
                                             ? step == 4
                                             : testing::shownProgressWindow() != nullptr;
                        if (!now)
                            return;
                        asked = true;
                        QCloseEvent close;
                        QCoreApplication::sendEvent(app->mainFrame()->windowHandle(), &close);
                    }};
        ASSERT_TRUE(start());
        stepping.reset();
        ASSERT_TRUE(asked);
        // The program's own loop, as main() runs it; should the program
        // stay, a stand-in for the user ends the loop and the test fails.
        QTimer stayed;
        stayed.setSingleShot(true);
        QObject::connect(&stayed, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        stayed.start(60000);
        EXPECT_EQ(QApplication::exec(), 0) << "the program ended by itself";
        stayed.stop();
        EXPECT_FALSE(app->mainFrame()->isVisible());
        QLocalSocket later;
        later.connectToServer(name);
        EXPECT_FALSE(later.waitForConnected(1000))
            << "a later start finds no copy to hand its documents to";
        EXPECT_EQ(later.error(), QLocalSocket::ServerNotFoundError);
        closeSplash();
        endProgram(*app);
        app.reset();
        resetShellState();
    }
}

}  // namespace
}  // namespace trellion
