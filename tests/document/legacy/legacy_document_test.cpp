// Documents of the older formats, from the byte fixtures that
// scripts/make-legacy-fixtures writes from the formats' layouts: opened through
// the document reader, then mutated field by field.
#include <QFontDatabase>
#include <QFontInfo>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "actions/buttons/button_data.h"
#include "actions/entries/animation_entry.h"
#include "compute/calculations/expression_object.h"
#include "compute/sampling/sampler_data.h"
#include "compute/tables/table_data.h"
#include "document/legacy/legacy_bytes.h"
#include "document/legacy/legacy_codes.h"
#include "../document_fixture.h"
#include "mathtext/labels/object_labels.h"
#include "support/fake_metrics_port.h"
#include "draw/port/color_utilities.h"
#include "document/legacy/legacy_buttons.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "model/constraints/constraint.h"
#include "model/geometry/packed_real.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/kinds/kind_data.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/objects/object_kind.h"
#include "model/objects/object_label.h"
#include "draw/text/font_list.h"
#include "draw/text/installed_font_source.h"
#include "../picture_export_fixture.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/text_object_callbacks.h"

namespace trellion::testing {
namespace {

// Offsets in le_sketch.vqd: the signature and header, then per object its
// 116-byte record, its kind data and its parents.
constexpr std::size_t kLeHeader = 4;
constexpr std::size_t kLeObject1 = kLeHeader + 322;      // point A: record + 12
constexpr std::size_t kLeObject2 = kLeObject1 + 128;     // point B
constexpr std::size_t kLeObject3 = kLeObject2 + 128;     // segment AB: record + 30 + 4
constexpr std::size_t kLeObject4 = kLeObject3 + 150;     // circle: record + 20 + 4
constexpr std::size_t kLeObject5 = kLeObject4 + 140;     // midpoint: record + 12 + 2
constexpr std::size_t kLeTrailer = kLeObject5 + 130;
// In the big-endian file: the count, 356 header bytes, 136-byte records.
constexpr std::size_t kBeHeader = 4;
// In le_measures.vqd: two points, the distance AB, then the calculations
// "seven" (no parents), "sum" (AB × 5 + 2.5) and "twice" (AB + AB + seven).
constexpr std::size_t kMeasureData = 116;  // after its record: head, texts, flag
constexpr std::size_t kDistance = kLeHeader + 322 + 2 * 128;
constexpr std::size_t kSeven = kDistance + 116 + 7 + 6 + 1 + 1 + 4;
constexpr std::size_t kSum = kSeven + 116 + 7 + 6 + 1 + 1 + 5 + 2 + 2;
constexpr std::size_t kSumTokenCount = kSum + kMeasureData + 7 + 4 + 1 + 1 + 5;
// In le_buttons.vqd: A, B, the segment AB, C and D on it, then the animation
// button "Go" (C and D) and the button "Show A".
constexpr std::size_t kGo = kLeHeader + 322 + 2 * 128 + 150 + 2 * 130;
constexpr std::size_t kGoHead = kGo + 116 + 4;
constexpr std::size_t kGoEntries = kGoHead + 10;  // 16 bytes per point
// Then the segment CA, its midpoint M and the locus of M.
constexpr std::size_t kLocus = kGo + 166 + 132 + 150 + 130;
// Last, the move button "C to D": its record, block length, header, parents.
constexpr std::size_t kMoveParents = kLocus + 128 + 116 + 4 + 10;
// In le_coords.vqd: the origin O and its unit point, the system on them, its
// two axes, a circle, an intersection on the horizontal axis, P, P's
// coordinates, a calculation of P's abscissa and ordinate, a table of it,
// the segment PO and its intersection with the circle.
constexpr std::size_t kCoordsSystem = kLeHeader + 322 + 128 + 130;
constexpr std::size_t kCoordsCalculation = kCoordsSystem + 136 + 2 * 148 + 140 + 132 + 128 + 131;
constexpr std::size_t kCoordsCalculationParents = kCoordsCalculation + 116 + 32;
// P's coordinates, just before: its record, 11 bytes of data, parents P and the system.
constexpr std::size_t kCoordsCoordinatesParents = kCoordsCalculation - 131 + 116 + 11;
constexpr std::size_t kCoordsTable = kCoordsCalculation + 150;
// Last, the point plotted at fixed values on the system: its parent index.
constexpr std::size_t kCoordsPlottedParent = kCoordsTable + 2 * 150 + 132 + 128;

std::string fixture(const char* name) {
    const char* source = std::getenv("TRELLION_SOURCE_DIR");
    EXPECT_NE(source, nullptr);
    std::ifstream in(std::string(source != nullptr ? source : ".") + "/tests/document/legacy/" + name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void putU16(std::string& bytes, std::size_t at, std::uint16_t v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>(v >> 8);
}
void putU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    putU16(bytes, at, static_cast<std::uint16_t>(v & 0xFFFF));
    putU16(bytes, at + 2, static_cast<std::uint16_t>(v >> 16));
}

class LegacyDocumentTest : public DocumentTest {
  protected:
    // The page's objects as "constraint" per object, in construction order.
    static std::vector<ConstraintId> constructions(const Sketch* page) {
        std::vector<ConstraintId> out;
        for (GObj* obj = page->firstObject; obj != nullptr; obj = obj->next) {
            out.push_back(obj->constraint);
        }
        return out;
    }
    static GObj* objectAt(const Sketch* page, int n) {
        GObj* obj = page->firstObject;
        while (obj != nullptr && n-- > 0) {
            obj = obj->next;
        }
        return obj;
    }
    // The constructions of the page the bytes open as, after checking the
    // code; none when the code leaves no document.
    std::vector<ConstraintId> constructionsOpened(const std::string& bytes, VqdErrTag expected) {
        VqdErrTag code = -1;
        DocumentRecord* document = opened(bytes, &code);
        EXPECT_EQ(code, expected);
        EXPECT_EQ(document == nullptr, expected >= 20);
        return document == nullptr || document->pages.empty() ? std::vector<ConstraintId>{}
                                                               : constructions(document->pages[0]);
    }
    Sketch* openedPage(const std::string& bytes, VqdErrTag* code) {
        bool asCopy = false;
        DocumentRecord* document = opened(bytes, code, &asCopy);
        if (document == nullptr) {
            return nullptr;
        }
        EXPECT_TRUE(asCopy);
        EXPECT_EQ(document->pages.size(), 1u);
        return document->pages.empty() ? nullptr : document->pages[0];
    }
};

namespace c = constraint;
using V = std::vector<ConstraintId>;

// Slot `index` of an image's extra data (0 past its end).
double extraValue(ListRef extra, int index) {
    int count = 0;
    const ListItem* items = listItems(extra, &count);
    return items != nullptr && index < count
               ? std::bit_cast<double>(static_cast<std::uint64_t>(items[index]))
               : 0;
}

std::vector<GObj*> parentsOf(GObj* obj) {
    std::vector<GObj*> out;
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        out.push_back(parent);
    }
    return out;
}

TEST_F(LegacyDocumentTest, BothFlavoursOpenAsOnePage) {
    VqdErrTag code = -1;
    Sketch* le = openedPage(fixture("le_sketch.vqd"), &code);
    ASSERT_NE(le, nullptr);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(constructions(le), (V{c::Free, c::Free, c::Segment, c::CircleFromTwoPoints, c::Midpoint}));
    // Stored from 10 to 510; the circle reaches left of 10, so the window
    // moves left, keeping its width.
    EXPECT_EQ(le->window.right - le->window.left, 500);
    EXPECT_LT(le->window.left, 10);
    EXPECT_EQ(le->prefs.angleUnit, kDegrees);
    EXPECT_EQ(le->prefs.lengthUnit, kCentimetres);
    EXPECT_EQ(le->prefs.precision, (std::array<std::int32_t, 3>{3, 1, 2}));
    EXPECT_EQ(le->prefs.componentColors[kBackgroundColor], 0xFFFFFFu);
    GObj* a = objectAt(le, 0);
    EXPECT_EQ(labelText(a->label), u"A");
    EXPECT_EQ(a->label.showLabel, 1);
    EXPECT_EQ(a->color, legacyColor(5));
    EXPECT_EQ(a->labelStyle.size, 16);  // 12 × 4 ÷ 3
    // The segment's stored parents are reversed; the midpoint lies between them.
    GObj* segment = objectAt(le, 2);
    {
        CurrentSketchScope scope(le);
        EXPECT_EQ(*listPointers<GObj>(segment->parents).begin(), objectAt(le, 1));
    }
    EXPECT_EQ(segment->label.labelParam, 0.5);
    EXPECT_EQ(segment->lineWidth, 1);
    EXPECT_EQ(segment->linePattern, 1);
    EXPECT_EQ(objectAt(le, 3)->color, 0u);  // index 40: black
    EXPECT_DOUBLE_EQ(pointData(objectAt(le, 4)).location.x, 150);
    EXPECT_DOUBLE_EQ(pointData(objectAt(le, 4)).location.y, 125);

    Sketch* be = openedPage(fixture("be_sketch.vqd"), &code);
    ASSERT_NE(be, nullptr);
    EXPECT_EQ(code, 1);
    // Line type 1 makes the segment a ray; a parent index of 0xFFFF is passed over.
    EXPECT_EQ(constructions(be), (V{c::Free, c::Free, c::Ray, c::CircleFromTwoPoints, c::Free}));
    EXPECT_EQ(be->window.right - be->window.left, 608);  // 656 - 16 - 32
    EXPECT_EQ(be->window.bottom - be->window.top, 384);
    // The stored window begins at (50, 30), right of and below part of the
    // circle: the page opens with the figure's top-left edge in view.
    EXPECT_LT(be->window.left, 50);
    EXPECT_LT(be->window.top, 30);
    for (GObj* obj = be->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->kind == kind::Straight) continue;  // the ray reaches the edge
        SCOPED_TRACE(obj->constraint);
        EXPECT_GE(gobjBoundsBox(obj).left, be->window.left);
        EXPECT_GE(gobjBoundsBox(obj).top, be->window.top);
    }
    EXPECT_EQ(be->prefs.angleUnit, kRadians);
    EXPECT_EQ(be->prefs.lengthUnit, kPixels);
    EXPECT_EQ(be->prefs.precision, (std::array<std::int32_t, 3>{1, 2, 4}));
    EXPECT_EQ(labelText(objectAt(be, 0)->label), u"P");
    EXPECT_DOUBLE_EQ(pointData(objectAt(be, 1)).location.x, 160);
    EXPECT_EQ(objectAt(be, 0)->labelStyle.size, 10);  // taken as stored
}

struct Mutation {
    const char* what;
    const char* file;
    std::size_t at;
    int width;  // 1, 2 or 4 bytes, little-endian; 0 cuts the file there
    std::uint32_t value;
    VqdErrTag code;
    V objects;  // empty with a code of 20 or more: no document
};

TEST_F(LegacyDocumentTest, MutatedFilesGiveTheirCodes) {
    const Mutation cases[] = {
        {"header size 324", "le", kLeHeader + 8, 2, 324, 39, {}},
        {"object count 16384", "le", kLeHeader, 4, 16384, 39, {}},
        {"version 13", "le", kLeHeader + 4, 2, 13, 39, {}},
        {"big-endian version 9", "be", kBeHeader + 1, 1, 9, 42, {}},
        {"big-endian version 13", "be", kBeHeader + 1, 1, 13, 39, {}},
        {"end marker after three", "le", kLeObject4 + 28, 1, 255, 1,
         {c::Free, c::Free, c::Segment}},
        // A line has no midpoint: its template wants a segment.
        {"line type 0", "le", kLeObject3 + 116 + 29, 1, 0, 12,
         {c::Free, c::Free, c::Line, c::CircleFromTwoPoints}},
        {"a trailer that starts with the end", "le", kLeTrailer, 2, 0, 1,
         {c::Free, c::Free, c::Segment, c::CircleFromTwoPoints, c::Midpoint}},
        {"no trailer", "le", kLeTrailer, 0, 0, 1,
         {c::Free, c::Free, c::Segment, c::CircleFromTwoPoints, c::Midpoint}},
        {"a parent beyond the table", "le", kLeObject3 + 116 + 30, 2, 9, 40, {}},
        // The midpoint of a ray: its template wants a segment.
        {"a midpoint of a ray", "le", kLeObject3 + 116 + 29, 1, 1, 12,
         {c::Free, c::Free, c::Ray, c::CircleFromTwoPoints}},
        // A point constructed as a segment without parents; what needs it goes too.
        {"a parentless segment", "le", kLeObject2 + 30, 1, 2, 12, {c::Free}},
        {"a kind beyond 15 stops the read", "le", kLeObject2 + 28, 1, 16, 12, {c::Free}},
        {"a cut object", "le", kLeObject3 + 60, 0, 0, 40, {}},
    };
    for (const Mutation& m : cases) {
        SCOPED_TRACE(m.what);
        std::string bytes = fixture(m.file[0] == 'l' ? "le_sketch.vqd" : "be_sketch.vqd");
        if (m.width == 0) {
            bytes.resize(m.at);
        } else if (m.width == 1) {
            bytes[m.at] = static_cast<char>(m.value);
        } else if (m.width == 2) {
            putU16(bytes, m.at, static_cast<std::uint16_t>(m.value));
        } else {
            putU32(bytes, m.at, m.value);
        }
        ::testing::internal::CaptureStderr();
        VqdErrTag code = -1;
        bool asCopy = false;
        DocumentRecord* document = opened(bytes, &code, &asCopy);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, m.code);
        if (m.code >= 20) {
            EXPECT_EQ(document, nullptr);
            continue;
        }
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(constructions(document->pages[0]), m.objects);
        if (std::strcmp(m.what, "a midpoint of a ray") == 0) {
            EXPECT_EQ(errors,
                      "Constrained GObj (constraint=1) mismatches parent genera template. Template "
                      "expected 14, found 13, in (1-based) parent position 1.\n");
        }
    }
}

