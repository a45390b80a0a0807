// Text on the clipboard: the wide form, and the 8-bit form in the text
// encoding's code page, with the plain alternative where the page cannot
// show the text.
#include <QMimeData>

#include "core/encodings/text_encoding.h"
#include "shell/clipboard/clipboard_text.h"
#include "../shell_test_support.h"

namespace trellion {
namespace {

using ClipboardTextTest = testing::ShellTest;

TEST_F(ClipboardTextTest, EightBitFormFallsBackToTheAlternative) {
    struct Case {
        std::string utf8;
        std::optional<std::string> alternative;
        std::uint32_t codePage;
        std::u16string wide;
        std::string eightBit;
    };
    const Case cases[] = {
        // The page shows it: converted.
        {"caf\xC3\xA9", std::nullopt, 1252, u"caf\u00E9", "caf\xE9"},
        {"caf\xC3\xA9", "cafe", 1252, u"caf\u00E9", "caf\xE9"},
        // It does not: the alternative, converted to the page.
        {"\xCF\x80 r\xC2\xB2", "pi r\xC2\xB2", 1252, u"\u03C0 r\u00B2", "pi r\xB2"},
        // The alternative does not fit the page either: converted all the same.
        {"\xCF\x80", "\xCF\x80", 1252, u"\u03C0", "?"},
        // No alternative: the UTF-8 bytes themselves.
        {"\xCF\x80", std::nullopt, 1252, u"\u03C0", "\xCF\x80"},
        // In a UTF-8 page everything shows.
        {"\xCF\x80", "pi", 65001, u"\u03C0", "\xCF\x80"},
        {"", std::nullopt, 1252, u"", ""},
    };
    for (const Case& c : cases) {
        const auto forms = clipboardTextForms({c.utf8, c.alternative}, c.codePage);
        ASSERT_TRUE(forms.has_value()) << c.utf8;
        EXPECT_EQ(forms->wide, c.wide) << c.utf8;
        EXPECT_EQ(forms->eightBit, c.eightBit) << c.utf8;
    }
}

TEST_F(ClipboardTextTest, PutsBothFormsInTheCurrentEncoding) {
    setDefaultTextEncoding(kFallbackTextEncoding);
    QMimeData data;
    ASSERT_TRUE(copyTextToClipboard(data, {"\xE2\x88\xA0" "ABC = 90\xC2\xB0", "Angle ABC = 90\xC2\xB0"}));
    EXPECT_EQ(data.text(), QString::fromUtf8("\xE2\x88\xA0" "ABC = 90\xC2\xB0"));
    EXPECT_EQ(data.data(eightBitTextMimeType(1252)), QByteArray("Angle ABC = 90\xB0"));
    EXPECT_EQ(eightBitTextMimeType(1252), "text/plain;charset=cp1252");
}

}  // namespace
}  // namespace trellion
