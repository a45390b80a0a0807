#include "shell_test_support.h"

#include <QApplication>
#include <memory>
#include <QLocalServer>
#include <QMenu>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "commands/rows/command_entries.h"
#include "dialogs/framework/dialog_template.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/framework/error_dialog.h"
#include "dialogs/program_startup.h"
#include "draw/text/font_list.h"
#include "interact/tools/tool_list.h"
#include "interact/tools/tool_sketch.h"
#include "mathtext/mathtext_state.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/app/engine_loop/held_input.h"
#include "shell/app/shell_state.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "support/sketch_building.h"
#include "support/sketch_construction.h"

namespace trellion::testing {

namespace {
int beepCount = 0;
// Counts finished tests: answers waiting for a dialog belong to the test that
// asked for them.
int answersOfTest = 0;
}  // namespace

QAction* findMenuItem(QMenu* menu, const QString& text) {
    for (QAction* item : menu->actions()) {
        if (item->menu() != nullptr) {
            if (QAction* found = findMenuItem(item->menu(), text)) return found;
        } else if (item->text() == text) {
            return item;
        }
    }
    return nullptr;
}

void ensureWidgetApplication() {
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    static QApplication* application =
        QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)application;
    // Test programs run side by side, and one that clears the settings would
    // clear them under another: each keeps its settings in a folder of its own.
    static QTemporaryDir settingsFolder;
    static const bool settingsMoved = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        return true;
    }();
    (void)settingsMoved;
}

void spinEventLoopUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void closeWhen(QObject* owner, const std::function<bool()>& done,
               const std::function<void()>& close, int timeoutMs) {
    auto* watch = new QTimer(owner);
    // Once `done` held, the close is the watch's alone: steps that take
    // longer than the time (on a slow machine) and spin the event loop must
    // not be run again, nested, by the time running out.
    auto called = std::make_shared<bool>(false);
    QObject::connect(watch, &QTimer::timeout, owner, [watch, done, close, called] {
        if (done()) {
            watch->stop();
            *called = true;
            close();
        }
    });
    watch->start(10);
    QTimer::singleShot(timeoutMs, owner, [close, called] {
        if (!*called) close();
    });
}

namespace {
// Calls `act` with the active modal widget once it is a `Widget`, looking
// every 10 ms for a few seconds.
template <typename Widget, typename Act>
void whenModal(Act act, int triesLeft = 500, int test = answersOfTest) {
    QTimer::singleShot(10, [act, triesLeft, test] {
        if (test != answersOfTest) return;
        auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget());
        if (widget != nullptr) return act(widget);
        if (triesLeft > 0) whenModal<Widget>(act, triesLeft - 1, test);
    });
}
}  // namespace