// Objects of kinds this reader does not convert are passed over by their data
// length: kind code 6 with 12 bytes of data after its record.
TEST_F(LegacyDocumentTest, UnreadKindsAreSkippedByTheirLength) {
    struct Case {
        std::uint32_t dataLength;
        std::uint16_t parentCount;
        VqdErrTag code;
        V objects;
    };
    const Case cases[] = {
        {116 + 12, 0, 12, {c::Free}},  // B and all that needs it are left out
        {100, 0, 40, {}},               // shorter than a record
        {117, 5, 40, {}},               // a skip that would go backwards
        {1u << 30, 0, 40, {}},          // a skip past the end
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dataLength);
        std::string bytes = fixture("le_sketch.vqd");
        bytes[kLeObject2 + 28] = 6;
        putU32(bytes, kLeObject2 + 2, k.dataLength);
        putU16(bytes, kLeObject2 + 16, k.parentCount);
        VqdErrTag code = -1;
        DocumentRecord* document = opened(bytes, &code);
        EXPECT_EQ(code, k.code);
        if (k.code < 20) {
            ASSERT_NE(document, nullptr);
            EXPECT_EQ(constructions(document->pages[0]), k.objects);
        } else {
            EXPECT_EQ(document, nullptr);
        }
    }
}

// Every cut and every flipped byte of both fixtures gives a code; a code of
// 20 or more leaves no document.
TEST_F(LegacyDocumentTest, CutAndFlippedFilesNeverOpenDamaged) {
    for (const char* name :
         {"le_sketch.vqd", "be_sketch.vqd", "le_measures.vqd", "le_buttons.vqd", "le_coords.vqd",
          "be_coords.vqd", "le_fixed.vqd"}) {
        const std::string whole = fixture(name);
        for (std::size_t at = 0; at < whole.size(); ++at) {
            SCOPED_TRACE(::testing::Message() << name << " at " << at);
            std::string flipped = whole;
            flipped[at] = static_cast<char>(~flipped[at]);
            for (const std::string& bytes : {whole.substr(0, at), flipped}) {
                ::testing::internal::CaptureStderr();
                VqdErrTag code = -1;
                DocumentRecord* document = opened(bytes, &code);
                ::testing::internal::GetCapturedStderr();
                EXPECT_GE(code, 0);
                EXPECT_EQ(document == nullptr, code >= 20);
            }
        }
    }
}

