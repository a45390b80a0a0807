// Missing Assumed Objects grows taller for a long message, keeping its
// width, with its buttons below the text; its message names only the
// labelled givens that found no match; New Tool's box shows whether the
// Script View is shown when it opens.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "../dialog_fixture.h"
#include "dialogs/tools/missing_givens_prompt.h"
#include "dialogs/tools/tool_dialogs.h"
#include "interact/tools/script_view_port.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

using ToolDialogsTest = testing::DialogTest;

// Wraps the text in a quoted text item of the markup and parses it into a tree. The text goes in
// unescaped, so callers keep to plain words. The caller owns the tree and releases it with
// freeMfsTree. A failed parse is reported with EXPECT, since ASSERT cannot be used in a function
// that returns a value.
MfsNode* message(const std::u16string& text) {
    MfsNode* tree = nullptr;
    EXPECT_EQ(parseMfsMarkup(nullptr, &tree, u"<T'" + text + u"'>"), 0);
    return tree;
}

TEST_F(ToolDialogsTest, ALongMissingObjectsMessageMakesTheDialogTaller) {
    MfsNode* shortText = message(u"The tool assumes a point labeled A.");
    std::u16string longWords;
    // The sentence is 57 characters with its space, so 40 copies make 2280, far more than the one
    // short sentence it is compared with.
    for (int i = 0; i < 40; ++i) longWords += u"The tool assumes your sketch includes a point labeled A. ";
    MfsNode* longText = message(longWords);
    CMissingGivens small(shortText);
    CMissingGivens large(longText);
    EXPECT_EQ(small.messageText(), QStringLiteral("The tool assumes a point labeled A."));
    EXPECT_EQ(large.width(), small.width());
    // The 50 pixel margin keeps a trivial difference in height from passing as growth.
    EXPECT_GT(large.height(), small.height() + 50);
    QWidget* label = dialogControl(&large, tool_dialog_id::Message);
    auto* proceed = static_cast<QPushButton*>(dialogControl(&large, dialog_id::Ok));
    EXPECT_EQ(proceed->text(), QStringLiteral("Continue"));
    // Both positions are relative to the widget's parent, so the comparison means something only
    // while label and button share one.
    EXPECT_GE(proceed->y(), label->geometry().bottom()) << "the buttons moved below the text";
    EXPECT_LE(proceed->geometry().bottom(), large.height());
    const int growth = large.height() - small.height();
    // The button must move by exactly the added height: if the large dialog is 300 pixels taller,
    // its button sits 300 lower, which leaves the space under the button unchanged.
    EXPECT_EQ(proceed->y() - static_cast<QPushButton*>(dialogControl(&small, dialog_id::Ok))->y(), growth);
    small.show();
    EXPECT_EQ(small.windowTitle(), QStringLiteral("Missing Assumed Objects"));
    small.reject();
    // The trees go while both dialogs are still in scope, so the dialogs' destructors must not
    // read them.
    freeMfsTree(shortText);
    freeMfsTree(longText);
}

// Writes in two passes: the first, without a buffer, returns the length that sizes the string, and
// the second fills it. Both passes need the same tree and options, or the length would not fit the
// text.
std::string plainText(const MfsNode* tree) {
    MfsWriteOptions options;
    std::string text(writeMfsPlainText(tree, nullptr, &options), '\0');
    writeMfsPlainText(tree, text.data(), &options);
    return text;
}

std::u16string markupOf(const MfsNode* tree) {
    std::u16string text(writeMfsMarkup(tree, nullptr, nullptr), u'\0');
    writeMfsMarkup(tree, text.data(), nullptr);
    return text;
}

