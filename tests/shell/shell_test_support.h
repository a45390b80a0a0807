// The shell tests' application and fixture: one QApplication for the widgets,
// the engine started around every test with a fixed font list (DejaVu Sans
// standing for the faces text styles name), a hand-moved clock and a counted
// beep.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QFont>
#include <QMainWindow>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "shell/documents/document_prompts.h"
#include "shell/app/startup/startup_steps.h"
#include "support/engine_fixture.h"
#include "support/fixed_font_source.h"
#include "support/manual_clock.h"

class QAction;
class QMenu;

namespace trellion {
class CChildFrame;
class CMainFrame;
class CVQDApp;
class CVQDView;
struct GObj;
struct Sketch;
}  // namespace trellion

class QAction;
class QMenu;

namespace trellion::testing {

void ensureWidgetApplication();

// A program start of a test's own: the program named, its settings in test
// mode and cleared, and the instance name "trellion-<kind>-test-<pid>",
// free of a listener an earlier run left behind.
QString freshProgramStart(const char* kind);

// Start-up steps that only count: the fixture has started the engine already.
StartupStepEntries countedStartupSteps();

// A document's questions answered with No and Cancel, without a word.
struct SilentPrompts : DocumentPrompts {
    int askSaveChanges(const QString&) override { return 0; }
    bool askSaveName(const QString&, QString*, int*) override { return false; }
    void showMessage(const QString&) override {}
};

// A custom tool's sketch: two free points and the segment between them, the
// points its givens, with what `steps` adds to the tool's objects after them;
// null when the tool cannot be made. Freed with freeToolSketch.
Sketch* segmentToolSketch(const std::function<void(std::vector<GObj*>& objects)>& steps = {});

// Runs a waiting event loop (QTest::qWait never lets the loop block, so the
// engine ticker's idle moment never comes) until `done` holds or the time is up.
void spinEventLoopUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Calls `close` once `done` holds, looked at every 10 ms while `owner` runs
// its own loop (a menu's, a modal dialog's), or when the time is up, so that
// a slow machine does not decide a test that waits for something to happen.
void closeWhen(QObject* owner, const std::function<bool()>& done,
               const std::function<void()>& close, int timeoutMs = 5000);

// The item with this text in the menu or its submenus, or null.
QAction* findMenuItem(QMenu* menu, const QString& text);

// Answers the next modal file dialog with `path`, or gives up after a few seconds.
void answerFileDialog(const QString& path);
// Answers the next alert (the program's error dialog, or a plain message box
// where the program has none) with `button` (a QMessageBox standard button)
// and notes its text in *text, or gives up after a few seconds.
void answerMessageBox(int button, QString* text);

// The first command item of the window's menu bar (submenus searched in
// order) whose text starts with `prefix`, after the pending command states
// are brought up to date; null when none.
QAction* menuItemStartingWith(QMainWindow* window, const QString& prefix);

class ShellTest : public EngineTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    ManualClock clock;
    FixedFontSource fonts;
    int beeps() const;
};

// Beeps are counted from here on; countedBeeps() tells how many there were.
void countBeeps();
int countedBeeps();

// The program as it starts for users (the shared start-up of main(): the
// dialogs, then the engine and the main window), on a fresh settings file,
// preferences file and instance name, with the Fusion style and DejaVu Sans 9
// pinned so that shots compare. `beforeStart` puts a test's stand-ins in
// place of the user's answers (an alert box that records), after the
// dialogs are in and before the application starts.
class ProgramTest : public ShellTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    virtual void beforeStart(CVQDApp&) {}
    virtual void afterExit() {}
    // Most tests make the documents they need, so the start-up sketch is closed.
    virtual bool keepsStartupSketch() const { return false; }
    CChildFrame* activeWindow() const;
    // The current document window shown normal at 600 by 420 pixels, or null.
    CChildFrame* placedWindow() const;
    // A new document's window, shown at (0, 0) in the given size.
    CChildFrame* newDocumentWindow(int width, int height);
    // A new document in the placed window: its frame, view and sketch (all
    // null when no window came).
    struct PlacedDocument {
        CChildFrame* window = nullptr;
        CVQDView* view = nullptr;
        Sketch* sketch = nullptr;
    };
    PlacedDocument newPlacedDocument();
    // The same with its view active and its sketch the front one: the view
    // takes the pointer only then.
    PlacedDocument newActiveDocument();
    // The item with this text in the menu bar's menus, the command states
    // brought up to date first; null when there is none.
    QAction* menuBarItem(const QString& text) const;
    // Chooses the menu item whose text starts with `item`, which must be there
    // and enabled: a disabled item would do nothing.
    void choose(const QString& item) const;

    QString name;
    QTemporaryDir dir;
    std::unique_ptr<CVQDApp> app;
    CMainFrame* frame = nullptr;

  private:
    QString oldStyle_;
    QFont oldFont_;
};

}  // namespace trellion::testing
