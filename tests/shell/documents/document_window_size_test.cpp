// A document keeps the size of its window: saved from a window the user
// resized, it opens again in a window showing the same part of the sketch,
// while a new document takes the usual size.
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QScrollBar>

#include "document/open_document/document_record.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "../shell_test_support.h"

namespace trellion {
namespace {

class DocumentWindowSizeTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    std::size_t documentCount() const { return app->documents()->documents().size(); }
    // The sketch units the view shows across and down.
    static QSize shownSize(CChildFrame* window) {
        const CVQDView* view = window->view();
        return {view->width() - view->verticalScrollBar()->width(),
                view->height() - view->horizontalScrollBar()->height()};
    }
};

TEST_F(DocumentWindowSizeTest, AReopenedDocumentComesBackInItsSavedWindowSize) {
    const PlacedDocument placed = newPlacedDocument();
    ASSERT_NE(placed.window, nullptr);
    const QSize usual = shownSize(placed.window);
    placed.window->resize(placed.window->size() - QSize(170, 110));
    QApplication::processEvents();
    const QSize kept = shownSize(placed.window);
    ASSERT_NE(kept, usual);
    CVQDAppDoc* document = placed.window->document();
    ASSERT_EQ(document->record()->window.width, kept.width());
    ASSERT_EQ(document->record()->window.height, kept.height());
    const QString path = dir.filePath(QStringLiteral("sized.vqd"));
    ASSERT_TRUE(document->doSave(path, true));
    placed.window->close();
    testing::spinEventLoopUntil([&] { return documentCount() == 1; });
    ASSERT_EQ(documentCount(), 1u) << "the start-up sketch stays";

    CVQDAppDoc* reopened = app->openDocumentFile(path);
    ASSERT_NE(reopened, nullptr);
    QApplication::processEvents();
    CChildFrame* window = activeWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->document(), reopened);
    EXPECT_EQ(shownSize(window), kept);
    EXPECT_EQ(reopened->record()->window.width, kept.width());
    EXPECT_EQ(reopened->record()->window.height, kept.height());

    // A new document is not fitted to anything.
    app->newDocument();
    QApplication::processEvents();
    CChildFrame* fresh = activeWindow();
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, window);
    EXPECT_NE(shownSize(fresh), kept);
}

}  // namespace
}  // namespace trellion
