/*
 * Turns the object records of an older document into objects of the sketch. A record is brought to
 * the in-memory layout, its codes are checked, and its kind chooses the conversion: measures,
 * texts and some others go to their own readers, while plain geometric kinds are converted here.
 * In the stream a record is followed by its kind data and then its parent indexes, so each step
 * must use up just its own bytes. Finished objects go to read.objects, where later records find
 * their parents, which makes the file order matter.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "core/encodings/text_encoding.h"
#include "document/legacy/legacy_bytes.h"
#include "document/legacy/legacy_codes.h"
#include "document/legacy/legacy_object_fields.h"
#include "document/legacy/legacy_reader.h"
#include "mathtext/labels/label_placement.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/parent_genera.h"
#include "model/constraints/parent_roles.h"
#include "model/creation/create_gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/text_object_callbacks.h"
#include "model/objects/object_label.h"
#include "model/paths/path_methods.h"
#include "model/geometry/display_units.h"
#include "model/sketch/preferences.h"
#include "model/update/propagation.h"
#include "model/transform/transform_extra.h"

namespace trellion {

namespace {

// clang-format off
constexpr FieldMapRow kObjectFieldMap[] = {
    {0, 8, 8}, {8, 16, 2}, {10, 18, 4}, {14, 0, 2}, {16, 23, 1}, {18, 24, 4}, {39, 29, 2},
    {43, 28, 1}, {46, 31, 5}, {52, 36, 4}, {56, 40, 1}, {58, 41, mappedString(32)},
    {92, 74, mappedString(38)}, {132, 113, 2}, {134, 115, 1}, {0, 0, 0},
};
// Swap templates are pairs of count and size ended by 0, and they add up to the data size: here 2
// x 4 + 1 x 4 = 12. The two 16-bit label offsets are swapped as one 4-byte item, which also
// exchanges them: the big-endian bytes 00 05 00 07 give x = 7 and y = 5.
constexpr std::uint8_t kPointSwap[] = {2, 4, 1, 4, 0};
constexpr std::uint8_t kStraightSwap[] = {3, 8, 1, 4, 2, 1, 0};
constexpr std::uint8_t kCircleSwap[] = {5, 4, 0};
constexpr std::uint8_t kPolygonSwap[] = {1, 2, 2, 4, 0};
constexpr std::uint8_t kU16Swap[] = {1, 2, 0};
constexpr std::uint8_t kTwoU16Swap[] = {2, 2, 0};
// clang-format on

constexpr std::size_t kPointDataSize = 12;
constexpr std::size_t kStraightDataSize = 30;
constexpr std::size_t kCircleDataSize = 20;
constexpr std::size_t kLineTypeAt = 29;
constexpr std::size_t kPointLabelAt = 8;
constexpr std::size_t kStraightLabelParamAt = 16;
constexpr std::size_t kStraightLabelAt = 24;
constexpr std::uint16_t kNoParent = 0xFFFF;
constexpr int kPolygonVertexBytes = 8;

enum LineType : std::uint8_t { kLineTypeLine = 0, kLineTypeRay = 1 };

}  // namespace

// The sum is made in 64 bits, so a large count cannot wrap around. At position 90 of 100 a count
// of 10 passes and 11 gives kResultDocumentDamaged.
VqdErrTag checkLegacyBytesLeft(StreamRef ref, std::int64_t count) {
    if (count < 0) {
        return kResultDocumentDamaged;
    }
    std::uint32_t at = 0;
    std::uint32_t size = 0;
    if (VqdErrTag code = streamTell(ref, &at); code != 0) {
        return code;
    }
    if (VqdErrTag code = streamSize(ref, &size); code != 0) {
        return code;
    }
    return static_cast<std::int64_t>(at) + count > size ? kResultDocumentDamaged : 0;
}

// Checks before it seeks, so a corrupt length is reported here instead of being passed on as a
// seek.
VqdErrTag skipLegacyBytes(StreamRef ref, std::int64_t count) {
    if (VqdErrTag code = checkLegacyBytesLeft(ref, count); code != 0) {
        return code;
    }
    return streamSeek(ref, count, kSeekFromCurrent);
}

VqdErrTag readLegacySwapped(LegacyRead& read, std::uint8_t* data, std::size_t size,
                            const std::uint8_t* swapTemplate) {
    if (VqdErrTag code = streamRead(data, read.ref, static_cast<std::uint32_t>(size)); code != 0) {
        return code;
    }
    swapIfBigEndian(read.bigEndian, swapTemplate, data, size);
    return 0;
}

namespace {

// An object of a kind this reader does not convert: its data and parents are
// passed over by the record's data length.
VqdErrTag skipUnreadObject(LegacyRead& read, const std::uint8_t* record) {
    // The stored length covers the record, the kind data and the parent indexes. If it is 50 above
    // the record size and there are 3 parents, 44 bytes are passed over first and then 6. A length
    // too short for its parents makes the count negative, which skipLegacyBytes refuses.
    const std::int64_t dataLength = legacyU32(record + kDataLengthAt);
    const std::int64_t parentBytes =
        2 * static_cast<std::int64_t>(legacyU16(record + kParentCountAt));
    VqdErrTag code = 0;
    if (dataLength > static_cast<std::int64_t>(kLegacyObjectSize)) {
        code = skipLegacyBytes(
            read.ref, dataLength - parentBytes - static_cast<std::int64_t>(kLegacyObjectSize));
    } else if (dataLength != 0) {
        return kResultDocumentDamaged;
    } else {
        // With a length of 0 in the record, a 16-bit length and a 16-bit zero lead the data
        // instead.
        std::uint8_t block[4] = {};
        code = readLegacySwapped(read, block, 4, kTwoU16Swap);
        if (code == 0 && legacyU16(block + 2) != 0) {
            return kResultDocumentDamaged;
        }
        if (code == 0) {
            code = skipLegacyBytes(read.ref, legacyU16(block));
        }
    }
    if (code == 0) {
        code = skipLegacyBytes(read.ref, parentBytes);
    }
    // A successful skip still reports that the record was not converted; the stream then stands
    // behind its parent indexes.
    return code != 0 ? code : kResultRecordNotUnderstood;
}

// What the kind data yields. At most one of polarLabel and perimeterLabel is set; points and
// straights use label instead.
struct KindData {
    double x = 0;
    double y = 0;
    std::uint8_t lineType = 2;
    LegacyLabelPlace label;
    LegacyNumbers numbers;
    // A label stored as a polar offset: its distance and direction.
    bool polarLabel = false;
    double polarDistance = 0;
    double polarAngle = 0;
    // A polygon's label parameter along its perimeter.
    bool perimeterLabel = false;
    double perimeterParam = 0;
};

// Fills the parts of out that the kind stores. Values are written even after a failed read, so
// they count only when the result is 0.
VqdErrTag readKindData(LegacyRead& read, KindId kind, KindData& out) {
    std::uint8_t data[64] = {};
    switch (kind) {
        case kind::Point: {
            VqdErrTag code = readLegacySwapped(read, data, kPointDataSize, kPointSwap);
            out.x = legacyF32(data);
            out.y = legacyF32(data + 4);
            out.numbers = {true, out.x, out.y};
            out.label.x = legacyI16(data + kPointLabelAt);
            out.label.y = legacyI16(data + kPointLabelAt + 2);
            return code;
        }
        case kind::Straight:
            return readLegacyStraightData(read, &out.label, &out.lineType, &out.numbers);
        case kind::Circle: {
            VqdErrTag code = readLegacySwapped(read, data, kCircleDataSize, kCircleSwap);
            // Of the five floats the first two are kept as numbers and the last two as the label's
            // distance and direction; the third is passed over.
            out.numbers = {true, legacyF32(data), legacyF32(data + 4)};
            out.polarLabel = true;
            out.polarDistance = legacyF32(data + 12);
            out.polarAngle = legacyF32(data + 16);
            return code;
        }
        case kind::Polygon:
        case kind::CircleInterior: {
            // Version 10 stores the vertex count alone. The later versions add two floats, which
            // hold a polar label for a circle interior; for a polygon the first of them places the
            // label on the perimeter.
            const std::size_t head = read.version == 10 ? 2 : 10;
            VqdErrTag code = readLegacySwapped(read, data, head, kPolygonSwap);
            const std::uint16_t count = legacyU16(data);
            if (code == 0) {
                code = skipLegacyBytes(read.ref,
                                       static_cast<std::int64_t>(count) * kPolygonVertexBytes);
            }
            if (read.version != 10 && kind == kind::CircleInterior) {
                out.polarLabel = true;
                out.polarDistance = legacyF32(data + 2);
                out.polarAngle = legacyF32(data + 6);
            } else if (read.version != 10 && count > 0) {
                out.perimeterLabel = true;
                // The stored value is scaled by the vertex count: 3 on a polygon of 4 vertices
                // gives 0.75. The test for a count above 0 keeps the division defined.
                out.perimeterParam = legacyF32(data + 2) / count;
            }
            return code;
        }
        case kind::Arc:
        case kind::ArcInterior:
            // Nothing of it is used.
            return skipLegacyBytes(read.ref, read.bigEndian ? 36 + 16 + 4 + 2 : 36 + 4 + 1);
        default:
            return kResultRecordNotUnderstood;
    }
}

}  // namespace

VqdErrTag readLegacyStraightData(LegacyRead& read, LegacyLabelPlace* label,
                                 std::uint8_t* lineType, LegacyNumbers* leading) {
    std::uint8_t data[kStraightDataSize] = {};
    const VqdErrTag code = readLegacySwapped(read, data, kStraightDataSize, kStraightSwap);
    if (leading != nullptr) {
        *leading = {true, legacyF64(data), legacyF64(data + 8)};
    }
    label->param = legacyF64(data + kStraightLabelParamAt);
    if (!std::isfinite(label->param)) {
        label->param = 0;
    }
    label->x = legacyI16(data + kStraightLabelAt);
    label->y = legacyI16(data + kStraightLabelAt + 2);
    *lineType = data[kLineTypeAt];
    return code;
}

// The stored values are set first and stand if the label is not shown. For a shown one the box
// must be measured before half of it is taken off: x = 20 with a width of 30 gives 5. The final
// clamp works on that corner, so it has to come last.
void placeLegacyLabel(GObj* obj, const LegacyLabelPlace& place) {
    ObjectLabel& label = obj->label;
    label.labelParam = place.param;
    label.labelOffsetX = place.x;
    label.labelOffsetY = place.y;
    if (obj->hidden != kShown || label.showLabel == 0) {
        return;
    }
    // Stored as the place of the label's centre.
    measureObjectLabel(obj, true);
    label.labelOffsetX = clampToInt16(place.x - obj->labelBox.width / 2);
    label.labelOffsetY = clampToInt16(place.y - obj->labelBox.height / 2);
    clampLabelOffset(obj);
}

// Turns the polar offset into pixels and keeps the angle as the path parameter. Screen y grows
// downwards, hence the minus sign: distance 10 at a quarter turn gives x = 0 and y = -10. Values
// that are not finite leave the label as it was.
void placeLegacyPolarLabel(GObj* obj, double distance, double radians) {
    if (!std::isfinite(distance) || !std::isfinite(radians)) {
        return;
    }
    LegacyLabelPlace place;
    place.param = radians;
    const auto pixels = [](double v) {
        // Clamped while still a double, because converting a double beyond the range of int is
        // undefined.
        return clampToInt16(static_cast<int>(std::round(std::clamp(v, -32768.0, 32767.0))));
    };
    place.x = pixels(distance * std::cos(radians));
    place.y = pixels(-distance * std::sin(radians));
    placeLegacyLabel(obj, place);
}

// Parent indexes, 1-based into the objects read so far.
VqdErrTag readLegacyParents(LegacyRead& read, std::uint16_t count, std::vector<GObj*>& parents) {
    // The loop goes on after a bad index, so that the record's remaining indexes are used up and
    // the stream reaches the next record. Only a failed read stops it.
    VqdErrTag result = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint8_t bytes[2] = {};
        if (VqdErrTag code = readLegacySwapped(read, bytes, 2, kU16Swap); code != 0) {
            return code;
        }
        const std::uint16_t index = legacyU16(bytes);
        if (index == kNoParent) {
            continue;
        }
        if (index >= read.objects.size()) {
            result = kResultDocumentDamaged;
            continue;
        }
        GObj* parent = read.objects[index];
        if (parent == nullptr) {
            // Damage outranks a missing parent: an index out of range together with a parent that
            // was not made gives kResultDocumentDamaged in either order.
            result = result == 0 ? kResultRecordNotUnderstood : result;
            continue;
        }
        parents.push_back(parent);
    }
    return result;
}

// No parents give the empty list 0 and true. A failure part way frees what was built, so the
// caller has no parent list to free.
bool legacyParentList(const std::vector<GObj*>& parents, ListRef* list) {
    *list = 0;
    for (GObj* parent : parents) {
        if (listAppendPointer(list, parent) == 0) {
            freeList(list);
            return false;
        }
    }
    return true;
}

bool legacyParentsFit(ConstraintId type, std::vector<GObj*>& parents) {
    const auto count = static_cast<std::int32_t>(parents.size());
    return checkParentGenera(parents.data(), count, type) != 0 &&
           parentsSatisfyRule(type, parents.data(), count) &&
           parentRolesFit(type, parents.data(), count);
}

bool legacyLabel(std::u16string_view text, bool shown, std::uint8_t labelByte, ObjectLabel* label) {
    initLabelTextRecord(label);
    label->originLevel = label_origin::Typed;
    label->showLabel = shown ? 1 : 0;
    label->nameQuoted = labelByte;
    return text.empty() || storeLabelText(label, text, false) == 0;
}

// The text ends at the first zero byte or at limit, so the field need not be terminated. The
// buffer has room for one 16-bit unit per byte and is cut to the number the conversion made.
std::u16string legacyText(const char* name, std::size_t limit, int encoding) {
    const std::size_t length = strnlen(name, limit);
    if (length == 0) {
        return {};
    }
    std::u16string text(length, u'\0');
    char16_t* into = text.data();
    int lossy = 0;
    const int made = encodedTextToWide(encoding, static_cast<int>(length), name,
                                       static_cast<int>(length), &into, &lossy);
    text.resize(static_cast<std::size_t>(made));
    return text;
}

GObjHead legacyObjectHead(const std::uint8_t* record, KindId kind, GenusId genus,
                          ConstraintId type) {
    GObjHead head;
    head.constraint = type;
    head.kind = kind;
    head.genus = genus;
    static constexpr std::int32_t kTraced[4] = {0, 1, 0, 1};
    // Bit 0 alone decides: codes 1 and 3 are traced, 0 and 2 are not. The mask keeps the index
    // within the table.
    head.traced = kTraced[record[kTraceAt] & 3];
    head.hidden = record[kHiddenAt] != 0 ? kHiddenByUser : kShown;
    const LegacyLineStyle style = legacyLineStyle(record[kLineStyleAt]);
    head.lineWidth = style.width;
    head.linePattern = style.pattern;
    int colour = record[kColourAt];
    // For kind code 1 the colour 0 becomes white unless the object is traced; other records keep
    // their colour code.
    if (record[kKindCodeAt] == 1 && colour == 0 && head.traced == 0) {
        colour = kLegacyWhite;
    }
    head.color = legacyColor(colour);
    return head;
}

// The style words use 2 for on and 1 for off: face bits 5 give bold 2, italic 1 and underline 2.
void styleLegacyLabel(const LegacyRead& read, const std::uint8_t* record, GObj* obj) {
    const std::uint32_t faces = legacyFaceBits(legacyU16(record + kTextFlagsAt));
    MfsTextStyle& style = obj->labelStyle;
    style.size =
        static_cast<std::int16_t>(legacyTextSize(legacyU16(record + kTextSizeAt), read.bigEndian));
    style.bold = (faces & 0x1) != 0 ? 2 : 1;
    style.italic = (faces & 0x2) != 0 ? 2 : 1;
    style.underline = (faces & 0x4) != 0 ? 2 : 1;
    // A measurement or calculation shows its caption in its text style.
    const TextObjectCallbacks* ops = kindClass(obj->kind).textObjectCallbacks;
    if (ops != nullptr && ops->textStyle != nullptr && ops->setTextStyle != nullptr &&
        (obj->kind == kind::Measure || obj->kind == kind::Expression)) {
        MfsTextStyle text = *ops->textStyle(obj);
        text.size = style.size;
        text.bold = style.bold;
        text.italic = style.italic;
        text.underline = style.underline;
        ops->setTextStyle(obj, text);
    }
}

// A point on a path takes the place on the path nearest its stored position.
void placeLegacyPointOnPath(GObj* point, GObj* path, DPoint stored) {
    const PathMethods* methods = pathMethodsOf(path);
    // A path that lacks one of these methods leaves the point where it is.
    if (methods == nullptr || methods->projectOntoPath == nullptr ||
        methods->parameterToPosition == nullptr || methods->placePointOnPath == nullptr) {
        return;
    }
    const int family = genusRecord(path->genus)->pathFamily;
    // The nearest place is found first. Its parameter is then turned into a path position and
    // recorded in the point with the path's family, before placePointOnPath is called for the
    // point.
    const PathPoint projected = methods->projectOntoPath(path, stored);
    setPointPathPosition(point, family, methods->parameterToPosition(path, projected.parameter));
    methods->placePointOnPath(path, point);
}

namespace {

GObj* firstParentOf(GObj* obj) {
    int count = 0;
    listItems(obj->parents, &count);
    return count > 0 ? listPointer<GObj>(obj->parents, 0) : nullptr;
}

// Whether the object, or an object up its chain of first parents, is the
// recorded coordinate system or one of its axes. The old axes turned the
// other way about, so intersections on them come out in the other order.
bool onRecordedSystem(const LegacyRead& read, GObj* obj) {
    if (read.coordSys == nullptr) {
        return false;
    }
    // The step limit ends the walk even if the chain of parents ran in a circle.
    for (std::size_t steps = 0; obj != nullptr && steps < read.objects.size(); ++steps) {
        if (obj == read.coordSys || obj == read.axes[0] || obj == read.axes[1]) {
            return true;
        }
        obj = firstParentOf(obj);
    }
    return false;
}

// A unit point's length: the pixels of the sketch's length unit, taken ten
// times over until it is at least 10 (a pixel unit becomes 10 pixels).
double legacyUnitLength(const LegacyRead& read) {
    const auto& perUnit = displayUnits().pixelsPerUnit;
    const auto unit = static_cast<std::size_t>(read.lengthUnit);
    // A unit beyond the table or without a positive size counts as 1 pixel; starting from 0 the
    // loop below would not end. A unit of 0.5 pixels goes to 5 and then to 50.
    double length = unit < perUnit.size() && perUnit[unit] > 0 ? perUnit[unit] : 1.0;
    while (length < 10) {
        length *= 10;
    }
    return length;
}

// The construction data of the types this reader gives values: a unit
// point's length and a plotted point's two stored values.
bool legacyConstructionValues(const LegacyRead& read, ConstraintId type, const KindData& data,
                              ListRef* list) {
    *list = 0;
    // Types without values leave the list at 0 and return true, so false means that no list could
    // be made. A unit point gets one value, a plotted point its two in stored order.
    std::vector<double> values;
    if (type == constraint::HorizontalUnitPoint) {
        values = {legacyUnitLength(read)};
    } else if (type == constraint::PlotFixedXFixedY || type == constraint::PlotFixedRhoFixedTheta) {
        values = {data.x, data.y};
    } else {
        return true;
    }
    const int count = static_cast<int>(values.size());
    if (newListWithCount(count, list, count) == 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        setTransformExtraValue(*list, i, values[static_cast<std::size_t>(i)]);
    }
    return true;
}

// Types whose construction data need not come from legacyFixedValues: a point on a path is placed
// after creation, the others go through legacyConstructionValues. convertLegacyObject lets these
// pass its data check, so a type added here needs its values supplied too.
bool isGivenValues(ConstraintId type) {
    return type == constraint::PointOnPath || type == constraint::HorizontalUnitPoint ||
           type == constraint::PlotFixedXFixedY || type == constraint::PlotFixedRhoFixedTheta;
}

bool isInteriorKind(KindId kind) {
    return kind == kind::Polygon || kind == kind::CircleInterior || kind == kind::ArcInterior;
}

}  // namespace

namespace {
VqdErrTag convertLegacyObject(LegacyRead& read, const std::uint8_t* record, std::uint32_t index);
}  // namespace

// Reads one record and converts it; read.objects must already have a slot at index. *end is set
// with result 0 at the end marker, and with kResultRecordNotUnderstood when a code is out of
// range. A failed read leaves *end false, so the caller has to look at both.
VqdErrTag readLegacyObject(LegacyRead& read, std::uint32_t index, bool* end) {
    *end = false;
    std::uint8_t record[kLegacyObjectSize] = {};
    VqdErrTag code = 0;
    if (read.bigEndian) {
        code = readMappedRecord(kLegacyObjectSize, read.ref, kLegacyObjectDiskSize, record,
                                kObjectFieldMap, read.scratch);
        swapRecordBytes(kLegacyObjectSwap, record, kLegacyObjectSize);
    } else {
        code = streamRead(record, read.ref, kLegacyObjectSize);
    }
    if (code != 0) {
        return code;
    }
    const int kindCode = record[kKindCodeAt];
    if (kindCode == kLegacyEndMarker) {
        *end = true;
        return 0;
    }
    const int constructionCode = record[kConstructionAt];
    const int genusCode = legacyU16(record + kGenusAt);
    if (kindCode >= kLegacyKindCodeCount || constructionCode >= kLegacyConstructionCodeCount ||
        genusCode >= kLegacyGenusCodeCount || record[kTraceAt] > 3) {
        *end = true;
        return kResultRecordNotUnderstood;
    }
    const VqdErrTag result = convertLegacyObject(read, record, index);
    // Goes by the slot and not by the result, because an object can be made along with a warning.
    if (GObj* made = read.objects[index]; made != nullptr) {
        completeLegacyObject(read, made);
    }
    return result;
}

namespace {

// The object of a checked record, by its kind's conversion.
VqdErrTag convertLegacyObject(LegacyRead& read, const std::uint8_t* record, std::uint32_t index) {
    const int kindCode = record[kKindCodeAt];
    const int constructionCode = record[kConstructionAt];
    const int genusCode = legacyU16(record + kGenusAt);
    VqdErrTag code = 0;
    KindId kind = legacyKind(kindCode);
    const GenusId genus = legacyGenus(genusCode);
    // The genus outranks the kind code: a record with a measuring genus is read as a measurement
    // whatever its kind says. This has to come before the dispatch, as the kind decides how the
    // next bytes are read.
    if (genus != kGenusFromConstruction &&
        (genusIsA(genus, genus::Measure) || genusIsA(genus, genus::MultiMeasure))) {
        kind = kind::Measure;
    }
    if (kind == kind::Polygon && genus == genus::CircleInt) {
        kind = kind::CircleInterior;
    }
    // The readers called from here on read their own kind data and parents, so nothing beyond the
    // record may be taken from the stream before them.
    if (kind == kind::Measure) {
        return readLegacyMeasure(read, record, index);
    }
    if (kind == kind::Text) {
        return readLegacyText(read, record, index);
    }
    if (kind == kind::Sampler) {
        return readLegacySampler(read, record, index);
    }
    if (kind == kind::Button) {
        return readLegacyButton(read, record, index);
    }
    if (kind == kind::CoordSys) {
        return readLegacyCoordSys(read, record, index);
    }
    if (kind == kind::Axis) {
        return readLegacyAxis(read, record, index);
    }
    if (kind == kind::Table) {
        return readLegacyTable(read, record, index);
    }
    const bool converted = kind == kind::Point || kind == kind::Straight || kind == kind::Circle ||
                           kind == kind::Polygon || kind == kind::CircleInterior ||
                           kind == kind::Arc || kind == kind::ArcInterior;
    if (!converted) {
        return skipUnreadObject(read, record);
    }
    KindData data;
    code = readKindData(read, kind, data);
    if (code != 0) {
        return code;
    }
    std::vector<GObj*> parents;
    VqdErrTag result = readRecordParents(read, record, parents);
    if (endsLegacyObject(result)) {
        return result;
    }
    LegacyConstruction construction = legacyConstruction(constructionCode);
    ConstraintId type = construction.type;
    // From here on the parents are in the order the construction asks for, and the later tests of
    // parents[0] rely on it.
    if (type == kNoLegacyConstruction || !arrangeLegacyParents(construction.order, parents)) {
        return kResultRecordNotUnderstood;
    }
    // The line-type byte refines a segment construction: 0 makes it a line, 1 a ray, and other
    // values leave it a segment.
    if (type == constraint::Segment && data.lineType == kLineTypeLine) {
        type = constraint::Line;
    } else if (type == constraint::Segment && data.lineType == kLineTypeRay) {
        type = constraint::Ray;
    }
    if (type == constraint::ArcOnCircle && !parents.empty() && parents[0]->kind == kind::Point) {
        type = constraint::ArcAroundPoint;
    }
    // The two intersection codes trade places when the first parent hangs on the recorded
    // coordinate system, so that the object stays on the same crossing.
    if ((type == constraint::Intersection1 || type == constraint::Intersection2) &&
        !parents.empty() && onRecordedSystem(read, parents[0])) {
        type = type == constraint::Intersection1 ? constraint::Intersection2
                                                 : constraint::Intersection1;
    }
    const Constraint* rules = constraintRecord(type);
    const bool fixedValues = hasLegacyFixedValues(type);
    // A type that needs construction data which none of the sources here can give is refused
    // before an object is made.
    if (rules == nullptr ||
        (rules->data != ConstructionData::None && !isGivenValues(type) && !fixedValues)) {
        return kResultRecordNotUnderstood;
    }
    // Without parents just a free point is valid, and with parents anything but Free. A free point
    // that lists a parent is refused, as is a circle without any.
    if (parents.empty() ? !(kind == kind::Point && type == constraint::Free)
                        : type == constraint::Free) {
        return kResultRecordNotUnderstood;
    }
    // A point plotted at fixed values stands on a coordinate system alone.
    if ((type == constraint::PlotFixedXFixedY || type == constraint::PlotFixedRhoFixedTheta) &&
        (parents.size() != 1 || parents[0]->kind != kind::CoordSys)) {
        return kResultRecordNotUnderstood;
    }
    // The lines of orders 7 and 8 run from their first point: order 7 through
    // the second, order 8 across the direction to it, through a hidden helper
    // that turns the second point a quarter turn about the first.
    if (construction.order == 7 || construction.order == 8) {
        // The fit is tested before the helper is made, so a record refused here leaves no hidden
        // point behind.
        if (parents.size() != 2 || parents[0]->kind != kind::Point ||
            parents[1]->kind != kind::Point || !legacyParentsFit(type, parents)) {
            return kResultRecordNotUnderstood;
        }
        if (construction.order == 8) {
            GObj* turned = makeLegacyQuarterTurn(read, parents[1], parents[0]);
            if (turned == nullptr) {
                return kResultOutOfMemory;
            }
            parents[1] = turned;
        }
    }
    ListRef list = 0;
    if (!legacyParentsFit(type, parents)) {
        return kResultRecordNotUnderstood;
    }
    ListRef values = 0;
    if (fixedValues) {
        const VqdErrTag given = legacyFixedValues(read, type, kind, parents, data.numbers, &values);
        if (given != 0) {
            return given;
        }
    } else if (!legacyConstructionValues(read, type, data, &values)) {
        return kResultOutOfMemory;
    }
    // Until createGObj is called this function holds the lists, so a failure has to free those
    // made so far.
    if (!legacyParentList(parents, &list)) {
        freeList(&values);
        return kResultOutOfMemory;
    }
    // A free point is created with the genus Point; the origin's genus is put on after creation.
    const GObjHead head =
        legacyObjectHead(record, kind, type == constraint::Free ? genus::Point : genus, type);
    ObjectLabel label;
    const std::u16string name = legacyText(reinterpret_cast<const char*>(record + kNameAt),
                                           kNameBytes - 1, read.textEncoding);
    if (!legacyLabel(name, record[kLabelShownAt] != 0, record[kLabelByteAt], &label)) {
        freeList(&list);
        freeList(&values);
        return kResultOutOfMemory;
    }
    GObj* obj = createGObj({.templ = &head,
                            .parents = list,
                            .constructionData = values,
                            .label = &label,
                            .insert = true});
    if (obj == nullptr) {
        return kResultOutOfMemory;
    }
    obj->color = head.color;
    if (type == constraint::Free && genus == genus::OriginPoint) {
        obj->genus = genus::OriginPoint;
    }
    styleLegacyLabel(read, record, obj);
    if (type == constraint::Free) {
        setPointLocation(nullptr, obj, true, data.x, data.y);
    } else if (type == constraint::PointOnPath) {
        placeLegacyPointOnPath(obj, parents[0], {data.x, data.y});
    }
    // Later objects place themselves on this one as it now stands.
    recomputeGObj(obj, nullptr, false);
    // Labels are placed after the recompute, because the label's place is measured on the object
    // as it then stands. A point takes its stored offset only when its label is shown; a straight
    // takes its offset and parameter in either case.
    if (kind == kind::Straight || (kind == kind::Point && obj->label.showLabel != 0)) {
        placeLegacyLabel(obj, data.label);
    } else if (data.polarLabel) {
        placeLegacyPolarLabel(obj, data.polarDistance, data.polarAngle);
    } else if (data.perimeterLabel && std::isfinite(data.perimeterParam)) {
        obj->label.labelParam = data.perimeterParam;
    }
    if (isInteriorKind(obj->kind)) {
        obj->opacity = globalPreferences().legacyInteriorOpacity;
    }
    // Entered last, so a conversion that gave up leaves the slot empty, and later records that
    // name it as a parent get kResultRecordNotUnderstood.
    read.objects[index] = obj;
    return result;
}

}  // namespace

}  // namespace trellion
