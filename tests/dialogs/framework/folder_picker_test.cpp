// The folder picker driven as a person would: Qt's folder dialog, a folder
// clicked in its list, the check box, Choose and Cancel.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "../dialog_fixture.h"
#include "dialogs/framework/folder_picker.h"

namespace trellion {
namespace {

using FolderPickerTest = testing::DialogTest;

// Runs `act` on the picker once it is up, then the picker itself.
int pickWith(FolderRequest& request, const std::function<void(QFileDialog*)>& act) {
    bool acted = false;
    // Set up before the picker starts, because runFolderPicker blocks until the dialog closes. The
    // action therefore has to choose, cancel or reject, and the flag catches a picker that
    // returned without ever being seen.
    testing::closeWhen(
        qApp, [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                acted = true;
                act(dialog);
            }
        });
    const int chosen = runFolderPicker(request);
    EXPECT_TRUE(acted);
    return chosen;
}

// Looked up by its standard role, since the request replaces the label: the button reads "Choose"
// but is still the button box's Open button.
QPushButton* chooseButton(QFileDialog* dialog) {
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
}

// Qt's file dialog holds several item views, among them a list and a detail view. The one wanted
// is on screen and shows the file system model.
QAbstractItemView* shownList(QFileDialog* dialog) {
    for (auto* view : dialog->findChildren<QAbstractItemView*>())
        if (view->isVisible() && qobject_cast<QFileSystemModel*>(view->model()) != nullptr) return view;
    return nullptr;
}

void clickFolderInList(QFileDialog* dialog, const QString& folder) {
    QAbstractItemView* view = shownList(dialog);
    ASSERT_NE(view, nullptr);
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    QModelIndex index;
    // QFileSystemModel reads folders in the background, so the entry may have no index or no place
    // on screen at first. A click before both are there would miss it.
    testing::spinEventLoopUntil([&] {
        index = model->index(folder);
        return index.isValid() && !view->visualRect(index).isEmpty();
    });
    ASSERT_TRUE(index.isValid());
    // visualRect() is in the viewport's coordinates, so the click goes to the viewport and not to
    // the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

FolderRequest requestIn(const QString& folder, bool withCheckBox) {
    FolderRequest request;
    request.title = QStringLiteral("Choose Tool Folder");
    request.okLabel = QStringLiteral("Choose");
    // Without this text the picker gets no check box at all, which the test with the missing start
    // folder relies on.
    if (withCheckBox) request.checkBoxText = QStringLiteral("Create Example Tools document in chosen Tool Folder");
    EXPECT_TRUE(setFolderRequestText(request, folder));
    return request;
}

TEST_F(FolderPickerTest, ASelectedSubfolderWinsAndTheCheckBoxComesBack) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("shown/chosen"));
    const QString shown = root.filePath("shown");
    FolderRequest request = requestIn(shown, true);
    const int chosen = pickWith(request, [&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Choose Tool Folder");
        EXPECT_EQ(chooseButton(dialog)->text(), "Choose");
        // The temporary folder may be reached through a symbolic link, so both paths are resolved
        // before they are compared.
        EXPECT_EQ(QFileInfo(dialog->directory().path()).canonicalFilePath(), QFileInfo(shown).canonicalFilePath());
        auto* box = dialog->findChild<QCheckBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        // The click goes near the left edge, on the indicator. A check box reacts only over its
        // indicator and label, so the middle of a wide one could miss.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        // A single click selects the subfolder while the dialog still shows its parent, so the
        // result tells whether the selection or the shown folder is taken.
        clickFolderInList(dialog, QDir(shown).filePath("chosen"));
        QTest::mouseClick(chooseButton(dialog), Qt::LeftButton);
    });
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(QFileInfo(folderRequestText(request)).canonicalFilePath(),
              QFileInfo(root.filePath("shown/chosen")).canonicalFilePath());
    EXPECT_TRUE(request.checked);
}

TEST_F(FolderPickerTest, CancelLeavesTheRequestAsItWas) {
    QTemporaryDir root;
    FolderRequest request = requestIn(root.path(), true);
    const int chosen = pickWith(request, [](QFileDialog* dialog) {
        auto* box = dialog->findChild<QCheckBox*>();
        // The box is checked before cancelling, so a request that stays unchecked shows that
        // nothing is written back unless the folder is chosen.
        box->setChecked(true);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(folderRequestText(request), root.path());
    EXPECT_FALSE(request.checked);
}

TEST_F(FolderPickerTest, AMissingStartFolderOpensInTheDefaultPlace) {
    QTemporaryDir root;
    const QString missing = root.filePath("not/there");
    FolderRequest request = requestIn(missing, false);
    const int chosen = pickWith(request, [&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->findChild<QCheckBox*>(), nullptr);
        EXPECT_TRUE(dialog->directory().exists());
        EXPECT_FALSE(dialog->directory().path().startsWith(missing));
        dialog->reject();
    });
    EXPECT_EQ(chosen, 0);
    // The dialog opened elsewhere, but rejecting it must leave the missing path in the request
    // instead of the folder that was shown.
    EXPECT_EQ(folderRequestText(request), missing);
}

// A folder whose UTF-8 path takes the whole buffer but its terminator.
TEST_F(FolderPickerTest, AFolderOfTheFullUtf8LengthComesAndGoes) {
    QTemporaryDir root;
    QString path = QFileInfo(root.path()).canonicalFilePath();
    // Each letter is one QChar but two bytes in UTF-8, so a limit counted in characters would be
    // noticed.
    const QString twoByteName(100, QChar(0x00E9));  // 200 bytes
    // Each round adds 201 bytes and stops while at least two are left for the last slash and one
    // "x". With the path 3 bytes short of the buffer size, the line after the loop adds exactly
    // one "x"; at most it adds 201, which keeps the name within the usual limit of 255 bytes.
    while (path.toUtf8().size() + 1 + 200 <= static_cast<int>(kFolderRequestBytes) - 1 - 2)
        path += '/' + twoByteName;
    path += '/' + QString(static_cast<int>(kFolderRequestBytes) - 1 - path.toUtf8().size() - 1, 'x');
    ASSERT_EQ(path.toUtf8().size(), static_cast<int>(kFolderRequestBytes) - 1);
    ASSERT_TRUE(QDir().mkpath(path));

    FolderRequest request = requestIn(path, false);
    const int chosen = pickWith(request, [&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->directory().path(), path);
        QTest::mouseClick(chooseButton(dialog), Qt::LeftButton);
    });
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(folderRequestText(request), path);
    EXPECT_EQ(request.folder[kFolderRequestBytes - 1], '\0');

    FolderRequest tooLong;
    // One byte more leaves no room for the terminator, so the text is refused as a whole and not
    // cut short, and the folder stays empty.
    EXPECT_FALSE(setFolderRequestText(tooLong, path + "y"));
    EXPECT_EQ(tooLong.folder[0], '\0');
}

}  // namespace
}  // namespace trellion
