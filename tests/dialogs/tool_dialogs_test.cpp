// Missing Assumed Objects grows taller for a long message, keeping its
// width, with its buttons below the text; New Tool's box shows whether the
// Script View is shown when it opens.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialog_fixture.h"
#include "dialogs/tool_dialogs.h"
#include "interact/tools/script_view_port.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {
namespace {

using ToolDialogsTest = testing::DialogTest;

// Parses the words as one quoted text element; they must hold no apostrophe, which would end the
// quote early. The caller owns the returned tree and releases it with freeMfsTree.
MfsNode* message(const std::u16string& text) {
    MfsNode* tree = nullptr;
    EXPECT_EQ(parseMfsMarkup(nullptr, &tree, u"<T'" + text + u"'>"), 0);
    return tree;
}

TEST_F(ToolDialogsTest, ALongMissingObjectsMessageMakesTheDialogTaller) {
    MfsNode* shortText = message(u"The tool assumes a point labeled A.");
    std::u16string longWords;
    // Forty copies of a 57-character sentence give 2280 characters, far more than fit on one line
    // at the dialog's fixed width.
    for (int i = 0; i < 40; ++i) longWords += u"The tool assumes your sketch includes a point labeled A. ";
    MfsNode* longText = message(longWords);
    CMissingGivens small(shortText);
    CMissingGivens large(longText);
    EXPECT_EQ(small.messageText(), QStringLiteral("The tool assumes a point labeled A."));
    EXPECT_EQ(large.width(), small.width());
    EXPECT_GT(large.height(), small.height() + 50);
    auto* label = static_cast<QLabel*>(dialogControl(&large, tool_dialog_id::Message));
    auto* proceed = static_cast<QPushButton*>(dialogControl(&large, dialog_id::Ok));
    EXPECT_EQ(proceed->text(), QStringLiteral("Continue"));
    // QRect::bottom() is the last row inside the label, so a button starting on that row still
    // passes.
    EXPECT_GE(proceed->y(), label->geometry().bottom()) << "the buttons moved below the text";
    EXPECT_LE(proceed->geometry().bottom(), large.height());
    const int growth = large.height() - small.height();
    // The button moves down by exactly the height gained, so its distance from the dialog's lower
    // edge stays the same.
    EXPECT_EQ(proceed->y() - static_cast<QPushButton*>(dialogControl(&small, dialog_id::Ok))->y(), growth);
    small.show();
    EXPECT_EQ(small.windowTitle(), QStringLiteral("Missing Assumed Objects"));
    small.reject();
    freeMfsTree(shortText);
    freeMfsTree(longText);
}

TEST_F(ToolDialogsTest, NewToolShowsTheNameAndWhetherTheScriptViewIsShown) {
    struct FakeBar : ScriptViewPort {
        bool visible = true;
        void showToolState(int, const std::u16string&) override {}
        void setTitle(const std::u16string&) override {}
        void refreshRows() override {}
        void scrollToRow(int) override {}
        void show(bool shown) override { visible = shown; }
        bool shown() const override { return visible; }
    } bar;
    ScriptViewPort* before = scriptViewPort();
    // Installed before the dialog is built, because the box takes its first state from the port:
    // `visible` starts true, so the box starts ticked.
    setScriptViewPort(&bar);
    CNameDialog dialog(QStringLiteral("Tool #2"));
    dialog.show();
    auto* box = static_cast<QCheckBox*>(dialogControl(&dialog, tool_dialog_id::ShowScriptView));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->text(), QStringLiteral("&Show Script View"));
    EXPECT_EQ(static_cast<QLineEdit*>(dialogControl(&dialog, tool_dialog_id::NameEdit))->text(),
              QStringLiteral("Tool #2"));
    // The click unticks the box, which calls show(false) on the port with no OK pressed.
    box->click();
    EXPECT_FALSE(bar.visible) << "the Script View follows the box at once";
    dialog.reject();
    // The port is shared by the whole program and `bar` is a local, so the earlier one must be put
    // back before `bar` goes out of scope.
    setScriptViewPort(before);
}

}  // namespace
}  // namespace trellion
