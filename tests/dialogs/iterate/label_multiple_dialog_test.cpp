// The Label Multiple Objects dialog on a state of its own with a scripted
// apply callback: a typed label escape expands where it was typed, the
// example and OK follow the typing, one selected object hides the check box,
// and both this dialog and the Iterate dialog keep positions of their own.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "compute/iteration/iterate_setup.h"
#include "../dialog_fixture.h"
#include "dialogs/iterate/iterate_dialog.h"
#include "dialogs/iterate/label_multiple_dialog.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "core/encodings/text_encoding.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "support/fixed_font_source.h"

namespace trellion::testing {
namespace {

// Drives the dialog without a program window: each test fills `state`, builds the dialog on it
// with `apply` and `example`, and acts on the edit, the buttons or the check box. What is typed
// goes into state.firstLabel, `apply` then decides whether OK is enabled, and `example` makes the
// formatted text for the example button. The dialog works on the fixture's own state, so a test
// can read the results there while the dialog is still open.
class LabelMultipleTest : public DialogTest {
  protected:
    // The callback a command would give: OK only with a label that is not blank.
    ApplyCallback apply = [this](void* data) {
        auto* shared = static_cast<LabelMultipleState*>(data);
        ++applied;
        // An empty label and one of spaces only both give npos and turn OK off; for "PQ" the
        // search stops at index 0 and OK stays on.
        shared->okEnabled = shared->firstLabel.find_first_not_of(u' ') != std::u16string::npos;
        return 1;
    };
    // An empty label has no example, hence the null tree. The length passed on is that of the
    // UTF-8 bytes, not of the characters: an alpha counts as two.
    static MfsNode* example(const std::u16string& first) {
        if (first.empty()) return nullptr;
        const QByteArray text = QStringLiteral("Example: %1, …").arg(QString::fromStdU16String(first)).toUtf8();
        return mfsFromPlainText(text.constData(), static_cast<std::size_t>(text.size()), kUtf8TextEncoding);
    }
    // What the example button shows, as plain text.
    static QString shown(CMfsButton* button) {
        const MfsNode* tree = button->text();
        if (tree == nullptr) return {};
        // The first call has no buffer and only gives the length; the second fills the string made
        // to that size.
        std::string out(writeMfsPlainText(tree, nullptr, nullptr), '\0');
        writeMfsPlainText(tree, out.data(), nullptr);
        return QString::fromStdString(out);
    }

