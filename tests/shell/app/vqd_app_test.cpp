#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QLocalServer>
#include <QMdiArea>
#include <QAction>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "commands/rows/command_handlers.h"
#include "compute/calculator/calc_editor.h"
#include "core/alerts/alert_presenter.h"
#include "dialogs/program_startup.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/app/shell_state.h"
#include "shell/app/startup/single_instance.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "../shell_test_support.h"

namespace trellion {
namespace {

// The application started through the program's one start-up, its engine
// included, as main() starts it.
class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureWidgetApplication();
        name = testing::freshProgramStart("app");
        ASSERT_TRUE(dir.isValid());
        // A document to open.
        CVQDApp maker(defaultStartupSteps(), name + "-maker");
        ASSERT_TRUE(startProgram(maker, {}, dir.path()));
        CVQDAppDoc* document = maker.newDocument();
        ASSERT_TRUE(document->doSave(dir.filePath("a.vqd"), true));
        endProgram(maker);
    }
    void TearDown() override {
        QSettings().clear();
        QLocalServer::removeServer(name);
        resetShellState();
        testing::stopTestEngine();
    }
    static QStringList titles(const CVQDApp& app) {
        QStringList list;
        for (QMdiSubWindow* window : app.mainFrame()->mdiArea()->subWindowList())
            list.append(window->windowTitle());
        return list;
    }

    QString name;
    QTemporaryDir dir;
};

TEST_F(AppTest, StartsWithTheCommandLinesDocumentsAndSavesWindowSettings) {
    CVQDApp app(defaultStartupSteps(), name);
    ASSERT_TRUE(startProgram(app, {"-ma", "a.vqd", "-pref", "prefs.dat"}, dir.path()));
    EXPECT_TRUE(shellState().started);
    EXPECT_EQ(shellState().startupStepCount, 5);
    EXPECT_TRUE(app.mainFrame()->isMaximized());
    EXPECT_EQ(titles(app), QStringList{"a.vqd"});
    EXPECT_EQ(app.settings().preferencesPath, dir.filePath("prefs.dat"));
    EXPECT_NE(calcEditorServices().beep, nullptr);  // the calculator's desktop entries
    endProgram(app);
    EXPECT_EQ(shellState().startupStepCount, 0);
    EXPECT_EQ(calcEditorServices().beep, nullptr);
    QSettings settings;
    EXPECT_EQ(settings.value("Settings/MaximizeApplication").toString(), "1");
    EXPECT_EQ(settings.value("Settings/MaximizeDocuments").toString(), "1");
}

// The next start opens the window where the last run left it, at its size,
// and File > Open starts where a document was last saved or opened, by
// whichever road; a folder named on the command line comes first.
TEST_F(AppTest, TheWindowAndTheOpenFolderAreKeptForTheNextStart) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("lessons"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("named"));
    const QString lessons = QDir(dir.filePath("lessons")).canonicalPath();
    QString offered;
    QObject watch;
    const auto openDialogFolder = [&](CVQDApp& app) {
        offered.clear();
        testing::closeWhen(
            &watch, [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
            [&offered] {
                if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    offered = QDir(dialog->directory()).canonicalPath();
                    dialog->reject();
                }
            });
        QAction* open = testing::menuItemStartingWith(app.mainFrame(), QStringLiteral("&Open"));
        EXPECT_NE(open, nullptr);
        if (open != nullptr) open->trigger();
        return offered;
    };
    {
        CVQDApp app(defaultStartupSteps(), name);
        ASSERT_TRUE(startProgram(app, {}, dir.path()));
        app.mainFrame()->setGeometry(70, 60, 1010, 650);
        QApplication::processEvents();
        ASSERT_TRUE(app.activeDocument()->doSave(dir.filePath("lessons/b.vqd"), true));
        EXPECT_EQ(openDialogFolder(app), lessons) << "saved there";
        endProgram(app);
    }
    {
        CVQDApp app(defaultStartupSteps(), name);
        ASSERT_TRUE(startProgram(app, {}, dir.path()));
        EXPECT_EQ(app.mainFrame()->geometry().size(), QSize(1010, 650));
        EXPECT_EQ(openDialogFolder(app), lessons) << "saved there in the last run";
        // Opened from the recent files (or any road but the dialog).
        ASSERT_NE(app.openDocumentFile(dir.filePath("a.vqd")), nullptr);
        EXPECT_EQ(openDialogFolder(app), QDir(dir.path()).canonicalPath()) << "opened there";
        endProgram(app);
    }
    {
        CVQDApp app(defaultStartupSteps(), name);
        ASSERT_TRUE(startProgram(app, {"-f", dir.filePath("named")}, dir.path()));
        EXPECT_EQ(openDialogFolder(app), QDir(dir.filePath("named")).canonicalPath());
        endProgram(app);
    }
}

