// The font list of the installed fonts: the well-known faces are listed
// under their own names and drawn by their substitutes, so documents keep
// the names they were written with.
#include <gtest/gtest.h>

#include <QFontInfo>

#include "core/font_lookup.h"
#include "draw/text/installed_font_source.h"
#include "draw/port/port_text_style.h"
#include "../draw_test_support.h"

namespace trellion {
namespace {

class InstalledFontSourceTest : public testing::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        startFontList(&source);
    }
    InstalledFontSource source;
};

TEST_F(InstalledFontSourceTest, WellKnownFacesStandForInstalledFamilies) {
    EXPECT_EQ(fontEntryAt(0)->face, u"Tahoma");
    EXPECT_EQ(fontEntryAt(symbolFontIndex())->face, u"Symbol");
    ASSERT_NE(sansFontIndex(), 0);
    ASSERT_NE(serifFontIndex(), 0);
    ASSERT_NE(findFontByFace(u"DejaVu Sans"), 0);

    const int arial = sansFontIndex() + 1;
    MfsTextStyle style{};
    style.font = static_cast<std::int16_t>(arial);
    style.size = 20;
    const QFontInfo drawn(textStyleToFont(style));
    EXPECT_TRUE(drawn.family() == "Liberation Sans" || drawn.family() == "Arimo" ||
                drawn.family() == "DejaVu Sans")
        << drawn.family().toStdString();

    // The name goes back into documents unchanged.
    std::vector<std::uint8_t> record;
    storedNameFromFontId(arial, &record);
    EXPECT_EQ(std::string(record.begin() + 2, record.end() - 1), "Arial");
    EXPECT_EQ(fontIdFromStoredName(record), arial);
}

TEST_F(InstalledFontSourceTest, TheSymbolFaceCoversTheSymbolTable) {
    FontEntry& symbol = fontEntryForId(symbolFontIndex() + 1);
    checkFontGlyphCoverage(symbol);
    EXPECT_TRUE(symbol.fallbackMap.empty());
    FontEntry& sans = fontEntryForId(findFontByFace(u"DejaVu Sans") + 1);
    checkFontGlyphCoverage(sans);
    EXPECT_EQ(sans.fallbackMap.count(u'\u2264'), 0u);
}

}  // namespace
}  // namespace trellion
