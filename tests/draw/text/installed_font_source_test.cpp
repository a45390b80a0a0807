// The font list of the installed fonts: the well-known faces are listed
// under their own names and drawn by their substitutes, so documents keep
// the names they were written with.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <cstring>

#include "core/styles/font_lookup.h"
#include "draw/text/installed_font_source.h"
#include "draw/port/drawing_pass/port_text_style.h"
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

// The family that draws a font id, as the system resolves it.
QString drawnFamily(int id) {
    MfsTextStyle style{};
    style.font = static_cast<std::int16_t>(id);
    style.size = 20;
    return QFontInfo(textStyleToFont(style)).family();
}

// A face for words: its letters are letters, not the signs of a symbol or
// dingbat face (whose symbol table maps Latin letters too).
bool drawsWords(const QString& family) {
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    return systems.contains(QFontDatabase::Latin) && !systems.contains(QFontDatabase::Symbol);
}

// Where none of its families is installed, a well-known face is drawn by the
// family the system's font matching picks; a source that names no
// substitutes at all still gets sans-serif and serif entries from it. Either
// way the default, sans-serif and serif fonts, and so "Geneva", "Times" and
// unknown faces of older documents, draw words.
TEST_F(InstalledFontSourceTest, WellKnownFacesWithoutTheirFamiliesTakeTheSystemsMatch) {
    const std::vector<FontSubstitute> rows[] = {
        {{u"Tahoma", u"No Such Family"},
         {u"Arial", u"No Such Family"},
         {u"Times New Roman", u"No Such Family", QFont::Serif}},
        {},
    };
    for (const auto& substitutes : rows) {
        SCOPED_TRACE(substitutes.size());
        InstalledFontSource bare(substitutes);
        startFontList(&bare);
        ASSERT_NE(sansFontIndex(), 0);
        ASSERT_NE(serifFontIndex(), 0);
        if (!substitutes.empty()) {
            EXPECT_EQ(fontEntryAt(0)->face, u"Tahoma");
            EXPECT_EQ(fontEntryAt(sansFontIndex())->face, u"Arial");
            EXPECT_EQ(fontEntryAt(serifFontIndex())->face, u"Times New Roman");
        }
        for (const char* name : {"Geneva", "Times", "No Such Face", "Arial", "Times New Roman"}) {
            std::vector<std::uint8_t> record{0, 0};
            record.insert(record.end(), name, name + std::strlen(name));
            record.push_back(0);
            const QString family = drawnFamily(fontIdFromStoredName(record));
            EXPECT_TRUE(drawsWords(family)) << name << ": " << family.toStdString();
        }
        EXPECT_NE(drawnFamily(sansFontIndex() + 1), drawnFamily(serifFontIndex() + 1));
    }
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