TEST_F(AppTest, SecondStartHandsItsDocumentsToTheRunningCopy) {
    CVQDApp running(defaultStartupSteps(), name);
    ASSERT_TRUE(startProgram(running, {}, dir.path()));
    ASSERT_EQ(titles(running).size(), 1) << "no document named: a new sketch";
    EXPECT_TRUE(titles(running).front().startsWith("Untitled "));

    bool secondEnded = false;
    QTimer::singleShot(0, [&] {
        CVQDApp second(defaultStartupSteps(), name);
        // The second start hands its files over before anything of it starts;
        // in one test process it must not end what the running copy started.
        secondEnded = !second.initInstance({"a.vqd"}, dir.path());
    });
    testing::spinEventLoopUntil([&] { return titles(running).size() == 2; });
    EXPECT_TRUE(secondEnded);
    EXPECT_EQ(titles(running).back(), "a.vqd");
    endProgram(running);
}

TEST_F(AppTest, FailedEngineStartEndsStartUp) {
    StartupStepEntries steps = defaultStartupSteps();
    steps.startEngine = [] { return false; };
    CVQDApp app(steps, name);
    EXPECT_FALSE(startProgram(app, {}, dir.path()));
    EXPECT_EQ(shellState().startupStepCount, 3);
    EXPECT_EQ(app.mainFrame(), nullptr);
    endProgram(app);
}

TEST_F(AppTest, ClosingTheWindowClosesItsDocuments) {
    CVQDApp app(defaultStartupSteps(), name);
    ASSERT_TRUE(startProgram(app, {"a.vqd"}, dir.path()));
    CVQDAppDoc* document = app.documents()->documents().front().get();
    document->setModified(false);
    EXPECT_TRUE(app.mainFrame()->close());
    EXPECT_TRUE(app.documents()->documents().empty());
    endProgram(app);
}

// Start-up fills the handler slots of the frame's commands that exist, so the
// engine's New and Close items work and Print's stays disabled.
TEST_F(AppTest, StartUpFillsTheFrameCommandHandlers) {
    CVQDApp app(defaultStartupSteps(), name);
    ASSERT_TRUE(startProgram(app, {}, dir.path()));
    testing::countBeeps();
    for (int slot : {handler_slot::Print, handler_slot::PrintPreview, handler_slot::PageSetup})
        EXPECT_NE(commandHandler(slot), nullptr) << slot;
    const CommandHandler make = commandHandler(handler_slot::NewSketch);
    const CommandHandler close = commandHandler(handler_slot::Close);
    ASSERT_NE(make, nullptr);
    ASSERT_NE(close, nullptr);
    ASSERT_NE(commandHandler(handler_slot::Save), nullptr);
    make(handler_slot::NewSketch);
    ASSERT_EQ(app.documents()->documents().size(), 2u) << "the start-up sketch and the new one";
    // Save as a web page is the frame's: it asks for the page's name, and
    // cancelled, it neither beeps nor leaves a file.
    bool asked = false;
    QObject watch;
    testing::closeWhen(
        &watch, [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [&asked] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                asked = true;
                dialog->reject();
            }
        });
    commandHandler(handler_slot::Save)(2);
    EXPECT_TRUE(asked);
    EXPECT_EQ(testing::countedBeeps(), 0);
    EXPECT_TRUE(QDir(dir.path()).entryList(QStringList{"*.htm"}, QDir::Files).isEmpty());
    close(0);
    // The window closes once the command has returned.
    EXPECT_EQ(app.documents()->documents().size(), 2u);
    QCoreApplication::processEvents();
    EXPECT_EQ(app.documents()->documents().size(), 1u);
    endProgram(app);
    EXPECT_EQ(commandHandler(handler_slot::NewSketch), nullptr);
}

}  // namespace
}  // namespace trellion
