// The font list: its order, entry 0, the well-known faces, lookups by face
// and by stored name, the symbol fallback maps, the recent fonts and the
// Font menu, all from a fixed face list.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/styles/font_lookup.h"
#include "draw/text/font_list.h"
#include "draw/text/font_menu.h"
#include "draw/text/font_state.h"
#include "draw/text/missing_glyphs.h"
#include "draw/text/recent_fonts.h"
#include "draw/text/stored_text_style.h"
#include "../draw_test_support.h"
#include "support/fixed_font_source.h"

namespace trellion {
namespace {

using testing::FixedFace;
using testing::FixedFontSource;

class FontListTest : public testing::DrawTest {
  protected:
    void build(std::vector<FixedFace> faces) {
        source.faces = std::move(faces);
        startFontList(&source);
    }
    // The entry is dereferenced unchecked, so the index must be a listed one, from 0 to
    // fontListCount() - 1.
    std::u16string face(int index) { return fontEntryAt(index)->face; }

    FixedFontSource source;
};

TEST_F(FontListTest, EntryZeroIsTheUserInterfaceFaceWhateverTheOrder) {
    // Tahoma takes entry 0 wherever it comes in the source's order, and System takes it where
    // there is no Tahoma. With neither, the first face the source names gets it, not the first in
    // sorted order: Verdana, though Arial sorts ahead of it.
    struct Case {
        std::vector<std::u16string> faces;
        std::u16string entryZero;
    } cases[] = {
        {{u"Arial", u"Tahoma", u"System"}, u"Tahoma"},
        {{u"Tahoma", u"System", u"Arial"}, u"Tahoma"},
        {{u"System", u"Tahoma"}, u"Tahoma"},
        {{u"Arial", u"System", u"Verdana"}, u"System"},
        {{u"Verdana", u"Arial"}, u"Verdana"},  // the first face while entry 0 is empty
    };
    for (const Case& c : cases) {
        std::vector<FixedFace> faces;
        for (const auto& name : c.faces) {
            faces.push_back({name});
        }
        build(faces);
        EXPECT_EQ(face(0), c.entryZero);
        // Entry 0 is a copy: the face keeps its place among the sorted ones,
        // and the default font is that place.
        EXPECT_EQ(face(defaultFontIndex()), c.entryZero);
        // One more than the faces, for the copy in entry 0.
        EXPECT_EQ(fontListCount(), static_cast<int>(c.faces.size()) + 1);
    }
}

TEST_F(FontListTest, FacesAreSortedByCodeUnitAndListedOnce) {
    // Beta and Gamma come twice, with the raster and TrueType versions in opposite orders, and the
    // family text tells which one was kept. The second Zeta differs in its character set alone and
    // adds no entry.
    build({{u"alpha"},
           {u"Zeta"},
           {u"Beta", 0, kFontTypeRaster, u"raster"},
           {u"Beta", kSymbolCharSet, kFontTypeTrueType, u"true type"},
           {u"Gamma", 0, kFontTypeTrueType, u"true type"},
           {u"Gamma", kSymbolCharSet, kFontTypeRaster, u"raster"},
           {u"Zeta", 255}});
    // Four different faces and entry 0.
    ASSERT_EQ(fontListCount(), 5);
    EXPECT_EQ(face(1), u"Beta");
    EXPECT_EQ(face(2), u"Gamma");
    EXPECT_EQ(face(3), u"Zeta");
    EXPECT_EQ(face(4), u"alpha");  // lower case after upper case
    // A TrueType face replaces a raster one, never the other way round.
    EXPECT_EQ(fontEntryAt(1)->family, u"true type");
    EXPECT_EQ(fontEntryAt(2)->family, u"true type");
}

TEST_F(FontListTest, WellKnownFacesAndLookupsByFace) {
    // Set ahead of the build; both shell dialog names looked up below then lead to this face.
    source.shellDialogSubstitute = u"Tahoma";
    build({{u"Arial"}, {u"Symbol", kSymbolCharSet}, {u"Tahoma"}, {u"Times New Roman"}});
    EXPECT_EQ(face(symbolFontIndex()), u"Symbol");
    EXPECT_EQ(face(sansFontIndex()), u"Arial");
    EXPECT_EQ(face(serifFontIndex()), u"Times New Roman");
    EXPECT_EQ(findFontByFace(u"MS Shell Dlg 2"), findFontByFace(u"Tahoma"));
    EXPECT_EQ(findFontByFace(u"MS Shell Dlg"), findFontByFace(u"Tahoma"));
    EXPECT_EQ(findFontByFace(u"tIMES new ROMAN"), serifFontIndex());
    // A face that is not listed gives 0, which is also the index of a real entry, so the result
    // alone does not tell a miss from a match.
    EXPECT_EQ(findFontByFace(u"Helvetica"), 0);
    // The names are tried from left to right, without regard to case: Helvetica is not listed, so
    // arial decides and Tahoma is not reached.
    EXPECT_EQ(findFirstAvailableFont(u"Helvetica|arial|Tahoma"), sansFontIndex());
    EXPECT_EQ(defaultDialogFontFace(), u"Arial");
    EXPECT_EQ(uiFontFace(), u"Tahoma");
    // Changed after the build and seen at once: the interface face is asked of the source on each
    // call, not remembered from the build.
    source.messageBox = u"Noto Sans";
    EXPECT_EQ(uiFontFace(), u"Noto Sans");

    build({{u"Verdana"}});
    // Verdana is listed at 1 and copied to 0, and the symbol index is 1 although no symbol face
    // exists. Without Arial the dialog face is a fixed name that the list does not hold.
    EXPECT_EQ(symbolFontIndex(), 1);
    EXPECT_EQ(defaultDialogFontFace(), u"MS Sans Serif");
}

// A stored font record: 16-bit flags, then the UTF-8 name.
std::vector<std::uint8_t> storedRecord(std::string_view name, bool terminated = true) {
    // The two flag bytes stay zero and the name starts at byte 2, so a terminated "Arial" takes 2
    // + 5 + 1 = 8 bytes.
    std::vector<std::uint8_t> record(2 + name.size(), 0);
    std::copy(name.begin(), name.end(), record.begin() + 2);
    if (terminated) {
        record.push_back(0);
    }
    return record;
}

// Returns an id, which is the list index plus one; that is why the expected values add 1 to the
// index functions. An empty record gives a buffer of length zero.
int idFromExactBuffer(const std::vector<std::uint8_t>& record) {
    // A buffer of the record's own length, so a read past it is caught.
    auto exact = std::make_unique<std::uint8_t[]>(record.size());
    std::copy(record.begin(), record.end(), exact.get());
    return fontIdFromStoredName({exact.get(), record.size()});
}

// Where "Arial" and "Times New Roman" are not listed, the sans-serif and
// serif entries are the faces the system draws them with, so "Geneva" and
// "Times" of older documents get those, never the face that happens to be
// entry 0 (here a dingbat face).
TEST_F(FontListTest, MissingWellKnownFacesTakeTheSystemsStandIns) {
    const std::vector<FixedFace> faces{
        {u"D050000L"}, {u"Nimbus Roman"}, {u"Nimbus Sans"}, {u"Signs", kSymbolCharSet}};
    source.standIns = {{u"Arial", u"nimbus sans"}, {u"Times New Roman", u"Nimbus Roman"}};
    build(faces);
    ASSERT_EQ(face(0), u"D050000L");
    EXPECT_EQ(face(sansFontIndex()), u"Nimbus Sans");
    EXPECT_EQ(face(serifFontIndex()), u"Nimbus Roman");
    EXPECT_EQ(idFromExactBuffer(storedRecord("Geneva")), sansFontIndex() + 1);
    EXPECT_EQ(idFromExactBuffer(storedRecord("Times")), serifFontIndex() + 1);

    // A stand-in the list lacks, or a symbol face, stands in for nothing.
    source.standIns = {{u"Arial", u"Helvetica"}, {u"Times New Roman", u"Signs"}};
    build(faces);
    EXPECT_EQ(sansFontIndex(), 0);
    EXPECT_EQ(serifFontIndex(), 0);

    // A listed face is its own entry whatever the system would draw.
    source.standIns = {{u"Arial", u"Nimbus Sans"}, {u"Times New Roman", u"Nimbus Roman"}};
    build({{u"Arial"}, {u"Nimbus Roman"}, {u"Nimbus Sans"}, {u"Times New Roman"}});
    EXPECT_EQ(face(sansFontIndex()), u"Arial");
    EXPECT_EQ(face(serifFontIndex()), u"Times New Roman");
}

TEST_F(FontListTest, StoredNamesMapToIdsAndBack) {
    build({{u"Arial"}, {u"Tahoma"}, {u"Times New Roman"}, {u"Ünicode Face"}});
    const int arial = sansFontIndex() + 1;
    struct Case {
        // Id 1 is entry 0, and also the answer for whatever finds no face: unknown names, broken
        // UTF-8, and records too short to hold a name. Tahoma gets 1 as well, although its sorted
        // place is index 2 and would give 3, because the copy in entry 0 is met first.
        std::vector<std::uint8_t> record;
        int id;
    } cases[] = {
        {storedRecord("arial"), arial},
        {storedRecord("Arial", false), arial},  // the name ends with the record
        {storedRecord("Tahoma"), 1},            // entry 0 is searched first
        {storedRecord("\xC3\x9C"
                      "nicode Face"),
         findFontByFace(u"Ünicode Face") + 1},
        {storedRecord("Geneva"), arial},
        {storedRecord("Times"), serifFontIndex() + 1},
        {storedRecord("Wingdings"), 1},
        {storedRecord("Ari\xC3"), 1},  // broken UTF-8
        {storedRecord("\xFF\xFE"), 1},
        {{}, 1},
        {{0}, 1},
        {{0, 0}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idFromExactBuffer(c.record), c.id);
    }

    std::vector<std::uint8_t> record;
    // The result is not the length of the record: it is the name with its terminator, 6 bytes,
    // plus 4, while the vector receives 8 bytes, the 2 flag bytes and those 6.
    EXPECT_EQ(storedNameFromFontId(arial, &record), 6 + 4);
    EXPECT_EQ(record, storedRecord("Arial"));
    EXPECT_EQ(idFromExactBuffer(record), arial);
    // Valid ids run from 1 to fontListCount(), here 5. Those on either side give 0 and write
    // nothing to the record.
    for (const int outside : {0, -1, -32768, fontListCount() + 1}) {
        record.clear();
        EXPECT_EQ(storedNameFromFontId(outside, &record), 0) << outside;
        EXPECT_TRUE(record.empty());
    }
    // With no vector to fill, the size is still returned. The last face is the one with the
    // umlaut, since its first letter sorts after the plain capitals.
    EXPECT_EQ(storedNameFromFontId(fontListCount(), nullptr), 14 + 4);  // "Ü" is two bytes
}

TEST_F(FontListTest, FallbackMapsHoldTheSymbolCharactersAFaceLacks) {
    // The last text of each face lists the characters it lacks; a face without one lacks none.
    build({{u"Plain", 0, kFontTypeTrueType, u"DejaVu Sans", u"\u2264\u03B1"},
           {u"Complete"},
           {u"Old", 0, kFontTypeRaster, u"DejaVu Sans", u"\u2264"}});
    FontEntry& plain = fontEntryForId(findFontByFace(u"Plain") + 1);
    checkFontGlyphCoverage(plain);
    // Maps a lacking character to its code in the symbol face, where 163 is the less-or-equal sign
    // and 97 the alpha.
    EXPECT_EQ(plain.fallbackMap,
              (std::map<char16_t, std::uint8_t>{{u'\u2264', 163}, {u'\u03B1', 97}}));
    // Zero marks an escape character the face lacks; one it has is stored as itself.
    EXPECT_EQ(plain.escapeCoverage.at(u'\u03B1'), 0);
    EXPECT_EQ(plain.escapeCoverage.at(u'\u03B2'), u'\u03B2');

    FontEntry& complete = fontEntryForId(findFontByFace(u"Complete") + 1);
    checkFontGlyphCoverage(complete);
    // Both maps stay empty for a face that lacks nothing, so an absent key there does not mean a
    // missing glyph.
    EXPECT_TRUE(complete.fallbackMap.empty());
    EXPECT_TRUE(complete.escapeCoverage.empty());

    // A raster face takes every character above 255 from the symbol face.
    FontEntry& old = fontEntryForId(findFontByFace(u"Old") + 1);
    checkFontGlyphCoverage(old);
    // The source reports just one character as lacking, yet the dash and the arrow are mapped too.
    // The degree sign is 176, below the limit, and stays with the face.
    EXPECT_EQ(old.fallbackMap.at(u'\u2013'), 45);
    EXPECT_EQ(old.fallbackMap.count(u'\u00B0'), 0u);
    EXPECT_EQ(old.fallbackMap.at(u'\u2192'), 174);
}

TEST_F(FontListTest, EscapeTableComesFromTheResources) {
    build({{u"Tahoma"}});
    const auto& escapes = escapeTable();
    EXPECT_EQ(escapes.size(), 46u);  // "{<}" and "{angle}" stand for one character
    // The table is keyed by character, so one spelling has to win where two share a character; for
    // the angle sign it is this one.
    EXPECT_EQ(escapes.at(u'\u2220'), u"{angle}");
    EXPECT_EQ(escapes.at(u'\u03B1'), u"{alpha}");
    EXPECT_EQ(escapes.at(u'\u00B3'), u"{^3}");
}

TEST_F(FontListTest, CharactersAFaceLacksAreShownAsTheirEscapes) {
    build({{u"Plain", 0, kFontTypeTrueType, u"DejaVu Sans", u"\u03B1"}, {u"Complete"}});
    struct Case {
        std::u16string face;
        std::u16string text;
        std::u16string shown;
    };
    // The last case shows the limit on length: 254 letters and the 7 of "{alpha}" would make 261,
    // and the text is cut at 255, leaving just the brace.
    const Case cases[] = {
        {u"Plain", u"P\u03B1\u03B2", u"P{alpha}\u03B2"},  // only the missing escape character
        {u"plain", u"\u03B1", u"{alpha}"},                   // faces compare without case
        {u"Complete", u"P\u03B1", u"P\u03B1"},
        {u"Unlisted", u"P\u03B1", u"P\u03B1"},               // nothing known of its glyphs
        {u"Plain", std::u16string(254, u'x') + u"\u03B1", std::u16string(254, u'x') + u"{"},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        substituteMissingGlyphs(text, c.face);
        EXPECT_EQ(text, c.shown) << std::string(c.face.begin(), c.face.end());
    }
}

// Keeps the items in memory in place of a real menu, so tests can read back texts, commands and
// positions. Inserting trusts the position it is given, while setItem throws on one that is out of
// range and leaves the disabled and separator marks as they were.
class RecordingFontMenu final : public FontMenu {
  public:
    struct Item {
        std::u16string text;
        int command = 0;
        bool disabled = false;
        bool separator = false;
    };
    std::vector<Item> items;

