// Measurements and calculations of older documents: the kind data holds the
// caption's texts and, for a calculation, the old calculator's tokens.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compute/calculations/expression_object.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "document/legacy/legacy_bytes.h"
#include "document/legacy/legacy_calculation.h"
#include "document/legacy/legacy_codes.h"
#include "document/legacy/legacy_object_fields.h"
#include "model/creation/create_gobj.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/objects/gobj.h"
#include "model/objects/object_label.h"

namespace trellion {

namespace {

constexpr std::size_t kMeasureHeadSize = 7;
constexpr std::size_t kMeasureTypeAt = 1;
// Big-endian files keep each caption text in a block of fixed size.
constexpr std::size_t kBigEndianFirstText = 255;
// With the length byte before them, the two blocks take 256 and 252 bytes.
constexpr std::size_t kBigEndianSecondText = 251;
constexpr std::int64_t kCalculationHead = 5;  // one more byte in the big-endian flavour
constexpr int kCalculationType = 12;
constexpr std::uint8_t kTokenSwap[] = {1, 2, 0};

namespace c = constraint;
// Indexed by the type byte of the kind data, so the order is fixed by the file format. Entry 12
// must stay Calculation to agree with kCalculationType. Some constructions come up under several
// codes, such as MeasurementDistance at 1 and 10.
constexpr ConstraintId kMeasurementTypes[] = {
    c::MeasurementLength,
    c::MeasurementDistance,
    c::MeasurementPerimeter,
    c::MeasurementCircumference,
    c::MeasurementAngle,
    c::MeasurementArea,
    c::MeasurementArcAngle,
    c::MeasurementArcLength,
    c::GeometricSlope,
    c::MeasurementRadius,
    c::MeasurementDistance,
    c::MeasurementRatio,
    c::Calculation,
    c::MeasurementRatio,
    c::MeasurementArcAngle,
    c::MeasurementArcLength,
    c::MeasurementRectCoordinates,
    c::LinearEquation,
    c::QuadraticEquation,
    c::MeasurementArcAngle,
    c::MeasurementArcLength,
};
constexpr int kMeasurementTypeCount = static_cast<int>(std::size(kMeasurementTypes));

// One length-prefixed caption text: in the big-endian flavour its bytes sit
// in a block of `block` bytes, in the little-endian one the length says all.
VqdErrTag readCaptionText(LegacyRead& read, std::size_t block, std::string* text) {
    std::uint8_t length = 0;
    if (VqdErrTag code = streamRead(&length, read.ref, 1); code != 0) {
        return code;
    }
    // In a big-endian file a first text of length 5 still reads 255 bytes and keeps 5, so the
    // stream lands on the next field.
    const std::size_t stored = read.bigEndian ? block : length;
    std::string bytes(stored, '\0');
    if (VqdErrTag code = streamRead(bytes.data(), read.ref, static_cast<std::uint32_t>(stored));
        code != 0) {
        return code;
    }
    // In a big-endian file a length byte of 255 for the second text is cut to the 251 bytes that
    // were read.
    bytes.resize(std::min<std::size_t>(length, stored));
    *text = std::move(bytes);
    return 0;
}

// The caption's name: the first text without the trailing spaces and '=' signs.
std::string nameOfCaption(std::string text) {
    // The caption "AB = " becomes "AB". One made of nothing but these signs becomes empty, which
    // legacyLabel accepts.
    while (!text.empty() && (text.back() == ' ' || text.back() == '=')) {
        text.pop_back();
    }
    return text;
}

// Passes over the calculator's head, reads a 16-bit count and then that many 16-bit tokens, which
// are appended in file order. A count beyond kLegacyTokenLimit is refused before the fixed buffer
// is filled.
VqdErrTag readTokens(LegacyRead& read, std::vector<std::int16_t>* tokens) {
    if (VqdErrTag code = skipLegacyBytes(read.ref, kCalculationHead + (read.bigEndian ? 1 : 0));
        code != 0) {
        return code;
    }
    std::uint8_t count[2] = {};
    if (VqdErrTag code = readLegacySwapped(read, count, 2, kTokenSwap); code != 0) {
        return code;
    }
    const std::uint16_t n = legacyU16(count);
    if (n > kLegacyTokenLimit) {
        return kResultDocumentDamaged;
    }
    std::uint8_t bytes[2 * kLegacyTokenLimit] = {};
    // The swap template is built for this count: n items of 2 bytes, then the closing 0. The count
    // is held in one byte there, so kLegacyTokenLimit has to stay within 255.
    const std::uint8_t run[] = {static_cast<std::uint8_t>(n), 2, 0};
    if (VqdErrTag code = readLegacySwapped(read, bytes, 2u * n, run); code != 0) {
        return code;
    }
    for (std::uint16_t i = 0; i < n; ++i) {
        tokens->push_back(legacyI16(bytes + 2 * i));
    }
    return 0;
}

// The coordinate tokens: the parent numbered `number` stands on two
// parents, the first of which is measured on the recorded coordinate
// system by a hidden abscissa or ordinate (an existing identical one is
// taken), which joins the parents. Its index, or -1.
int coordinateParent(const LegacyRead& read, std::vector<GObj*>& parents, int number,
                     bool ordinate) {
    if (read.coordSys == nullptr || number < 0 || static_cast<std::size_t>(number) >= parents.size()) {
        return -1;
    }
    GObj* named = parents[static_cast<std::size_t>(number)];
    int count = 0;
    listItems(named->parents, &count);
    if (count != 2) {
        return -1;
    }
    ListRef list = 0;
    if (!legacyParentList({listPointer<GObj>(named->parents, 0), read.coordSys}, &list)) {
        return -1;
    }
    std::int16_t status = 0;
    GObj* measured = newGObjOfConstraint(
        kHiddenByUser, list, ordinate ? c::MeasurementOrdinate : c::MeasurementAbscissa, nullptr,
        0, true, false, &status);
    if (measured == nullptr) {
        return -1;
    }
    // The new parent goes at the end, so the numbers of the earlier parents stay as they were.
    // With two parents before, the result is 2 and the vector holds three.
    parents.push_back(measured);
    return static_cast<int>(parents.size()) - 1;
}

}  // namespace

// Reads what follows the record in file order (head, two texts, flag and extra bytes, tokens,
// parent indexes) before judging the type, so that a refused type still leaves the stream past its
// parent indexes. The object is then built from the caption, the converted tokens and the parents.
VqdErrTag readLegacyMeasure(LegacyRead& read, const std::uint8_t* record, std::uint32_t index) {
    std::uint8_t head[kMeasureHeadSize] = {};
    if (VqdErrTag code = streamRead(head, read.ref, kMeasureHeadSize); code != 0) {
        return code;
    }
    std::string caption;
    std::string second;
    std::uint8_t flag = 0;
    VqdErrTag code = readCaptionText(read, kBigEndianFirstText, &caption);
    if (code == 0) {
        // The second text is not used for the object, but it must be read to reach the flag.
        code = readCaptionText(read, kBigEndianSecondText, &second);
    }
    if (code == 0) {
        code = streamRead(&flag, read.ref, 1);
    }
    if (code == 0) {
        // The flag doubles as the number of bytes that follow it. A value other than 0 is also
        // reported as a warning at the end.
        code = skipLegacyBytes(read.ref, flag);
    }
    const int type = head[kMeasureTypeAt];
    std::vector<std::int16_t> stored;
    if (code == 0 && type == kCalculationType) {
        code = readTokens(read, &stored);
    }
    if (code != 0) {
        return code;
    }
    std::vector<GObj*> parents;
    VqdErrTag result = readRecordParents(read, record, parents);
    if (endsLegacyObject(result)) {
        return result;
    }
    // The bound on the type protects the table lookup below. A calculation may stand without
    // parents, since its tokens may need none.
    if (type >= kMeasurementTypeCount || (parents.empty() && type != kCalculationType)) {
        return kResultRecordNotUnderstood;
    }
    const ConstraintId construction = kMeasurementTypes[type];
    std::vector<ExprToken> tokens;
    StagedExpression staged;
    if (type == kCalculationType) {
        const LegacyCalculationUnits units{read.bigEndian, read.angleUnit, read.lengthUnit};
        // Captures the parents by reference, because converting a coordinate token can append a
        // hidden measurement to them. The parent list is therefore made after the conversion.
        const LegacyCoordinateReference coordinate = [&read, &parents](int number, bool ordinate) {
            return coordinateParent(read, parents, number, ordinate);
        };
        code = convertLegacyTokens(stored, units, coordinate, tokens);
        if (code != 0) {
            return code;
        }
        // Points into the tokens vector, which must stay alive and unchanged until createGObj has
        // run.
        staged.tokens = {kFormPlainCalculation, static_cast<std::int32_t>(tokens.size()),
                         tokens.data()};
    } else if (!legacyParentsFit(construction, parents)) {
        return kResultRecordNotUnderstood;
    }
    ListRef list = 0;
    if (!legacyParentList(parents, &list)) {
        return kResultOutOfMemory;
    }
    const KindId kind = type == kCalculationType ? kind::Expression : kind::Measure;
    const GenusId genus = type == kCalculationType ? genus::UniMeasure : kGenusFromConstruction;
    const GObjHead objectHead = legacyObjectHead(record, kind, genus, construction);
    ObjectLabel label;
    const std::string name = nameOfCaption(caption);
    if (!legacyLabel(legacyText(name.data(), name.size(), read.textEncoding), true,
                     record[kLabelByteAt], &label)) {
        freeList(&list);
        return kResultOutOfMemory;
    }
    GObjCreateRec rec;
    rec.templ = &objectHead;
    rec.kindArgument = type == kCalculationType ? &staged : nullptr;
    rec.parents = list;
    rec.label = &label;
    rec.insert = true;
    GObj* obj = createGObj(rec);
    if (obj == nullptr) {
        return kResultRecordNotUnderstood;
    }
    obj->color = objectHead.color;
    styleLegacyLabel(read, record, obj);
    const std::int16_t left = legacyI16(record + kBoundsAt);
    const std::int16_t top = legacyI16(record + kBoundsAt + 2);
    // An empty box at the stored top-left corner; the record's right and bottom are not taken
    // over.
    obj->screenBox = Rect16{left, top, left, top};
    read.objects[index] = obj;
    return worseResult(result, flag != 0 ? kResultReadWithWarning : 0);
}

}  // namespace trellion
