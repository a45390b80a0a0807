#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_file_dialog.h"
#include "../shell_test_support.h"

namespace trellion {
namespace {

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

}  // namespace
}  // namespace trellion
