// A document's life in the program's window: start-up opens a new sketch,
// edits mark it changed (Save comes on, undoing back to the save takes the
// mark off), and every way of closing it asks to save: Close, Quit and the
// window's close box, where Cancel keeps the document and its objects.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLocalServer>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "commands/rows/command_entries.h"
#include "interact/interact_services.h"
#include "interact/toolbox/tool_palette.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/app/shell_state.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "../shell_test_support.h"

namespace trellion {
namespace {

void answerSaveChanges(QMessageBox::StandardButton button, QString* text) {
    testing::answerMessageBox(button, text);
}
using testing::answerFileDialog;

class DocumentLifecycleTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_NE(interactServices().toolClick, nullptr);
    }

  public:
    using ProgramTest::activeWindow;
    using ProgramTest::app;
    using ProgramTest::dir;
    using ProgramTest::frame;
    std::size_t documentCount() const { return app->documents()->documents().size(); }
    QAction* fileItem(const QString& prefix) const {
        flushCommandStates();
        for (QAction* top : frame->menuBar()->actions()) {
            if (top->text() != "&File" || top->menu() == nullptr) continue;
            for (QAction* item : top->menu()->actions())
                if (item->text().startsWith(prefix)) return item;
        }
        return nullptr;
    }
    bool saveEnabled() const {
        QAction* save = fileItem("&Save");
        return save != nullptr && save->isEnabled();
    }
    // A point made with the Point tool, clicked in the active window's view.
    void clickPoint(QPoint at) {
        CChildFrame* window = activeWindow();
        window->showNormal();
        window->setGeometry(0, 0, 600, 420);
        QApplication::processEvents();
        QTest::mouseClick(app->toolbox()->buttonOfSlot(2), Qt::LeftButton);
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    static int objectCount(const CVQDAppDoc* document) {
        int n = 0;
        for (GObj* o = document->sketch()->firstObject; o != nullptr; o = o->next)
            if (o->preview == 0) ++n;
        return n;
    }
};

TEST_F(DocumentLifecycleTest, StartUpOpensANewSketchAndEditsMarkItChanged) {
    ASSERT_EQ(documentCount(), 1u);
    ASSERT_NE(activeWindow(), nullptr);
    EXPECT_EQ(activeWindow()->windowTitle(), "Untitled 1");
    EXPECT_EQ(frontSketch(), activeWindow()->document()->sketch());
    EXPECT_FALSE(activeWindow()->document()->isModified());
    EXPECT_FALSE(saveEnabled());

    clickPoint({60, 60});
    EXPECT_EQ(objectCount(activeWindow()->document()), 1);
    EXPECT_TRUE(activeWindow()->document()->isModified());
    EXPECT_TRUE(saveEnabled());
    QTest::keyClick(activeWindow()->view()->viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(objectCount(activeWindow()->document()), 0);
    EXPECT_FALSE(activeWindow()->document()->isModified()) << "undone back to the state it opened in";
    EXPECT_FALSE(saveEnabled());
}

// Each way of closing asks; Cancel keeps the document with its objects, No
// lets it go, Yes saves it first.
TEST_F(DocumentLifecycleTest, CloseQuitAndTheCloseBoxAskToSave) {
    struct Road {
        const char* what;
        std::function<void(DocumentLifecycleTest&)> close;
        bool closesTheProgram;
    };
    const Road roads[] = {
        {"File Close", [](DocumentLifecycleTest& t) { t.fileItem("&Close")->trigger(); }, false},
        {"Ctrl+Q",
         [](DocumentLifecycleTest& t) {
             QTest::keyClick(t.activeWindow()->view()->viewport(), Qt::Key_Q, Qt::ControlModifier);
         },
         true},
        {"the main window's close box", [](DocumentLifecycleTest& t) { t.frame->close(); }, true},
        {"the document window's close box", [](DocumentLifecycleTest& t) { t.activeWindow()->close(); }, false},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        if (documentCount() == 0) app->newDocument();
        frame->show();
        QApplication::processEvents();
        CVQDAppDoc* document = activeWindow()->document();
        clickPoint({60, 60});
        clickPoint({120, 90});
        ASSERT_TRUE(document->isModified());

        QString asked;
        answerSaveChanges(QMessageBox::Cancel, &asked);
        road.close(*this);
        testing::spinEventLoopUntil([&] { return !asked.isEmpty(); });
        QApplication::processEvents();
        EXPECT_EQ(asked, QString("Save changes to %1?").arg(document->title()));
        ASSERT_EQ(documentCount(), 1u) << "Cancel keeps the document";
        EXPECT_EQ(objectCount(document), 2);
        EXPECT_TRUE(document->isModified());
        EXPECT_TRUE(frame->isVisible());

        asked.clear();
        answerSaveChanges(QMessageBox::No, &asked);
        road.close(*this);
        testing::spinEventLoopUntil([&] { return documentCount() == 0; });
        EXPECT_FALSE(asked.isEmpty());
        EXPECT_EQ(documentCount(), 0u) << "No lets it go unsaved";
        EXPECT_EQ(frame->isVisible(), !road.closesTheProgram);
    }

    // Yes saves an untitled document under the name the Save dialog gives.
    frame->show();
    app->newDocument();
    clickPoint({60, 60});
    const QString saved = dir.filePath("kept.vqd");
    QString asked;
    answerSaveChanges(QMessageBox::Yes, &asked);
    answerFileDialog(saved);
    fileItem("&Close")->trigger();
    testing::spinEventLoopUntil([&] { return documentCount() == 0; });
    EXPECT_EQ(documentCount(), 0u);
    ASSERT_TRUE(QFile::exists(saved));
    CVQDAppDoc* reopened = app->openDocumentFile(saved);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(objectCount(reopened), 1);
    EXPECT_FALSE(reopened->isModified());
}

// Save As names the window after the file; after the save only a change the
// undo list cannot take back past counts.
TEST_F(DocumentLifecycleTest, SaveAsRenamesTheWindowAndUndoFindsTheSavedState) {
    CVQDAppDoc* document = activeWindow()->document();
    QWidget* viewport = activeWindow()->view()->viewport();
    clickPoint({60, 60});
    const QString saved = dir.filePath("named.vqd");
    answerFileDialog(saved);
    fileItem("Save &As")->trigger();
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(activeWindow()->windowTitle(), "named.vqd");
    EXPECT_FALSE(document->isModified());
    EXPECT_FALSE(saveEnabled());

    clickPoint({120, 90});
    EXPECT_TRUE(saveEnabled());
    QTest::keyClick(viewport, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(document->isModified()) << "back at the saved state";
    QTest::keyClick(viewport, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(document->isModified()) << "before the saved state";
    // A new point where the undone one was: as many steps as at the save,
    // but not the saved state.
    clickPoint({140, 100});
    EXPECT_EQ(objectCount(document), 1);
    EXPECT_TRUE(document->isModified());
    EXPECT_TRUE(saveEnabled());
}

// The window's title marks a changed document with "*", and takes the mark
// away when Undo goes back to the saved state; the question on closing
// names the document by its title, not by the folders it sits in.
TEST_F(DocumentLifecycleTest, TheTitleMarksChangesAndTheQuestionNamesTheTitle) {
    clickPoint({60, 60});
    // The title follows while the program waits for input.
    const auto title = [this](const QString& expected) {
        testing::spinEventLoopUntil([&] { return activeWindow()->windowTitle() == expected; }, 2000);
        return activeWindow()->windowTitle();
    };
    EXPECT_EQ(title("*Untitled 1"), "*Untitled 1");
    const QString saved = dir.filePath("named.vqd");
    answerFileDialog(saved);
    fileItem("Save &As")->trigger();
    EXPECT_EQ(title("named.vqd"), "named.vqd");
    clickPoint({120, 90});
    EXPECT_EQ(title("*named.vqd"), "*named.vqd");
    QTest::keyClick(activeWindow()->view()->viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(title("named.vqd"), "named.vqd");
    clickPoint({140, 100});
    EXPECT_EQ(title("*named.vqd"), "*named.vqd");

    QString asked;
    answerSaveChanges(QMessageBox::No, &asked);
    activeWindow()->close();
    testing::spinEventLoopUntil([&] { return !asked.isEmpty(); });
    EXPECT_EQ(asked, "Save changes to named.vqd?");
}

// The status line tells of the front document's sketch; once that document
// has closed it tells nothing.
TEST_F(DocumentLifecycleTest, ClosingTheDocumentClearsItsPrompt) {
    clickPoint({60, 60});
    QWidget* viewport = activeWindow()->view()->viewport();
    QTest::mouseMove(viewport, QPoint(200, 150));
    QTest::mouseMove(viewport, QPoint(62, 61));
    testing::spinEventLoopUntil([&] { return !frame->statusText().isEmpty(); }, 2000);
    ASSERT_FALSE(frame->statusText().isEmpty());
    activeWindow()->document()->setModified(false);
    QString asked;
    answerSaveChanges(QMessageBox::No, &asked);
    activeWindow()->close();
    testing::spinEventLoopUntil([&] { return documentCount() == 0; });
    ASSERT_EQ(documentCount(), 0u);
    QApplication::processEvents();
    EXPECT_EQ(frame->statusText(), QString());
}

// With another window left open, closing the front window clears the
// prompt it showed: the other window coming to the front first does not
// keep it.
TEST_F(DocumentLifecycleTest, ClosingTheFrontOfTwoDocumentsClearsItsPrompt) {
    app->newDocument();
    QApplication::processEvents();
    ASSERT_EQ(documentCount(), 2u);
    clickPoint({60, 60});
    QWidget* viewport = activeWindow()->view()->viewport();
    QTest::mouseMove(viewport, QPoint(200, 150));
    QTest::mouseMove(viewport, QPoint(62, 61));
    testing::spinEventLoopUntil([&] { return !frame->statusText().isEmpty(); }, 2000);
    ASSERT_FALSE(frame->statusText().isEmpty());
    const QString shown = frame->statusText();
    QString asked;
    answerSaveChanges(QMessageBox::No, &asked);
    activeWindow()->close();
    testing::spinEventLoopUntil([&] { return documentCount() == 1; });
    ASSERT_EQ(documentCount(), 1u);
    QApplication::processEvents();
    EXPECT_NE(frame->statusText(), shown);
}

}  // namespace
}  // namespace trellion