TEST_F(ToolDialogsTest, TheMissingGivensMessageNamesOnlyUnmatchedLabelledGivens) {
    Sketch* page = newSketch(nullptr);
    Sketch* tool = newSketch(nullptr);
    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* side = nullptr;
    GObj* unlabelled = nullptr;
    {
        // The tool is the current sketch only inside this block, so the givens are built there and
        // not in the page.
        CurrentSketchScope scope(tool);
        a = testing::freePointInSketch(0, 0);
        b = testing::freePointInSketch(10, 0);
        unlabelled = testing::freePointInSketch(20, 0);
        side = testing::constructInSketch(constraint::Segment, {a, b});
        setUserLabel(a, u"A", false);
        setUserLabel(b, u"B", false);
        setUserLabel(side, u"s", false);
    }
    setSketchName(u"Midpoint", tool);
    // The message names labels in this order, and the flags in each case match it by position; the
    // unlabelled point is at index 1.
    const std::vector<const GObj*> givens = {a, unlabelled, b, side};
    struct Case {
        std::vector<bool> matched;
        std::string text;  // empty: no message
    } cases[] = {
        {{false, false, true, true},
         "The “Midpoint” command assumes your sketch includes a point labeled A, but this object is not present in "
         "your sketch.\r\n\r\nPlease construct or define a point with this label before using this command."},
        {{false, false, false, true},
         "The “Midpoint” command assumes your sketch includes 2 points labeled A and B, but these objects are not "
         "present in your sketch.\r\n\r\nPlease construct or define points with these labels before using this command."},
        {{true, false, true, true}, ""},
    };
    CurrentSketchScope scope(page);
    for (const Case& c : cases) {
        std::vector<GObj*> resolution;
        // A null entry means no match was found. A matched given simply stands in as its own
        // match, and the const_cast is there because the resolution holds non-const pointers.
        for (std::size_t i = 0; i < givens.size(); ++i)
            resolution.push_back(c.matched[i] ? const_cast<GObj*>(givens[i]) : nullptr);
        // This local hides the helper function of the same name for the rest of the loop body.
        MfsNode* message = buildMissingGivensMessage(tool, givens, resolution);
        if (c.text.empty()) {
            EXPECT_EQ(message, nullptr) << "an unlabelled given never counts";
            continue;
        }
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(plainText(message), c.text);
        const std::u16string markup = markupOf(message);
        EXPECT_NE(markup.find(u"<SR1G1L81<SS2<T1xA>>>"), std::u16string::npos)
            << "the labels are coloured: " << QString::fromStdU16String(markup).toStdString();
        freeMfsTree(message);
    }
    // A point and a segment: the noun of what they have in common.
    const std::vector<GObj*> none(givens.size(), nullptr);
    // Four givens are unmatched, yet the count is 3 because the unlabelled point is left out. With
    // a segment among them, "points" no longer fits and the wording becomes "geometric objects".
    MfsNode* mixed = buildMissingGivensMessage(tool, givens, none);
    ASSERT_NE(mixed, nullptr);
    EXPECT_NE(plainText(mixed).find("includes 3 geometric objects labeled A, B and s,"), std::string::npos) << plainText(mixed);
    freeMfsTree(mixed);
    // The givens point into the tool, so it is freed only after the last message has been built
    // from them.
    freeSketch(tool);
    freeSketch(page);
}

TEST_F(ToolDialogsTest, NewToolShowsTheNameAndWhetherTheScriptViewIsShown) {
    // Stands in for the Script View and keeps only its visibility. It starts visible, so the
    // dialog's box is expected to open checked.
    struct FakeBar : ScriptViewPort {
        bool visible = true;
        void showToolState(int, const std::u16string&) override {}
        void setTitle(const std::u16string&) override {}
        void refreshRows() override {}
        void scrollToRow(int) override {}
        void show(bool shown) override { visible = shown; }
        bool shown() const override { return visible; }
    } bar;
    // The earlier port is put back at the end, because bar is a local and its address must not
    // stay registered after the test returns.
    ScriptViewPort* before = scriptViewPort();
    setScriptViewPort(&bar);
    CNameDialog dialog(QStringLiteral("Tool #2"));
    dialog.show();
    auto* box = static_cast<QCheckBox*>(dialogControl(&dialog, tool_dialog_id::ShowScriptView));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->text(), QStringLiteral("&Show Script View"));
    EXPECT_EQ(static_cast<QLineEdit*>(dialogControl(&dialog, tool_dialog_id::NameEdit))->text(),
              QStringLiteral("Tool #2"));
    // Clicking unchecks the box, and the port is checked before the dialog closes, so the change
    // cannot come from closing it.
    box->click();
    EXPECT_FALSE(bar.visible) << "the Script View follows the box at once";
    dialog.reject();
    setScriptViewPort(before);
}

}  // namespace
}  // namespace trellion