TEST_F(LegacyDocumentTest, HeaderUnitsAndTextEncodingFollowTheFlavour) {
    const std::int32_t angles[3] = {kDegrees, kSignedDegrees, kRadians};
    const std::int32_t lengths[3] = {kInches, kCentimetres, kPixels};
    for (int old = 0; old < 3; ++old) {
        std::string bytes = fixture("le_sketch.vqd");
        bytes[kLeHeader + 318] = static_cast<char>(old);
        bytes[kLeHeader + 319] = static_cast<char>(old);
        VqdErrTag code = -1;
        Sketch* page = openedPage(bytes, &code);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->prefs.angleUnit, angles[old]);
        EXPECT_EQ(page->prefs.lengthUnit, lengths[old]);
    }
    // Byte 0xE9 of a label: Windows-1252 in the little-endian flavour, Mac
    // Roman in the big-endian one.
    std::string le = fixture("le_sketch.vqd");
    le[kLeObject1 + 41] = '\xE9';
    std::string be = fixture("be_sketch.vqd");
    be[kBeHeader + 356 + 59] = '\xE9';
    VqdErrTag code = -1;
    Sketch* lePage = openedPage(le, &code);
    Sketch* bePage = openedPage(be, &code);
    ASSERT_TRUE(lePage != nullptr && bePage != nullptr);
    EXPECT_EQ(labelText(objectAt(lePage, 0)->label), u"\u00e9");
    EXPECT_EQ(labelText(objectAt(bePage, 0)->label), u"\u00c8");
}

TEST_F(LegacyDocumentTest, APointOfColourZeroIsWhiteUnlessTraced) {
    for (const int trace : {0, 1}) {
        std::string bytes = fixture("le_sketch.vqd");
        bytes[kLeObject1 + 29] = 0;
        bytes[kLeObject1 + 32] = static_cast<char>(trace);
        VqdErrTag code = -1;
        Sketch* page = openedPage(bytes, &code);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(objectAt(page, 0)->color, trace == 0 ? 0xFFFFFFu : 0u);
        EXPECT_EQ(objectAt(page, 0)->traced, trace);
    }
}

TEST_F(LegacyDocumentTest, MeasurementsAndCalculations) {
    VqdErrTag code = -1;
    Sketch* page = openedPage(fixture("le_measures.vqd"), &code);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(code, 1);
    // A calculation without parents is a plain value.
    EXPECT_EQ(constructions(page), (V{c::Free, c::Free, c::MeasurementDistance, c::Free,
                                      c::Calculation, c::Calculation, c::Free}));
    GObj* distance = objectAt(page, 2);
    EXPECT_EQ(labelText(distance->label), u"AB");  // the caption without " = "
    double value = 0;
    EXPECT_TRUE(valueObjectValue(objectAt(page, 3), &value));
    EXPECT_EQ(value, 7);
    const auto tokensOf = [](GObj* obj) {
        const CalcTokens& row = expressionData(obj).tokens;
        return std::vector<ExprToken>(row.tokens, row.tokens + row.count);
    };
    EXPECT_EQ(tokensOf(objectAt(page, 4)),
              (std::vector<ExprToken>{0x6000, kOpMultiply, 5, kOpAdd, 2, kTokenDecimalPoint, 5}));
    // The distance named twice is one parent; "seven" moves down to parent 1.
    GObj* twice = objectAt(page, 5);
    EXPECT_EQ(tokensOf(twice), (std::vector<ExprToken>{0x6000, kOpAdd, 0x6000, kOpAdd, 0x6001}));
    CurrentSketchScope scope(page);
    std::vector<GObj*> parents;
    for (GObj* parent : listPointers<GObj>(twice->parents)) {
        parents.push_back(parent);
    }
    EXPECT_EQ(parents, (std::vector<GObj*>{distance, objectAt(page, 3)}));
}

// A text of each flavour: its plain text in the flavour's encoding, its style
// and its box, whose width it wraps to.
TEST_F(LegacyDocumentTest, TextsKeepTheirTextStyleAndBox) {
    const struct {
        const char* file;
        int at;
        std::vector<std::string> lines;
        std::int16_t size;
        std::int16_t bold;
        Point16 origin;
    } cases[] = {
        {"le_measures.vqd", 6, {"Hello", "World"}, 16, 2, {10, 20}},
        {"be_sketch.vqd", 4, {"Caf\xc3\xa9"}, 14, 1, {300, 200}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        VqdErrTag code = -1;
        Sketch* page = openedPage(fixture(k.file), &code);
        ASSERT_NE(page, nullptr);
        GObj* text = objectAt(page, k.at);
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->kind, kind::Text);
        const MfsNode* tree = textData(text).tree;
        std::string plain(writeMfsPlainText(tree, nullptr, nullptr), '\0');
        writeMfsPlainText(tree, plain.data(), nullptr);
        std::size_t from = 0;
        for (const std::string& line : k.lines) {
            const std::size_t found = plain.find(line, from);
            EXPECT_NE(found, std::string::npos) << plain;
            from = found == std::string::npos ? from : found + line.size();
        }
        EXPECT_EQ(textData(text).textStyle.size, k.size);
        EXPECT_EQ(textData(text).textStyle.bold, k.bold);
        EXPECT_EQ(textWrapWidth(text), 100);
        EXPECT_EQ(text->screenBox.left, k.origin.x);
        EXPECT_EQ(text->screenBox.top, k.origin.y);
    }
}