    LabelMultipleState state;
    // Counts the calls to `apply`, so a test can tell that typing reached it.
    int applied = 0;
};

TEST_F(LabelMultipleTest, ATypedEscapeExpandsInPlaceAndTheExampleAndOkFollow) {
    state.firstLabel = u"PQ";
    CLabelMultiple dialog(state, apply, example);
    dialog.show();
    QLineEdit* edit = dialog.firstLabelEdit();
    EXPECT_EQ(edit->text(), QStringLiteral("PQ"));
    EXPECT_EQ(shown(dialog.exampleButton()), QStringLiteral("Example: PQ, …"));
    edit->setFocus();
    // Between P and Q. The seven typed characters shrink to one alpha, so the caret ends at 1 + 1
    // = 2.
    edit->setCursorPosition(1);
    QTest::keyClicks(edit, QStringLiteral("{alpha}"));
    EXPECT_EQ(edit->text(), QStringLiteral("P\u03b1Q"));
    EXPECT_EQ(edit->cursorPosition(), 2) << "the caret stays where the escape was typed";
    EXPECT_EQ(state.firstLabel, u"P\u03b1Q");
    EXPECT_EQ(shown(dialog.exampleButton()), QStringLiteral("Example: P\u03b1Q, …"));
    EXPECT_GT(applied, 0);

    auto* ok = static_cast<QPushButton*>(dialogControl(&dialog, dialog_id::Ok));
    EXPECT_TRUE(ok->isEnabled());
    edit->selectAll();
    // The space replaces the whole selected text, leaving a label of one blank with the caret
    // after it.
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_FALSE(ok->isEnabled()) << "a blank label cannot be applied";
    EXPECT_EQ(edit->cursorPosition(), 1);
}

TEST_F(LabelMultipleTest, ALabelTheEditsFontCannotShowOpensAsItsEscape) {
    // The font list is shared by the program, so the installed source is remembered and put back
    // at the end. `lacking` is declared outside the dialog's block and so outlives the dialog.
    FontSource* installed = fontSource();
    FixedFontSource lacking;
    state.firstLabel = u"\u03b1";
    {
        CLabelMultiple dialog(state, apply, example);
        // The face takes the edit's own family name, so the dialog has to exist first. Alpha is
        // the character named as lacking and beta is not, which is why {beta} below still turns
        // into its letter.
        lacking.faces = {{dialog.firstLabelEdit()->font().family().toStdU16String(), 0, kFontTypeTrueType,
                          u"DejaVu Sans", u"\u03b1"}};
        // Comes before show(), as the label's text is expected to suit the font once the dialog is
        // open.
        startFontList(&lacking);
        dialog.show();
        EXPECT_EQ(dialog.firstLabelEdit()->text(), QStringLiteral("{alpha}"));
        // Typing the escape again keeps it readable instead of an empty box.
        dialog.firstLabelEdit()->setFocus();
        // "{alpha}" has seven characters, so 7 is the end of the text.
        dialog.firstLabelEdit()->setCursorPosition(7);
        QTest::keyClicks(dialog.firstLabelEdit(), QStringLiteral("{beta}"));
        EXPECT_EQ(dialog.firstLabelEdit()->text(), QStringLiteral("{alpha}\u03b2"));
    }
    // Has to happen before `lacking` goes out of scope, or the font list would be left with a
    // source that no longer exists.
    startFontList(installed);
}

TEST_F(LabelMultipleTest, TheCheckBoxShowsOnlyForSeveralObjects) {
    struct Case {
        std::int32_t flags;
        bool visible;
        bool enabled;
    };
    const Case cases[] = {
        {kLabelCheckShown | kLabelCheckEnabled, true, true},
        {kLabelCheckShown, true, false},
        {kLabelCheckEnabled, false, false},  // one selected object
    };
    for (const Case& c : cases) {
        state.checkFlags = c.flags;
        // Set again in every round, because the click in the first case clears it.
        state.showLabels = true;
        CLabelMultiple dialog(state, apply, example);
        dialog.show();
        EXPECT_EQ(dialog.showLabelsBox()->isVisible(), c.visible) << c.flags;
        if (!c.visible) continue;
        EXPECT_EQ(dialog.showLabelsBox()->isEnabled(), c.enabled);
        EXPECT_TRUE(dialog.showLabelsBox()->isChecked());
        if (c.enabled) {
            // The state changes with the click itself, without waiting for OK.
            dialog.showLabelsBox()->click();
            EXPECT_FALSE(state.showLabels);
        }
    }
}

TEST_F(LabelMultipleTest, BothDialogsKeepTheirOwnPositions) {
    {
        CLabelMultiple dialog(state, apply, example);
        dialog.show();
        dialog.move(300, 200);
        // The position is kept when the dialog closes, so each dialog is moved first and then
        // rejected.
        dialog.reject();
    }
    IterateSetup setup;
    {
        CIterateDlg dialog(setup, 0);
        dialog.show();
        dialog.move(120, 80);
        dialog.reject();
    }
    EXPECT_EQ(dialogsState().labelMultiplePosition.point, QPoint(300, 200));
    EXPECT_EQ(dialogsState().iteratePosition.point, QPoint(120, 80));
    EXPECT_FALSE(dialogsState().dialogPosition.valid) << "the shared position is left alone";
    // A new dialog object on the same state must open where the earlier one was closed.
    CLabelMultiple again(state, apply, example);
    again.show();
    EXPECT_EQ(again.pos(), QPoint(300, 200));
    again.reject();
}

}  // namespace
}  // namespace trellion::testing
