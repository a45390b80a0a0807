#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include "shell/documents/shell_texts.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_file_dialog.h"
#include "../shell_test_support.h"

namespace trellion {
namespace {

// Notes the text of the next message box and answers it with `button`, or
// closes it when it has no such button; looks every 10 ms for a few seconds.
void answerBox(QMessageBox::StandardButton button, QString* text, int triesLeft = 500) {
    QTimer::singleShot(10, [button, text, triesLeft] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            if (triesLeft > 0) answerBox(button, text, triesLeft - 1);
            return;
        }
        *text = box->text();
        if (QAbstractButton* chosen = box->button(button)) {
            chosen->click();
        } else {
            box->reject();
        }
    });
}

class FileDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureWidgetApplication();
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
};

TEST_F(FileDialogTest, ChosenFilterRenamesTheShownNameAndSetsTheFormat) {
    CVqdFileDialog dialog(nullptr, true, "Save As", dir.path());
    dialog.selectFile("sketch.vqd");
    dialog.show();
    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 4);
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Down);  // the compatibility version keeps ".vqd"
    EXPECT_EQ(dialog.shownName(), "sketch.vqd");
    QTest::keyClick(types, Qt::Key_Down);  // the web page
    EXPECT_EQ(dialog.shownName(), "sketch.htm");
    QTest::keyClick(types, Qt::Key_Up);
    EXPECT_EQ(dialog.shownName(), "sketch.vqd");
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{dir.filePath("sketch.vqd")});
    EXPECT_EQ(dialog.chosenSaveFormat(), kSaveCompatibility);
}

TEST_F(FileDialogTest, OpenCompletesATypedNameFromTheFilter) {
    QFile file(dir.filePath("tri.vq4"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    CVqdFileDialog dialog(nullptr, false, "Open", dir.path());
    dialog.show();
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, "tri");
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{dir.filePath("tri.vq4")});
}

// A chosen name that is a link, or that lies in a folder a link leads to,
// replaces the file the link leads to: the question before the save names
// that file. A link another user planted in a shared folder, to the file or
// to its folder, is refused with a message that names it and where the save
// would have gone, and the dialog stays open for another name.
TEST_F(FileDialogTest, SaveOverALinkNamesTheFileItReplaces) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("real"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("shared"));
    const QString real = dir.filePath("real/doc.vqd");
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_EQ(::symlink("real/doc.vqd", QFile::encodeName(dir.filePath("shown.vqd")).constData()), 0);
    const QString planted = dir.filePath("shared/lesson.vqd");
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(planted).constData()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("shared")).constData(), 01777), 0);
    const QString plantedFolder = dir.filePath("shared/dirlink");
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath("real")).constData(),
                        QFile::encodeName(plantedFolder).constData()),
              0);
    ASSERT_EQ(::symlink("real", QFile::encodeName(dir.filePath("mine")).constData()), 0);
    const bool canPlant = ::geteuid() == 0 && ::lchown(QFile::encodeName(planted).constData(), 4321, 4321) == 0 &&
                          ::lchown(QFile::encodeName(plantedFolder).constData(), 4321, 4321) == 0;
    const QString canonical = QFileInfo(real).canonicalFilePath();

    const struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        QString shown;
        bool accepted;
    } cases[] = {
        {"shown.vqd", QMessageBox::No, shell_texts::kReplaceLinkedFile.arg("shown.vqd", canonical), false},
        {"shown.vqd", QMessageBox::Yes, shell_texts::kReplaceLinkedFile.arg("shown.vqd", canonical), true},
        {"shared/lesson.vqd", QMessageBox::Ok, shell_texts::kLinkNotFollowed.arg(planted, canonical), false},
        {"mine/doc.vqd", QMessageBox::No, shell_texts::kReplaceThroughLinkedFolder.arg("doc.vqd", canonical), false},
        {"mine/doc.vqd", QMessageBox::Yes, shell_texts::kReplaceThroughLinkedFolder.arg("doc.vqd", canonical), true},
        {"shared/dirlink/doc.vqd", QMessageBox::Ok, shell_texts::kLinkNotFollowed.arg(plantedFolder, canonical),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer == QMessageBox::Ok && !canPlant) continue;  // only the superuser can plant one
        CVqdFileDialog dialog(nullptr, true, "Save As", dir.path());
        dialog.selectFile(dir.filePath(c.name));
        dialog.show();
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        QString shown;
        answerBox(c.answer, &shown);
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(shown.toStdString(), c.shown.toStdString());
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.selectedFiles(), QStringList{dir.filePath(c.name)});
        }
    }
    if (!canPlant) GTEST_SKIP() << "only the superuser can give a link to another user";
}

}  // namespace
}  // namespace trellion