    int itemCount() override { return static_cast<int>(items.size()); }
    void appendItem(std::u16string_view text, int command) override {
        items.push_back({std::u16string(text), command});
    }
    void insertItem(int position, std::u16string_view text, int command, bool disabled,
                    bool separator) override {
        items.insert(items.begin() + position,
                     {std::u16string(text), command, disabled, separator});
    }
    void setItem(int position, std::u16string_view text, int command) override {
        items.at(static_cast<std::size_t>(position)).text = text;
        items.at(static_cast<std::size_t>(position)).command = command;
    }
};

TEST_F(FontListTest, TwelveHundredFacesGiveAThousandMenuItems) {
    std::vector<FixedFace> faces;
    for (int i = 0; i < 1200; ++i) {
        // One letter and two digits, so that code-unit order equals the order of creation: i = 345
        // gives "Face D45".
        faces.push_back({u"Face " + std::u16string(1, static_cast<char16_t>(u'A' + i / 100)) +
                         std::u16string(1, static_cast<char16_t>(u'0' + i / 10 % 10)) +
                         std::u16string(1, static_cast<char16_t>(u'0' + i % 10))});
    }
    build(faces);
    RecordingFontMenu menu;
    menu.appendItem(u"Plain", 1);
    appendFontMenuItems(&menu, nullptr, 0);
    // The item that was there and a thousand fonts; the remaining 200 faces get no item. A command
    // is 32899 plus the list index, from 32900 for index 1 to 33899 for index 1000, and entry 0 is
    // not offered.
    ASSERT_EQ(menu.items.size(), 1001u);
    EXPECT_EQ(menu.items[1].command, 32900);
    EXPECT_EQ(menu.items[1].text, face(1));
    EXPECT_EQ(menu.items[1000].command, 33899);
    EXPECT_EQ(menu.items[1000].text, face(1000));
}

TEST_F(FontListTest, RecentFontsEvictTheLeastRecentAndListInFontOrder) {
    build({{u"A"}, {u"B"}, {u"C"}, {u"D"}, {u"E"}, {u"F"}, {u"G"}, {u"Tahoma"}});
    RecordingFontMenu menu;
    menu.appendItem(u"Bold", 7);
    // The menu is remembered from this call: the rebuilds below take no argument and still change
    // it, so it must stay alive until the last of them.
    appendFontMenuItems(&menu, nullptr, 0);
    rebuildRecentFontsMenu();
    EXPECT_EQ(menu.items.size(), 9u);  // nothing while no font was used

    MfsTextStyle style{};
    // Uses F, B, D, A, C and E in turn, which fills the six places. The style receives the id, one
    // above the index.
    for (const int index : {6, 2, 4, 1, 3, 5}) {
        ASSERT_TRUE(applyFontMenuCommand(32899 + index, &style));
        EXPECT_EQ(style.font, index + 1);
    }
    EXPECT_EQ(recentFontCount(), 6);
    applyFontMenuCommand(32899 + 6, &style);  // refreshes F only
    EXPECT_EQ(recentFontCount(), 6);
    // Once F is refreshed, B is the oldest. G takes its place, and the list read back is in font
    // order, not in order of use.
    applyFontMenuCommand(32899 + 7, &style);  // evicts B, the least recent
    ASSERT_EQ(recentFontCount(), 6);
    std::u16string order;
    for (int k = 0; k < recentFontCount(); ++k) {
        order += recentFontAt(k)->face.data();
    }
    EXPECT_EQ(order, u"ACDEFG");
    EXPECT_EQ(recentFontAt(6), nullptr);
    EXPECT_EQ(recentFontAt(-1), nullptr);

    rebuildRecentFontsMenu();
    // The eight new items are the heading, six fonts and the separator. They go in after "Bold",
    // so the font items that began at 1 now begin at 9.
    ASSERT_EQ(menu.items.size(), 9u + 8u);
    EXPECT_EQ(menu.items[1].text, u"Recent Fonts");
    EXPECT_TRUE(menu.items[1].disabled);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(menu.items[static_cast<std::size_t>(2 + k)].text,
                  std::u16string(1, order[static_cast<std::size_t>(k)]));
        EXPECT_EQ(menu.items[static_cast<std::size_t>(2 + k)].command,
                  32899 + findFontByFace(std::u16string(1, order[static_cast<std::size_t>(k)])));
    }
    EXPECT_TRUE(menu.items[8].separator);
    EXPECT_EQ(menu.items[9].text, u"A");  // the font items follow
    // Index 0 has no command of its own and is refused. The next one works out to index 10, where
    // the last entry is 8.
    EXPECT_FALSE(applyFontMenuCommand(32899, &style));
    EXPECT_FALSE(applyFontMenuCommand(32900 + fontListCount(), &style));
}

TEST_F(FontListTest, CallbacksHearOfNewRecentFontsUntilTheyAreDone) {
    build({{u"A"}, {u"B"}, {u"Tahoma"}});
    struct Heard {
        std::vector<int> indexes;
        RegisteredCallback* node = nullptr;
    } heard;
    // The listener reads its own node through the context, so the node has to be stored before the
    // first font is touched.
    heard.node = newRegisteredCallback(&heard, [](const RecentFonts*, void* context, int index) {
        auto* h = static_cast<Heard*>(context);
        h->indexes.push_back(index);
        h->node->done = index == 2;
    });
    // The listener marks itself done on hearing index 2, so the third new font is not reported to
    // it.
    touchRecentFont(1, 1, u"A");
    touchRecentFont(1, 1, u"A");  // only refreshed: nobody is told
    touchRecentFont(2, 2, u"B");
    touchRecentFont(3, 3, u"Tahoma");
    EXPECT_EQ(heard.indexes, (std::vector<int>{1, 2}));

    // The shut-down tells each live listener 0 once and empties the list.
    RegisteredCallback* done = newRegisteredCallback(&heard, [](const RecentFonts*, void* context, int) {
        static_cast<Heard*>(context)->indexes.push_back(-1);
    });
    // Marked done before the shut-down, so its -1 must not turn up; the listener after it is still
    // live and hears the single 0.
    done->done = true;
    heard.node = newRegisteredCallback(&heard, [](const RecentFonts*, void* context, int index) {
        static_cast<Heard*>(context)->indexes.push_back(index);
    });
    freeRegisteredCallbacks();
    EXPECT_EQ(heard.indexes, (std::vector<int>{1, 2, 0}));
    EXPECT_TRUE(fontState().recent.callbacks.empty());
}

TEST_F(FontListTest, StoredTextStylesKeepSizeFacesAndTheFont) {
    // The stored form holds flag bits and a size, nothing more. Packing turns the 2s of the third
    // and fifth fields into the bold and underline bits. Expanding writes 2 for a set flag and 1
    // for a clear one, resets the later fields, and leaves the first, the font 7, as it was.
    MfsTextStyle style{7, 30, 2, 0, 2, 4, 2, 90, 91, 92, 1};
    StoredTextStyle stored;
    packStoredTextStyle(&stored, style);
    EXPECT_EQ(stored.bits, kStoredBold | kStoredUnderline);
    EXPECT_EQ(stored.size, 30);
    expandStoredTextStyle(&style, {kStoredItalic, 14});
    EXPECT_EQ(style, (MfsTextStyle{7, 14, 1, 2, 1, 1, 1, 1, 1, 1, 0}));
}

}  // namespace
}  // namespace trellion
