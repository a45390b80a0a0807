// The text services of dialog controls: mnemonics of typed keys, label
// escapes expanded while typing with the caret where the user expects it,
// and the font size field.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "../dialog_fixture.h"
#include "dialogs/framework/data_exchange.h"
#include "dialogs/framework/dialog_template.h"
#include "dialogs/framework/dialog_text_services.h"

namespace trellion {
namespace {

using TextServicesTest = testing::DialogTest;

TEST_F(TextServicesTest, MnemonicsOfTypedKeys) {
    QWidget dialog;
    buildDialogTemplate(&dialog, {.caption = {}, .size = {}, .controls = {
        {.id = 1, .kind = ControlKind::CheckBox, .text = "Fi&nal", .bounds = {}},
        {.id = 2, .kind = ControlKind::CheckBox, .text = "Last&", .bounds = {}},
    }});
    const auto key = [](const QString& text, Qt::KeyboardModifiers modifiers = {}) {
        return QKeyEvent(QEvent::KeyPress, 0, modifiers, text);
    };
    EXPECT_TRUE(isMnemonicKey(&dialog, key("n"), 1));
    EXPECT_TRUE(isMnemonicKey(&dialog, key("N"), 1));
    EXPECT_FALSE(isMnemonicKey(&dialog, key("n", Qt::AltModifier), 1));
    EXPECT_FALSE(isMnemonicKey(&dialog, key("f"), 1));
    EXPECT_FALSE(isMnemonicKey(&dialog, key("&"), 2));  // a final "&" is no mnemonic
    EXPECT_FALSE(isMnemonicKey(&dialog, key("n"), 3));
}

TEST_F(TextServicesTest, LabelEscapesExpandAsTheUserTypes) {
    QLineEdit edit;
    struct Case {
        const char* text;
        int caret;
        const char16_t* expanded;
        int caretAfter;
    };
    const Case cases[] = {
        {"a{alpha}b", 8, u"a\u03b1b", 2},   // just closed: by the change of length
        {"x{{alpha}", 2, u"x{\u03b1", 1},  // just opened: one before
        {"{alpha} b", 3, u"\u03b1 b", 3},   // elsewhere: at the end
        {"{nothing}", 9, u"{nothing}", 9},  // nothing known: unchanged
    };
    for (const Case& c : cases) {
        edit.setText(c.text);
        edit.setCursorPosition(c.caret);
        expandLabelEscapesInEdit(&edit);
        EXPECT_EQ(edit.text().toStdU16String(), c.expanded) << c.text;
        EXPECT_EQ(edit.cursorPosition(), c.caretAfter) << c.text;
    }
}

TEST_F(TextServicesTest, AFontSizeThatIsNoNumberStopsTheExchange) {
    QWidget dialog;
    buildDialogTemplate(&dialog, {.caption = {}, .size = {}, .controls = {
        {.id = 1122, .kind = ControlKind::Edit, .text = "12", .bounds = {}},
    }});
    float size = 0;
    EXPECT_TRUE(readFontSizeField(nullptr, &dialog, &size));
    EXPECT_EQ(size, 12.0f);
    qobject_cast<QLineEdit*>(dialogControl(&dialog, 1122))->setText("12a");
    EXPECT_FALSE(readFontSizeField(nullptr, &dialog, &size));
    EXPECT_TRUE(alerts->questions.empty());
    DataExchange exchange{.save = true};
    EXPECT_FALSE(readFontSizeField(&exchange, &dialog, &size));
    EXPECT_TRUE(exchange.failed);
    ASSERT_EQ(alerts->questions.size(), 1u);
    EXPECT_EQ(alerts->questions[0].message, u"You must enter a valid number.");
}

}  // namespace
}  // namespace trellion
