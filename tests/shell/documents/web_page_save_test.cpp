// Saving a sketch as an applet web page through the program's window: Save
// As with the web page's filter, and Shift + Save As. The page is written,
// the applet archive copied beside it from the support folder, the preview
// offered and opened through the URL service, and the document itself stays
// unsaved.
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "core/text/string_groups.h"
#include "core/platform/support_files.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/app/shell_state.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "../shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

using testing::constructInSketch;
using testing::freePointInSketch;

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the next Save dialog as a user does: the name typed with the
// document's extension, then the web page chosen in the file type list
// (which turns the extension to ".htm"), then Return.
void answerSaveAsWebPage(const QString& folder, int triesLeft = 500) {
    QTimer::singleShot(10, [folder, triesLeft] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (triesLeft > 0) answerSaveAsWebPage(folder, triesLeft - 1);
            return;
        }
        dialog->setDirectory(folder);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        name->setText("figure.vqd");
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
        QTest::keyClick(types, Qt::Key_Down);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

class WebPageSaveTest : public testing::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(support.isValid());
        shellState().documentUrl.openOnDesktop = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
    }
    void TearDown() override {
        shellState().documentUrl.openOnDesktop = nullptr;
        ProgramTest::TearDown();
    }
    // A document in the placed window with two points and the segment
    // between them; its changes unsaved.
    CVQDAppDoc* documentWithSegment() {
        const PlacedDocument placed = newPlacedDocument();
        if (placed.sketch == nullptr) return nullptr;
        CurrentSketchScope scope(placed.sketch);
        GObj* a = freePointInSketch(100, 80);
        GObj* b = freePointInSketch(300, 200);
        constructInSketch(constraint::Segment, {a, b});
        placed.window->document()->setModified(true);
        return placed.window->document();
    }
    void supplyArchive() {
        QFile archive(support.filePath("xqt5.jar"));
        ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
        archive.write("stand-in archive");
        archive.close();
        setSupportFileFolder(support.path().toStdU16String());
    }

    QTemporaryDir support;
    QList<QUrl> opened;
};

TEST_F(WebPageSaveTest, SaveAsWithTheWebPageFilterWritesThePageAndOffersItsPreview) {
    supplyArchive();
    CVQDAppDoc* document = documentWithSegment();
    ASSERT_NE(document, nullptr);
    QString question;
    answerSaveAsWebPage(dir.path());
    testing::answerMessageBox(QMessageBox::Yes, &question);
    QAction* saveAs = testing::menuItemStartingWith(frame, "Save &As");
    ASSERT_NE(saveAs, nullptr);
    saveAs->trigger();

    const QString page = dir.filePath("figure.htm");
    const QByteArray written = bytesOf(page);
    EXPECT_TRUE(written.startsWith("<!--This file created by Trellion "));
    EXPECT_TRUE(written.contains("{3} Segment(2,1)[color(0,0,128)];\r\n")) << written.toStdString();
    EXPECT_EQ(bytesOf(dir.filePath("xqt5.jar")), "stand-in archive");
    EXPECT_FALSE(QFile::exists(dir.filePath("figure.vqd")));
    EXPECT_EQ(question, QString::fromStdU16String(std::u16string(groupStringView(9, 100))));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(page)});
    // The web page is no save of the document.
    EXPECT_TRUE(document->isModified());
    EXPECT_TRUE(document->pathName().isEmpty());
    EXPECT_EQ(document->saveFormat(), kSaveDocument);
    // Nothing but the page and the archive is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(WebPageSaveTest, ShiftSaveAsSavesAWebPageAndSaysWhenTheArchiveIsMissing) {
    CVQDAppDoc* document = documentWithSegment();
    ASSERT_NE(document, nullptr);
    // Shift turns Save As into Save As HTML, whose dialog starts on the web page.
    QTest::keyPress(activeWindow(), Qt::Key_Shift);
    QAction* saveAsHtml = testing::menuItemStartingWith(frame, "Save &as HTML");
    ASSERT_NE(saveAsHtml, nullptr);
    QString shownName;
    QTimer::singleShot(0, [this, &shownName] {
        testing::spinEventLoopUntil([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; });
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        dialog->setDirectory(dir.path());
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        shownName = name->text();
        QTest::keyClick(name, Qt::Key_Return);
    });
    QString report;
    testing::answerMessageBox(QMessageBox::Ok, &report);
    saveAsHtml->trigger();
    QTest::keyRelease(activeWindow(), Qt::Key_Shift);

    EXPECT_TRUE(shownName.endsWith(".htm")) << shownName.toStdString();
    ASSERT_FALSE(shownName.isEmpty());
    const QByteArray written = bytesOf(dir.filePath(shownName));
    EXPECT_TRUE(written.contains("{3} Segment(2,1)[color(0,0,128)];\r\n")) << written.toStdString();
    // No archive in the support folder: the page is saved and must be moved.
    EXPECT_EQ(report, QString::fromStdU16String(std::u16string(groupStringView(9, 19))));
    EXPECT_FALSE(QFile::exists(dir.filePath("xqt5.jar")));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(document->isModified());
    EXPECT_EQ(document->saveFormat(), kSaveDocument);
}

}  // namespace
}  // namespace trellion