void answerFileDialog(const QString& path) {
    whenModal<QFileDialog>([path](QFileDialog* dialog) {
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

namespace {
// Answers the program's own error dialog, or a plain box where none is
// installed, once one is the active modal widget; looks every 10 ms for a
// few seconds.
void answerAlert(int button, QString* text, int triesLeft, int test = answersOfTest) {
    QTimer::singleShot(10, [button, text, triesLeft, test] {
        // An answer a finished test left waiting must not take a later
        // test's box, nor write into the finished test's text.
        if (test != answersOfTest) return;
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            *text = box->text();
            if (QAbstractButton* chosen = box->button(static_cast<QMessageBox::StandardButton>(button)))
                chosen->click();
        } else if (auto* dialog = dynamic_cast<ErrorDialog*>(modal)) {
            *text = static_cast<QLabel*>(dialogControl(dialog, error_dialog_id::Message))->text();
            const int id = button == QMessageBox::Yes      ? dialog_id::Yes
                           : button == QMessageBox::No     ? dialog_id::No
                           : button == QMessageBox::Cancel ? dialog_id::Cancel
                                                           : dialog_id::Ok;
            if (auto* chosen = qobject_cast<QAbstractButton*>(dialogControl(dialog, id))) chosen->click();
        } else if (triesLeft > 0) {
            answerAlert(button, text, triesLeft - 1, test);
        }
    });
}
}  // namespace

void answerMessageBox(int button, QString* text) {
    answerAlert(button, text, 500);
}

void ShellTest::SetUp() {
    ensureWidgetApplication();
    EngineTest::SetUp();
    fonts.faces = {{u"Tahoma"}, {u"Symbol"}};
    startFontList(&fonts);
    countBeeps();
}

void ShellTest::TearDown() {
    ++answersOfTest;
    // Input a busy period held and had not handed over yet would hold the
    // next test's clicks and keep its ticker waking.
    resetHeldInput();
    EngineTest::TearDown();
}

int countedBeeps() {
    return beepCount;
}

int ShellTest::beeps() const {
    return beepCount;
}

StartupStepEntries countedStartupSteps() {
    return {
        .bindThreads = [] { return true; },
        .buildFontList = [] { return true; },
        .startPainting = [] { return true; },
        .startEngine = [] { return true; },
        .initNumericLocale = [] { return true; },
        .initDefaultFonts = [] { return true; },
        .shutDownEngine = [] {},
        .releaseDisplayResources = [] {},
    };
}

QString freshProgramStart(const char* kind) {
    nameProgram();
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
    const QString name =
        QStringLiteral("trellion-%1-test-%2").arg(QString::fromUtf8(kind)).arg(QCoreApplication::applicationPid());
    QLocalServer::removeServer(name);
    return name;
}

void countBeeps() {
    beepCount = 0;
    mathTextState().beep = [] { ++beepCount; };
}

void ProgramTest::SetUp() {
    // The program starts its engine itself, as it does for users: nothing of
    // the engine is started before it.
    ensureWidgetApplication();
    name = freshProgramStart("program");
    oldStyle_ = QApplication::style()->name();
    oldFont_ = QApplication::font();
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setFont(QFont("DejaVu Sans", 9));
    ASSERT_TRUE(dir.isValid());
    app = std::make_unique<CVQDApp>(defaultStartupSteps(), name);
    // Test programs run side by side: each keeps its preferences file in its own folder.
    const QStringList arguments{QStringLiteral("-pref"), dir.filePath(QStringLiteral("Trellion.prefs"))};
    // No start-up splash over what the tests look at; a test may ask for it.
    ASSERT_TRUE(startProgram(*app, arguments, dir.path(), [this](CVQDApp& program) {
        program.setShowsSplash(false);
        beforeStart(program);
    }));
    countBeeps();
    frame = app->mainFrame();
    ASSERT_EQ(frame->mdiArea()->subWindowList().size(), 1);
    if (!keepsStartupSketch()) frame->mdiArea()->subWindowList().front()->close();
    QApplication::processEvents();
    frame->setGeometry(40, 40, 900, 620);
    frame->activateWindow();
}

void ProgramTest::TearDown() {
    if (app) {
        for (auto& document : app->documents()->documents()) document->setModified(false);
        endProgram(*app);
        app.reset();
    }
    afterExit();
    QApplication::setStyle(QStyleFactory::create(oldStyle_));
    QApplication::setFont(oldFont_);
    QSettings().clear();
    QLocalServer::removeServer(name);
    resetShellState();
    // The seams every engine test leaves clean.
    stopTestEngine();
}

CChildFrame* ProgramTest::newDocumentWindow(int width, int height) {
    app->newDocument();
    QApplication::processEvents();
    CChildFrame* window = activeWindow();
    if (window == nullptr) return nullptr;
    window->showNormal();
    window->setGeometry(0, 0, width, height);
    QApplication::processEvents();
    return window;
}

QAction* ProgramTest::menuBarItem(const QString& text) const {
    flushCommandStates();
    for (QAction* top : frame->menuBar()->actions())
        if (top->menu() != nullptr)
            if (QAction* found = findMenuItem(top->menu(), text)) return found;
    return nullptr;
}

void ProgramTest::choose(const QString& item) const {
    QAction* action = menuItemStartingWith(frame, item);
    ASSERT_NE(action, nullptr) << item.toStdString();
    ASSERT_TRUE(action->isEnabled()) << item.toStdString();
    action->trigger();
    QApplication::processEvents();
}

CChildFrame* ProgramTest::activeWindow() const {
    // The current window, not the active one: the tests share one X display,
    // and another test's window may take the activation from this frame.
    return dynamic_cast<CChildFrame*>(frame->mdiArea()->currentSubWindow());
}

CChildFrame* ProgramTest::placedWindow() const {
    CChildFrame* window = activeWindow();
    if (window == nullptr) return nullptr;
    window->showNormal();
    window->setGeometry(0, 0, 600, 420);
    QApplication::processEvents();
    return window;
}

ProgramTest::PlacedDocument ProgramTest::newPlacedDocument() {
    app->newDocument();
    QApplication::processEvents();
    CChildFrame* window = placedWindow();
    if (window == nullptr) return {};
    return {window, window->view(), window->document()->sketch()};
}

ProgramTest::PlacedDocument ProgramTest::newActiveDocument() {
    const PlacedDocument placed = newPlacedDocument();
    if (placed.view == nullptr) return placed;
    placed.view->activateWindow();
    spinEventLoopUntil([&] { return placed.view->isActiveWindow() && frontSketch() == placed.sketch; }, 2000);
    return placed;
}

namespace {

QAction* itemStartingWith(QMenu* menu, const QString& prefix) {
    for (QAction* item : menu->actions()) {
        if (item->menu() != nullptr) {
            if (QAction* found = itemStartingWith(item->menu(), prefix)) return found;
        } else if (item->text().startsWith(prefix)) {
            return item;
        }
    }
    return nullptr;
}

}  // namespace

QAction* menuItemStartingWith(QMainWindow* window, const QString& prefix) {
    flushCommandStates();
    for (QAction* top : window->menuBar()->actions()) {
        if (top->menu() == nullptr) continue;
        if (QAction* found = itemStartingWith(top->menu(), prefix)) return found;
    }
    return nullptr;
}

Sketch* segmentToolSketch(const std::function<void(std::vector<GObj*>& objects)>& steps) {
    Sketch* tool = newSketch(nullptr);
    if (tool == nullptr) return nullptr;
    CurrentSketchScope scope(tool);
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    std::vector<GObj*> objects{a, b, constructInSketch(constraint::Segment, {a, b})};
    if (steps) steps(objects);
    const std::vector<ToolGivenGenus> givens{{a, genus::Point}, {b, genus::Point}};
    if (installToolArrays(tool, objects, givens) != 0) {
        freeToolSketch(tool);
        return nullptr;
    }
    return tool;
}

}  // namespace trellion::testing