TEST_F(LegacyDocumentTest, MeasurementDataGivesItsCodes) {
    const std::string whole = fixture("le_measures.vqd");
    const V all = {c::Free, c::Free, c::MeasurementDistance, c::Free, c::Calculation,
                   c::Calculation, c::Free};
    // A supplement block after the flag byte is passed over with the warning 4.
    std::string supplement = whole;
    const std::size_t flagAt = kDistance + kMeasureData + 7 + 6 + 1;
    supplement[flagAt] = 2;
    supplement.insert(flagAt + 1, "xy");
    struct Case {
        const char* what;
        std::string bytes;
        VqdErrTag code;
        V objects;
    };
    std::string tooMany = whole;
    putU16(tooMany, kSumTokenCount, 41);
    std::string unknownToken = whole;
    putU16(unknownToken, kSumTokenCount + 2, static_cast<std::uint16_t>(-50));
    std::string noSystem = whole;  // the abscissa of the distance's first point
    putU16(noSystem, kSumTokenCount + 2, static_cast<std::uint16_t>(-301));
    putU16(noSystem, kSumTokenCount + 4, static_cast<std::uint16_t>(-100));
    std::string parentlessDistance = whole;
    putU16(parentlessDistance, kDistance + 16, 0);
    parentlessDistance.erase(kSeven - 4, 4);
    const Case cases[] = {
        {"a supplement", supplement, 4, all},
        {"41 tokens", tooMany, 40, {}},
        {"a coordinate token without a coordinate system", noSystem, 40, {}},
        {"a token of no equivalent", unknownToken, 12,
         {c::Free, c::Free, c::MeasurementDistance, c::Free, c::Calculation, c::Free}},
        // What needs the measurement left out goes too.
        {"a parentless distance", parentlessDistance, 12, {c::Free, c::Free, c::Free, c::Free}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(constructionsOpened(k.bytes, k.code), k.objects);
    }
}

TEST_F(LegacyDocumentTest, AnAnimationButtonBecomesAPresentationOfAnimateButtons) {
    VqdErrTag code = -1;
    Sketch* page = openedPage(fixture("le_buttons.vqd"), &code);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(constructions(page),
              (V{c::Free, c::Free, c::Segment, c::PointOnPath, c::PointOnPath, c::ActionButton,
                 c::ActionButton, c::ActionButton, c::ActionButton, c::Segment, c::Midpoint,
                 c::GeomLocus, c::ActionButton}));
    CurrentSketchScope scope(page);
    // C and D keep their stored places on the segment.
    EXPECT_NEAR(pointData(objectAt(page, 3)).location.x, 150, 1e-9);
    EXPECT_NEAR(pointData(objectAt(page, 4)).location.x, 250, 1e-9);
    GObj* animateC = objectAt(page, 5);
    GObj* animateD = objectAt(page, 6);
    GObj* go = objectAt(page, 7);
    GObj* show = objectAt(page, 8);
    EXPECT_EQ(buttonData(animateC).buttonType, button_type::Animate);
    EXPECT_EQ(parentsOf(animateC), (std::vector<GObj*>{objectAt(page, 3)}));
    EXPECT_EQ(parentsOf(animateD), (std::vector<GObj*>{objectAt(page, 4)}));
    const AnimationEntry slow = animationEntryAt(animateC->constructionData, 0);
    const AnimationEntry fastest = animationEntryAt(animateD->constructionData, 0);
    EXPECT_EQ(slow.speed, encodePackedReal(1.0));
    EXPECT_EQ(entryDirection(slow), kEntryForward);
    EXPECT_EQ(fastest.speed, encodePackedReal(400.0));
    EXPECT_EQ(entryDirection(fastest), kEntryBackAndForth);
    EXPECT_EQ(buttonData(go).buttonType, button_type::Presentation);
    EXPECT_EQ(parentsOf(go), (std::vector<GObj*>{animateC, animateD}));
    EXPECT_EQ(labelText(go->label), u"Go");
    EXPECT_EQ(buttonData(show).buttonType, button_type::Show);
    EXPECT_EQ(parentsOf(show), (std::vector<GObj*>{objectAt(page, 0)}));
    EXPECT_EQ(labelText(show->label), u"Show A");
    EXPECT_EQ(buttonData(show).x, 20);
    EXPECT_EQ(buttonData(show).y, 30);
    GObj* move = objectAt(page, 12);
    EXPECT_EQ(buttonData(move).buttonType, button_type::Move);
    EXPECT_EQ(parentsOf(move), (std::vector<GObj*>{objectAt(page, 3), objectAt(page, 4)}));
    EXPECT_EQ(buttonData(move).buttonFlags, 2);  // fast
    EXPECT_EQ(buttonData(move).buttonParam & kMoveToPressPlace, 0);
    EXPECT_EQ(labelText(move->label), u"C to D");
}

// A point animated along a path it does not lie on follows a hidden runner
// on the path: an instant Move keeps it on the runner's hidden image, and an
// Animate button runs the runner.
TEST_F(LegacyDocumentTest, APointOffItsPathFollowsARunner) {
    std::string bytes = fixture("le_buttons.vqd");
    putU32(bytes, kGoEntries, 1);  // the first animated point is A, on no path
    VqdErrTag code = -1;
    Sketch* page = openedPage(bytes, &code);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(constructions(page),
              (V{c::Free, c::Free, c::Segment, c::PointOnPath, c::PointOnPath, c::PointOnPath,
                 c::TranslateFixXFixY, c::ActionButton, c::ActionButton, c::ActionButton,
                 c::ActionButton, c::ActionButton, c::Segment, c::Midpoint, c::GeomLocus,
                 c::ActionButton}));
    CurrentSketchScope scope(page);
    GObj* a = objectAt(page, 0);
    GObj* segment = objectAt(page, 2);
    GObj* runner = objectAt(page, 5);
    GObj* image = objectAt(page, 6);
    GObj* move = objectAt(page, 7);
    GObj* animate = objectAt(page, 8);
    EXPECT_EQ(runner->hidden, kHiddenByUser);
    EXPECT_EQ(image->hidden, kHiddenByUser);
    EXPECT_EQ(parentsOf(runner), (std::vector<GObj*>{segment}));
    EXPECT_EQ(parentsOf(image), (std::vector<GObj*>{runner}));
    // A lies at the segment's end: the runner starts there.
    EXPECT_NEAR(pointData(runner).location.x, pointData(a).location.x, 1e-6);
    EXPECT_NEAR(pointData(runner).location.y, pointData(a).location.y, 1e-6);
    EXPECT_EQ(buttonData(move).buttonType, button_type::Move);
    EXPECT_EQ(parentsOf(move), (std::vector<GObj*>{a, image}));
    EXPECT_EQ(buttonData(move).buttonFlags, kMoveInstant);
    EXPECT_EQ(buttonData(move).buttonParam & kMoveToPressPlace, 0);  // it follows
    EXPECT_EQ(buttonData(animate).buttonType, button_type::Animate);
    EXPECT_EQ(parentsOf(animate), (std::vector<GObj*>{runner}));
    EXPECT_EQ(animationEntryAt(animate->constructionData, 0).speed, encodePackedReal(1.0));
    EXPECT_EQ(parentsOf(objectAt(page, 10)), (std::vector<GObj*>{move, animate, objectAt(page, 9)}));
}

TEST_F(LegacyDocumentTest, ButtonDataGivesItsCodes) {
    const std::string whole = fixture("le_buttons.vqd");
    const V points = {c::Free, c::Free, c::Segment, c::PointOnPath, c::PointOnPath};
    std::string typeFive = whole;
    typeFive[kGoHead] = 5;
    std::string cutBlock = whole;  // a block shorter than its entries
    putU32(cutBlock, kGo + 116, 20);
    std::string moveWithoutDestination = whole;
    putU16(moveWithoutDestination, kMoveParents + 2, 0xFFFF);
    const struct {
        const char* what;
        const std::string& bytes;
        VqdErrTag code;
        std::size_t objects;
    } cases[] = {
        {"button type 5", typeFive, 12, points.size() + 5},
        {"a move without its destination", moveWithoutDestination, 12, points.size() + 7},
        {"a block shorter than its entries", cutBlock, 40, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(constructionsOpened(k.bytes, k.code).size(), k.objects);
    }
    EXPECT_EQ(legacyAnimationSpeed(1), encodePackedReal(3.0));
    EXPECT_EQ(legacyAnimationSpeed(2), encodePackedReal(5.0));
    EXPECT_EQ(legacyAnimationSpeed(9), encodePackedReal(3.0));
    EXPECT_TRUE(legacyMotion(0, 2).once);
    EXPECT_EQ(legacyMoveSpeed(3), 3);
    EXPECT_EQ(legacyMoveSpeed(4), 1);
}

// An old sampler is the locus of its second parent as its last runs along
// its first; its stored count gives the samples.
TEST_F(LegacyDocumentTest, SamplersBecomeLoci) {
    const struct {
        const char* what;
        std::uint32_t field;
        std::uint16_t parentCount;
        VqdErrTag code;
        std::int32_t samples;
    } cases[] = {
        {"40 to 99 with the top byte set", 0x01000000u | 50, 3, 1, 300},
        {"99 with the top byte set", 0xFF000000u | 99, 3, 1, 300},
        {"a count of 120", 0x01000000u | 120, 3, 1, 120},
        {"a count of 50", 50, 3, 1, 50},
        {"two parents", 50, 2, 40, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::string bytes = fixture("le_buttons.vqd");
        putU32(bytes, kLocus + 116, k.field);
        putU16(bytes, kLocus + 16, k.parentCount);
        VqdErrTag code = -1;
        DocumentRecord* document = opened(bytes, &code);
        EXPECT_EQ(code, k.code);
        if (k.code >= 20) {
            EXPECT_EQ(document, nullptr);
            continue;
        }
        ASSERT_NE(document, nullptr);
        Sketch* page = document->pages[0];
        GObj* locus = objectAt(page, 11);
        ASSERT_NE(locus, nullptr);
        EXPECT_EQ(locus->constraint, c::GeomLocus);
        EXPECT_EQ(samplerData(locus).settings.sampleCount, k.samples);
        EXPECT_EQ(samplerData(locus).settings.drawAsPoints, 0);
        CurrentSketchScope scope(page);
        EXPECT_EQ(*listPointers<GObj>(locus->parents).begin(), objectAt(page, 10));  // M traced
    }
}

// A coordinate system is fitted anew on its stored origin and unit point; the
// old axis records stand for its axes, intersections on them swap, the
// coordinate tokens measure on it, and tables keep their stored entries.
TEST_F(LegacyDocumentTest, CoordinateSystemsAxesAndTables) {
    FakeMetricsPort port;  // labels are measured as they are placed
    port.install();
    VqdErrTag code = -1;
    Sketch* page = openedPage(fixture("le_coords.vqd"), &code);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(constructions(page),
              (V{c::Free, c::HorizontalUnitPoint, c::AxisInternalDist, c::UnitPointInternalSquare,
                 c::AxisInternalDist, c::CoordSys, c::CircleFromTwoPoints, c::Intersection2,
                 c::Free, c::MeasurementRectCoordinates, c::MeasurementAbscissa,
                 c::MeasurementOrdinate, c::Calculation, c::UserTabulation, c::Segment,
                 c::Intersection1, c::PlotFixedXFixedY}));
    CurrentSketchScope scope(page);
    GObj* origin = objectAt(page, 0);
    EXPECT_EQ(origin->genus, genus::OriginPoint);
    // The unit point lies one centimetre (the document's unit) right of the origin.
    EXPECT_NEAR(pointData(objectAt(page, 1)).location.x - pointData(origin).location.x,
                100 / 2.54, 1e-9);
    GObj* system = objectAt(page, 5);
    GObj* xAxis = nullptr;
    GObj* yAxis = nullptr;
    getCoordinateAxes(system, &xAxis, &yAxis);
    EXPECT_EQ(xAxis, objectAt(page, 2));
    EXPECT_EQ(yAxis, objectAt(page, 4));
    EXPECT_EQ(xAxis->hidden, kShown);
    EXPECT_EQ(yAxis->hidden, kHiddenByUser);
    EXPECT_DOUBLE_EQ(xAxis->label.labelParam, 0.7);  // (0.6 - 0.5) × 2 + 0.5
    EXPECT_DOUBLE_EQ(yAxis->label.labelParam, 0.9);  // (0.3 - 0.5) × -2 + 0.5
    EXPECT_EQ(page->snapToGrid, 1);
    // The origin's label centre was stored 4 right and 6 up of it.
    measureObjectLabel(origin, false);
    EXPECT_GT(origin->labelBox.width, 0);
    EXPECT_EQ(origin->label.labelOffsetX,
              std::clamp(4 - origin->labelBox.width / 2, -origin->labelBox.width - 8, 8));
    EXPECT_EQ(origin->label.labelOffsetY,
              std::clamp(-6 - origin->labelBox.height / 2, -origin->labelBox.height - 5, 5));
    // x + y of P through hidden measurements of P on the system.
    GObj* calculation = objectAt(page, 12);
    const CalcTokens& row = expressionData(calculation).tokens;
    EXPECT_EQ(std::vector<ExprToken>(row.tokens, row.tokens + row.count),
              (std::vector<ExprToken>{0x6000, kOpAdd, 0x6001}));
    std::vector<GObj*> parents;
    for (GObj* parent : listPointers<GObj>(calculation->parents)) {
        parents.push_back(parent);
    }
    // The coordinates themselves are no longer named by a token.
    EXPECT_EQ(parents, (std::vector<GObj*>{objectAt(page, 10), objectAt(page, 11)}));
    for (GObj* measured : {objectAt(page, 10), objectAt(page, 11)}) {
        EXPECT_EQ(measured->hidden, kHiddenByUser);
        EXPECT_EQ(listPointer<GObj>(measured->parents, 0), objectAt(page, 8));
        EXPECT_EQ(listPointer<GObj>(measured->parents, 1), system);
    }
    GObj* table = objectAt(page, 13);
    EXPECT_EQ(tableData(table).columnCount, 2);
    EXPECT_EQ(tableData(table).rowCount, 4);  // two entries after the two rows above them
    EXPECT_EQ(table->screenBox.left, 20);
    EXPECT_EQ(table->screenBox.top, 300);
    // Plotted at (2, 3) units, a unit being a centimetre, y up the screen.
    const DPoint plotted = pointData(objectAt(page, 16)).location;
    EXPECT_NEAR(plotted.x - pointData(origin).location.x, 2 * 100 / 2.54, 1e-9);
    EXPECT_NEAR(plotted.y - pointData(origin).location.y, -3 * 100 / 2.54, 1e-9);
}

// The same in the big-endian flavour, whose units here are radians and
// pixels, and whose table fields are all big-endian.
TEST_F(LegacyDocumentTest, BigEndianCoordinateSystemsAndTables) {
    VqdErrTag code = -1;
    Sketch* page = openedPage(fixture("be_coords.vqd"), &code);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(constructions(page),
              (V{c::Free, c::HorizontalUnitPoint, c::AxisInternalDist, c::UnitPointInternalSquare,
                 c::AxisInternalDist, c::CoordSys, c::CircleFromTwoPoints, c::Intersection2,
                 c::PlotFixedXFixedY, c::Free, c::UserTabulation}));
    CurrentSketchScope scope(page);
    const DPoint origin = pointData(objectAt(page, 0)).location;
    // A pixel unit: ten pixels.
    EXPECT_DOUBLE_EQ(pointData(objectAt(page, 1)).location.x - origin.x, 10);
    EXPECT_DOUBLE_EQ(objectAt(page, 2)->label.labelParam, 0.7);
    EXPECT_EQ(objectAt(page, 4)->hidden, kHiddenByUser);
    const DPoint plotted = pointData(objectAt(page, 8)).location;
    EXPECT_DOUBLE_EQ(plotted.x - origin.x, 20);
    EXPECT_DOUBLE_EQ(plotted.y - origin.y, -30);
    double value = 0;
    EXPECT_TRUE(valueObjectValue(objectAt(page, 9), &value));
    EXPECT_EQ(value, 10);
    GObj* table = objectAt(page, 10);
    const TableData& data = tableData(table);
    EXPECT_EQ(data.columnCount, 2);
    EXPECT_EQ(data.rowCount, kFirstEntryRow + 3);
    const MfsNode* first = tableCell(data, kFirstEntryRow, 1).tree;
    ASSERT_NE(first, nullptr);
    std::string text(writeMfsPlainText(first, nullptr, nullptr), '\0');
    writeMfsPlainText(first, text.data(), nullptr);
    EXPECT_EQ(text.rfind('7', 0), 0u) << text;
    EXPECT_EQ(table->screenBox.left, 20);
    EXPECT_EQ(table->screenBox.top, 300);
}

TEST_F(LegacyDocumentTest, CoordinateDataGivesItsCodes) {
    const std::string whole = fixture("le_coords.vqd");
    const struct {
        const char* what;
        std::size_t at;
        int width;
        std::uint32_t value;
        VqdErrTag code;
        V objects;
    } cases[] = {
        // Points are no circle: the system, its axes and all that needs them go.
        {"a system on a circle", kCoordsSystem + 30, 1, 51, 12,
         {c::Free, c::HorizontalUnitPoint, c::CircleFromTwoPoints, c::Free, c::Segment,
          c::Intersection1}},
        {"a coordinate of a parent without two parents", kCoordsCalculationParents, 2, 8, 40, {}},
        {"a table of two columns on one value", kCoordsTable + 116 + 4, 2, 2, 12,
         {c::Free, c::HorizontalUnitPoint, c::AxisInternalDist, c::UnitPointInternalSquare,
          c::AxisInternalDist, c::CoordSys, c::CircleFromTwoPoints, c::Intersection2, c::Free,
          c::MeasurementRectCoordinates, c::MeasurementAbscissa, c::MeasurementOrdinate,
          c::Calculation, c::Segment, c::Intersection1, c::PlotFixedXFixedY}},
        {"a table longer than the file", kCoordsTable + 116, 4, 60000, 40, {}},
        // Its second parent, the system, passed over: what needs it goes too.
        {"coordinates of a point alone", kCoordsCoordinatesParents + 2, 2, 0xFFFF, 12,
         {c::Free, c::HorizontalUnitPoint, c::AxisInternalDist, c::UnitPointInternalSquare,
          c::AxisInternalDist, c::CoordSys, c::CircleFromTwoPoints, c::Intersection2, c::Free,
          c::Segment, c::Intersection1, c::PlotFixedXFixedY}},
        {"a point plotted on a point", kCoordsPlottedParent, 2, 1, 12,
         {c::Free, c::HorizontalUnitPoint, c::AxisInternalDist, c::UnitPointInternalSquare,
          c::AxisInternalDist, c::CoordSys, c::CircleFromTwoPoints, c::Intersection2, c::Free,
          c::MeasurementRectCoordinates, c::MeasurementAbscissa, c::MeasurementOrdinate,
          c::Calculation, c::UserTabulation, c::Segment, c::Intersection1}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::string bytes = whole;
        if (k.width == 1) {
            bytes[k.at] = static_cast<char>(k.value);
        } else if (k.width == 2) {
            putU16(bytes, k.at, static_cast<std::uint16_t>(k.value));
        } else {
            putU32(bytes, k.at, k.value);
        }
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(constructionsOpened(bytes, k.code), k.objects);
        ::testing::internal::GetCapturedStderr();
    }
    // The unit point's length: the pixels of the document's length unit,
    // ten times over until at least 10.
    const double lengths[3] = {100, 100 / 2.54, 10};  // inches, centimetres, pixels
    for (int old = 0; old < 3; ++old) {
        std::string bytes = whole;
        bytes[kLeHeader + 319] = static_cast<char>(old);
        VqdErrTag code = -1;
        Sketch* page = openedPage(bytes, &code);
        ASSERT_NE(page, nullptr);
        EXPECT_NEAR(pointData(objectAt(page, 1)).location.x - pointData(objectAt(page, 0)).location.x,
                    lengths[old], 1e-9)
            << old;
    }
}

// Kinds that draw no lines take the style words 1, 2, 1 whatever the record's
// line-style byte (2 here: a medium dashed line) says; lines keep it.
TEST_F(LegacyDocumentTest, KindsWithoutLinesTakePlainStyleWords) {
    const struct {
        const char* file;
        int at;
        std::int32_t width;
        std::int32_t pattern;
        std::int32_t pointSize;
    } cases[] = {
        {"le_measures.vqd", 0, kThinLine, kSolidLine, kSmallPoint},    // a point
        {"le_measures.vqd", 2, kThinLine, kSolidLine, kSmallPoint},    // a measurement
        {"le_measures.vqd", 4, kThinLine, kSolidLine, kSmallPoint},    // a calculation
        {"le_measures.vqd", 6, kThinLine, kSolidLine, kSmallPoint},    // a text
        {"le_buttons.vqd", 2, kMediumLine, kDashedLine, kSmallPoint},  // a segment
        {"le_buttons.vqd", 8, kThinLine, kSolidLine, kSmallPoint},     // a button
        {"le_buttons.vqd", 11, kMediumLine, kDashedLine, kSmallPoint}, // a locus drawn as a curve
        {"le_coords.vqd", 5, kThinLine, kSolidLine, kSmallPoint},      // a coordinate system
        {"be_coords.vqd", 0, kThinLine, kSolidLine, kSmallPoint},      // a point, big-endian
        {"be_coords.vqd", 6, kMediumLine, kDashedLine, kSmallPoint},   // a circle, big-endian
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.file << " object " << k.at);
        ::testing::internal::CaptureStderr();
        VqdErrTag code = -1;
        Sketch* page = openedPage(fixture(k.file), &code);
        ::testing::internal::GetCapturedStderr();
        ASSERT_NE(page, nullptr);
        GObj* obj = objectAt(page, k.at);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->lineWidth, k.width);
        EXPECT_EQ(obj->linePattern, k.pattern);
        EXPECT_EQ(obj->pointSize, k.pointSize);
    }
}

// Every object of the page is refreshed by its kind's text-category step once
// it stands as read: in the big-endian flavour as it is read, in the
// little-endian one after the font table, also when the trailer or the file
// ends without one (its texts then fall back to font 1). A text's box is then the one its
// final style lays out, and a point whose label is not shown has its label
// box marked as not measured.
TEST_F(LegacyDocumentTest, ObjectsAreRefreshedInTheirFinalStyle) {
    FakeMetricsPort port;
    port.metricsOf = [](const MfsTextStyle& style) {
        return FakeFontMetrics{10, 3, style.font == 1 ? 20 : 7};
    };
    port.install();
    std::string noTrailer = fixture("le_measures.vqd");
    noTrailer.resize(noTrailer.size() - 6);  // its trailer is the end tag alone
    const struct {
        const char* what;
        std::string bytes;
        int text;
        std::int16_t font;
        int unlabelledPoint;
    } cases[] = {
        {"little-endian", fixture("le_measures.vqd"), 6, 1, 0},  // no font table
        {"little-endian without a trailer", noTrailer, 6, 1, 0},
        {"big-endian", fixture("be_sketch.vqd"), 4, 1, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        VqdErrTag code = -1;
        Sketch* page = openedPage(k.bytes, &code);
        ASSERT_NE(page, nullptr);
        CurrentSketchScope scope(page);
        GObj* text = objectAt(page, k.text);
        ASSERT_EQ(text->kind, kind::Text);
        EXPECT_EQ(textData(text).textStyle.font, k.font);
        const Rect16 read = text->screenBox;
        layoutTextObject(text);
        EXPECT_EQ(read, text->screenBox);
        GObj* point = objectAt(page, k.unlabelledPoint);
        ASSERT_EQ(point->kind, kind::Point);
        ASSERT_EQ(point->label.showLabel, 0);
        EXPECT_LT(point->labelBox.width, 0);
    }
}

// The old font ids of a text's record are the writer's own: a trailer
// without a font table leaves them naming no face, and the text takes the
// default font instead of whatever face the list holds at that place (on
// Debian a dingbat face, which drew "Hello World" as stars and squares).
TEST_F(LegacyDocumentTest, TextsWithoutAFontTableTakeTheDefaultFace) {
    ensureGuiApplication();
    static InstalledFontSource installed;
    startFontList(&installed);
    VqdErrTag code = -1;
    Sketch* page = openedPage(fixture("le_measures.vqd"), &code);
    ASSERT_NE(page, nullptr);
    GObj* text = objectAt(page, 6);
    ASSERT_EQ(text->kind, kind::Text);
    const MfsTextStyle& style = textData(text).textStyle;
    EXPECT_EQ(style.font, 1);
    EXPECT_EQ(style.bold, 2);  // the rest of the style stays
    const QString family = QFontInfo(textStyleFont(style, 20)).family();
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    EXPECT_TRUE(systems.contains(QFontDatabase::Latin) && !systems.contains(QFontDatabase::Symbol))
        << family.toStdString();
}

// The font table maps old font ids by face name as stored font records are
// looked up: a listed face to its id, the old faces the font service knows to
// its sans and serif faces, faces the list lacks (also a name filling its 32 bytes unterminated)
// to font 1.
TEST_F(LegacyDocumentTest, TheFontTableMapsOldFacesByName) {
    const std::string whole = fixture("le_measures.vqd");
    const auto fontOf = [](GObj* obj) {
        return kindClass(obj->kind).textObjectCallbacks->textStyle(obj)->font;
    };
    std::int16_t valueFont = 0;  // what the measurements start with
    {
        VqdErrTag code = -1;
        Sketch* page = openedPage(whole, &code);
        ASSERT_NE(page, nullptr);
        valueFont = fontOf(objectAt(page, 2));
    }
    const std::u16string& sans = fontEntryAt(sansFontIndex())->face;
    const struct {
        std::string name;
        int font;
    } cases[] = {
        {std::string(sans.begin(), sans.end()), sansFontIndex() + 1},  // a listed face: its id
        {"Geneva", sansFontIndex() + 1},
        {"Times", serifFontIndex() + 1},
        {"NoSuchFontAnywhere", 1},
        {std::string(32, 'Q'), 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The trailer (the end tag alone) becomes a font table for the text's
        // old id 7 and the measurements' id, then the end tag.
        std::string bytes = whole.substr(0, whole.size() - 6);
        std::string table;
        for (const std::uint16_t oldId : {std::uint16_t{7}, static_cast<std::uint16_t>(valueFont)}) {
            std::string entry(34, '\0');
            putU16(entry, 0, oldId);
            entry.replace(2, k.name.size(), k.name);
            table += entry;
        }
        std::string head(6, '\0');
        putU16(head, 0, 2001);
        putU32(head, 2, static_cast<std::uint32_t>(table.size()));
        bytes += head + table + std::string(6, '\0');
        VqdErrTag code = -1;
        Sketch* page = openedPage(bytes, &code);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(textData(objectAt(page, 6)).textStyle.font, k.font);
        EXPECT_EQ(fontOf(objectAt(page, 2)), k.font);
    }
    // The measurements' own text style has the record's size and faces.
    std::string bold = whole;
    putU16(bold, kDistance + 22, 0x1 | 0x4);
    VqdErrTag code = -1;
    Sketch* page = openedPage(bold, &code);
    ASSERT_NE(page, nullptr);
    for (const int at : {2, 3}) {
        SCOPED_TRACE(at);
        GObj* value = objectAt(page, at);
        const MfsTextStyle style = *kindClass(value->kind).textObjectCallbacks->textStyle(value);
        EXPECT_EQ(style.size, 16);  // 12 × 4 ÷ 3
        EXPECT_EQ(style.bold, at == 2 ? 2 : 1);
        EXPECT_EQ(style.underline, at == 2 ? 2 : 1);
        EXPECT_EQ(style.italic, 1);
    }
}

TEST(LegacyCodes, SmallConversions) {
    EXPECT_EQ(legacyTextSize(9, false), 12);
    EXPECT_EQ(legacyTextSize(200, false), 12);
    EXPECT_EQ(legacyTextSize(200, true), 12);
    EXPECT_EQ(legacyTextSize(12, false), 16);
    EXPECT_EQ(legacyTextSize(127, true), 127);
    EXPECT_EQ(legacyFaceBits(0x1 | 0x2 | 0x4), 0x7u);
    EXPECT_EQ(legacyFaceBits(0x8), 0x20u);
    EXPECT_EQ(legacyFaceBits(0x20), 0x8u);
    EXPECT_EQ(legacyFaceBits(0x40), 0x10u);
    EXPECT_EQ(legacyFaceBits(0x80), 0x40u);
    EXPECT_EQ(legacyFaceBits(0x10), 0u);
    EXPECT_EQ(legacyLineStyle(1).width, 2);
    EXPECT_EQ(legacyLineStyle(2).pattern, 1);
    EXPECT_EQ(legacyLineStyle(7).width, legacyLineStyle(0).width);
    EXPECT_EQ(legacyLineStyle(7).pattern, legacyLineStyle(0).pattern);
    EXPECT_EQ(legacyColor(29), 0u);
    EXPECT_EQ(legacyColor(28), 0xFFFFFFu);
    EXPECT_EQ(legacyColor(4), 0xC0u);
    const int forms[][2] = {{50, 17}, {51, 8}, {55, 3}, {56, 3}, {52, 0}, {0, 0}};
    for (const auto& form : forms) {
        EXPECT_EQ(legacyCoordSysForm(form[0]), form[1]) << form[0];
    }
}

TEST(LegacyCodes, ParentOrders) {
    GObj objects[4]{};
    GObj* a = &objects[0];
    GObj* b = &objects[1];
    GObj* cc = &objects[2];
    GObj* d = &objects[3];
    struct Case {
        int order;
        std::vector<GObj*> stored;
        std::vector<GObj*> arranged;
    };
    const Case cases[] = {
        {0, {a, b, cc}, {a, b, cc}},
        {1, {a, b, cc}, {cc, b, a}},
        {2, {a, b}, {a, b, b}},
        {3, {a, b, cc, d}, {a, cc, d, b}},
        {4, {a, b, cc}, {b, a, cc}},
        {5, {a, b, cc}, {cc, a, b, cc}},
        {6, {a, b, cc, d}, {cc, a, b, d}},
        // The reader makes the helper of orders 7 and 8 itself.
        {7, {a, b}, {a, b}},
        {8, {a, b}, {a, b}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.order);
        std::vector<GObj*> parents = k.stored;
        EXPECT_TRUE(arrangeLegacyParents(k.order, parents));
        EXPECT_EQ(parents, k.arranged);
    }
    std::vector<GObj*> one = {a};
    EXPECT_FALSE(arrangeLegacyParents(6, one));
    EXPECT_FALSE(arrangeLegacyParents(7, one));
}

// Images under transformations by fixed values take them from their stored
// numbers: a point's two floats, with angles in radians and distances in
// pixels (the vertical offset downwards), shared by the other images of the
// same transformation. Orders 7 and 8 make lines through and across the
// direction from their first point to their second; circles and polygons
// keep their label places; a text hanging on a point depends on it.
TEST_F(LegacyDocumentTest, FixedTransformationsLinesLabelsAndTexts) {
    FakeMetricsPort port;  // labels are measured as they are placed
    port.install();
    VqdErrTag code = -1;
    Sketch* page = openedPage(fixture("le_fixed.vqd"), &code);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(constructions(page),
              (V{c::Free, c::Free, c::Free, c::Segment, c::Rotate, c::Rotate, c::Rotate,
                 c::DilateFixFactor, c::TranslateFixXFixY, c::TranslateFixDistFixAngle, c::Line,
                 c::Rotate, c::Line, c::CircleFromTwoPoints, c::PolygonFromPoints,
                 c::CompositeText, c::Rotate}));
    CurrentSketchScope scope(page);
    const auto at = [&](int n) { return pointData(objectAt(page, n)).location; };
    const struct {
        int object;
        double x;
        double y;
    } points[] = {
        {4, 50, 250},    // A turned a quarter counter-clockwise about O (150, 200)
        {5, 50, 150},    // B likewise
        {7, 50, 0},      // A dilated by 2 about O
        {8, 130, 140},   // A moved 30 right and 40 down
        {9, 100, 50},    // A moved 50 upwards
        {11, 50, 250},   // the hidden helper of order 8: A turned a quarter about O
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.object);
        EXPECT_NEAR(at(p.object).x, p.x, 1e-4);
        EXPECT_NEAR(at(p.object).y, p.y, 1e-4);
    }
    // The segment turned with A and B (stored from B to A) runs between their
    // images.
    const StraightLine& turned = straightData(objectAt(page, 6)).line;
    EXPECT_NEAR(turned.p1.x, 50, 1e-4);
    EXPECT_NEAR(turned.p1.y, 150, 1e-4);
    EXPECT_NEAR(turned.p2.x, 50, 1e-4);
    EXPECT_NEAR(turned.p2.y, 250, 1e-4);
    // Alone, a segment's own two doubles give its angle: AB half a turn about
    // A, which takes B to (0, 100).
    const StraightLine& alone = straightData(objectAt(page, 16)).line;
    EXPECT_NEAR(alone.p1.x, 0, 1e-4);
    EXPECT_NEAR(alone.p1.y, 100, 1e-4);
    // The values as the document's units give them: degrees and centimetres.
    const ListRef rotation = objectAt(page, 4)->constructionData;
    EXPECT_NEAR(extraValue(rotation, 2), 90, 1e-4);
    EXPECT_EQ(extraValue(rotation, 3), kDegrees);
    const ListRef offsets = objectAt(page, 8)->constructionData;
    EXPECT_NEAR(extraValue(offsets, 1), 30 * 2.54 / 100, 1e-9);
    EXPECT_NEAR(extraValue(offsets, 4), -40 * 2.54 / 100, 1e-9);
    EXPECT_EQ(extraValue(offsets, 5), kCentimetres);
    // Order 7 runs through O and A; order 8 through O and the hidden helper.
    GObj* helper = objectAt(page, 11);
    EXPECT_EQ(helper->hidden, kHiddenByUser);
    EXPECT_EQ(parentsOf(objectAt(page, 10)), (std::vector<GObj*>{objectAt(page, 2), objectAt(page, 0)}));
    EXPECT_EQ(parentsOf(objectAt(page, 12)), (std::vector<GObj*>{objectAt(page, 2), helper}));
    // The circle's label sits at its top, its centre 10 above; the polygon's
    // halfway round.
    GObj* circle = objectAt(page, 13);
    EXPECT_NEAR(circle->label.labelParam, 1.5707963267948966, 1e-6);
    EXPECT_GT(circle->labelBox.width, 0);
    EXPECT_EQ(circle->label.labelOffsetX, -(circle->labelBox.width / 2));
    EXPECT_EQ(circle->label.labelOffsetY, -10 - circle->labelBox.height / 2);
    EXPECT_DOUBLE_EQ(objectAt(page, 14)->label.labelParam, 0.5);
    // The text keeps its words and its box and goes with A.
    GObj* text = objectAt(page, 15);
    EXPECT_EQ(parentsOf(text), (std::vector<GObj*>{objectAt(page, 0)}));
    const MfsNode* tree = textData(text).tree;
    std::string plain(writeMfsPlainText(tree, nullptr, nullptr), '\0');
    writeMfsPlainText(tree, plain.data(), nullptr);
    EXPECT_NE(plain.find("Near A"), std::string::npos) << plain;
    EXPECT_EQ(text->screenBox.left, 40);
    EXPECT_EQ(text->screenBox.top, 60);
    // The record's label byte stays with the label.
    EXPECT_EQ(objectAt(page, 0)->label.nameQuoted, 1);
    EXPECT_EQ(objectAt(page, 1)->label.nameQuoted, 0);
}

// Stored values that are no numbers leave the image out (the others of its
// transformation keep theirs); so does an order-8 line on no point.
TEST_F(LegacyDocumentTest, FixedValuesThatAreNoNumbersLeaveTheImageOut) {
    constexpr std::size_t kTurnedA = kLeHeader + 322 + 3 * 128 + 150;  // object 5
    constexpr std::size_t kOrder8 = kTurnedA + 3 * 132 + 150 + 2 * 130 + 150;  // object 12
    struct Case {
        const char* what;
        std::size_t at;
        int width;
        std::uint32_t value;
        std::ptrdiff_t rotations;
        std::ptrdiff_t lines;
    };
    const Case cases[] = {
        {"an angle that is no number", kTurnedA + 116, 4, 0x7FC00000, 4, 2},
        {"an order-8 line on a segment", kOrder8 + 116 + 30 + 2, 2, 4, 4, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::string bytes = fixture("le_fixed.vqd");
        if (k.width == 4) {
            putU32(bytes, k.at, k.value);
        } else {
            putU16(bytes, k.at, static_cast<std::uint16_t>(k.value));
        }
        VqdErrTag code = -1;
        Sketch* page = openedPage(bytes, &code);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(code, 12);
        const std::vector<ConstraintId> made = constructions(page);
        EXPECT_EQ(std::count(made.begin(), made.end(), c::Rotate), k.rotations);
        EXPECT_EQ(std::count(made.begin(), made.end(), c::Line), k.lines);
    }
}

TEST_F(LegacyDocumentTest, SwapTemplatesAndFieldMaps) {
    std::uint8_t record[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::uint8_t swap[] = {1, 4, 2, 1, 2, 2, 0};
    swapRecordBytes(swap, record, sizeof record);
    EXPECT_EQ(std::vector<std::uint8_t>(record, record + 10),
              (std::vector<std::uint8_t>{4, 3, 2, 1, 5, 6, 8, 7, 10, 9}));
    // A template running past the record stops at its end.
    const std::uint8_t longer[] = {4, 4, 0};
    swapRecordBytes(longer, record, 6);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record[4], 5);

    const std::string disk = std::string("\x05hello world") + "AB" + "xy";
    StreamRef ref = streamOver(disk);
    const FieldMapRow map[] = {{0, 4, mappedString(3)}, {12, 0, 2}, {14, kToScratch, 2}, {0, 0, 0}};
    std::uint8_t into[8];
    std::memset(into, 0xEE, sizeof into);
    std::array<std::uint8_t, 4> scratch{};
    EXPECT_EQ(readMappedRecord(sizeof into, ref, disk.size(), into, map, scratch), 0);
    freeStream(ref);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(into), 8), std::string("AB\0\0hel\0", 8));
    EXPECT_EQ(scratch[0], 'x');
}

}  // namespace
}  // namespace trellion::testing
