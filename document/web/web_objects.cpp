// The "objects" member of a page or tool page: one JSON object per sketch
// object, driven by the constraint's row of the name table.
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "compute/calculations/calculation_text.h"
#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_parents.h"
#include "compute/iteration/iteration_map.h"
#include "compute/measurements/measurement.h"
#include "compute/sampling/sampler_data.h"
#include "compute/tables/table_data.h"
#include "core/result_codes.h"
#include "document/web/web_export_internal.h"
#include "document/web/web_export_services.h"
#include "document/web/web_objects.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/references/kind_parts.h"
#include "mathtext/references/reference_nodes.h"
#include "mathtext/tree/mfs_export_copy.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/kind_data.h"
#include "model/geometry/numbers.h"
#include "model/kinds/path_markers/path_marker_kind.h"
#include "model/objects/gobj.h"
#include "model/objects/storage/kind_names.h"
#include "model/order/picture_hooks.h"
#include "model/paths/path_methods.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/transform_extra.h"

namespace trellion {

namespace {

// Shared by the whole file and holding one page at a time: numberWebObjects empties and refills
// it, and the keys in "objects" and the parent references are both read from it.
std::unordered_map<const GObj*, std::int32_t> gNumbers;

// A path position that writePathValue has computed, kept under the object's number until
// writeDebugMembers repeats it as "value" in the same object's "debug" member.
struct PendingValue {
    std::int32_t number;
    double value;
};
std::vector<PendingValue> gPending;
// Once this many entries wait, storePendingValue drops a value for a new number without an error,
// but still replaces the value of a number already in the list.
constexpr std::size_t kMostPendingValues = 1000;

// Without a placement hook this returns false and leaves `out` untouched; both callers then leave
// the matrix members out rather than write zeros.
bool pictureMatrix(const GObj* picture, std::array<double, 6>* out) {
    const auto placement = pictureHooks().placement;
    if (placement == nullptr) return false;
    placement(picture, out->data());
    return true;
}

bool isA(const GObj* object, GenusId genus) {
    return genusIsA(object->genus, genus);
}

// Turns the list into a vector so that roles can be looked up by position and layouts walked in
// pairs. An empty list gives an empty vector.
std::vector<std::string_view> namesOf(const NameList& list) {
    std::vector<std::string_view> names;
    for (std::string_view name : list) names.push_back(name);
    return names;
}

// Accepts null, so a caller may pass parentAt's result straight in; null, or a genus without a
// record, counts as kNotAPath.
int pathFamilyOf(const GObj* path) {
    const GenusRec* record = path != nullptr ? genusRecord(path->genus) : nullptr;
    return record != nullptr ? record->pathFamily : kNotAPath;
}

GObj* parentAt(const GObj* object, int index) {
    return listPointer<GObj>(object->parents, index);
}

// The count starts at 0 and keeps that value if listCount does not set it.
int parentCount(const GObj* object) {
    int count = 0;
    listCount(object->parents, &count);
    return count;
}

// A non-zero code from any member returns at once and leaves the object unclosed. The writers here
// share that habit: the code travels up to the export's caller, and the rest of the text is not
// written.
VqdErrTag writePoint(WebExportContext& context, const char* key, DPoint point) {
    JsonLevel level;
    jsonContainer(context, kJsonOpenObject, level, key);
    VqdErrTag code = jsonMemberNumber(context, "x", point.x);
    if (code == 0) code = jsonMemberNumber(context, "y", point.y);
    return code != 0 ? code : jsonContainer(context, kJsonCloseObject, level);
}

// The parent is written as a string, not a number, so that it equals the parent's key in
// "objects". A parent that numberWebObjects did not meet on this page comes out as "0".
VqdErrTag writeParentMember(WebExportContext& context, std::string_view key, const GObj* parent) {
    VqdErrTag code = jsonBeginMember(context, std::string(key).c_str());
    return code != 0 ? code : jsonWriteWideString(context, webObjectNumberText(parent));
}

// A map's parents: its pre-images, then each map's images, then the rest.
VqdErrTag writeIterationParents(WebExportContext& context, GObj* map) {
    const MapRecord& record = mapRecord(map);
    const int count = parentCount(map);
    const bool byParameter = map->constraint == constraint::IterateMapByParametricDepth;
    // With a parametric depth, parent 0 is the depth, so the pre-images begin at 1. With two
    // pre-images and two maps, parents 1 and 2 are preimage0 and preimage1, 3 and 4 are map0image0
    // and map0image1, 5 and 6 are map1image0 and map1image1.
    const int first = byParameter ? 1 : 0;
    const int preImages = record.preImageCount;
    const int maps = record.mapCount;
    JsonLevel level;
    jsonContainer(context, kJsonOpenObject, level, "parents");
    VqdErrTag code = 0;
    int index = first;
    // `index` runs on through all three groups, so their order must match the parent list. The
    // test against `count` ends the writing early when the map has fewer parents than its record
    // calls for.
    for (int i = 0; code == 0 && i < preImages && index < count; ++i, ++index) {
        code = writeParentMember(context, "preimage" + std::to_string(i), parentAt(map, index));
    }
    for (int k = 0; k < maps; ++k) {
        for (int l = 0; code == 0 && l < preImages && index < count; ++l, ++index) {
            code = writeParentMember(context, "map" + std::to_string(k) + "image" + std::to_string(l),
                                     parentAt(map, index));
        }
    }
    // Parents beyond the pre-images and images are keyed "0", "1" and so on, counted afresh from
    // here and not by their place in the parent list.
    for (int rest = 0; code == 0 && index < count; ++rest, ++index) {
        code = writeParentMember(context, std::to_string(rest), parentAt(map, index));
    }
    // The depth parent is skipped by the loops above and gets its named key last.
    if (code == 0 && byParameter && count > 0) code = writeParentMember(context, "depth", parentAt(map, 0));
    return code != 0 ? code : jsonContainer(context, kJsonCloseObject, level);
}

VqdErrTag writeParents(WebExportContext& context, GObj* object, const WebConstraintRow& row) {
    if (object->kind == kind::Map) return writeIterationParents(context, object);
    const int count = parentCount(object);
    JsonLevel level;
    if (count == 0) {
        if (row.constraint != constraint::Calculation && row.constraint != constraint::Function) return 0;
        // An empty named object would leave no trace; these keep "parents" : {}.
        VqdErrTag code = jsonBeginMember(context, "parents");
        return code != 0 ? code : jsonWriteRaw(context.stream, "{}");
    }
    jsonContainer(context, kJsonOpenObject, level, "parents");
    const std::vector<std::string_view> roles = namesOf(row.roles);
    const bool reversed = (row.flags & kWebFlagReverseParents) != 0;
    VqdErrTag code = 0;
    int unnamed = 0;
    for (int i = 0; code == 0 && i < count; ++i) {
        // Reversal changes only which parent is read; the role names keep their order. With three
        // parents, the first role then goes to parent 2 and the last to parent 0.
        const GObj* parent = parentAt(object, reversed ? count - 1 - i : i);
        // Named roles are used up first, then plain numbers from 0. Two roles and four parents
        // give the two role names, then "0" and "1".
        const std::string key = static_cast<std::size_t>(i) < roles.size() ? std::string(roles[static_cast<std::size_t>(i)])
                                                                              : std::to_string(unnamed++);
        code = writeParentMember(context, key, parent);
    }
    return code != 0 ? code : jsonContainer(context, kJsonCloseObject, level);
}

// The stored position of a point on its first parent as a normalized value.
VqdErrTag writePathValue(WebExportContext& context, GObj* object, std::string_view key) {
    // The path is parent 0. Without a path, or without a way to turn a position into a fraction,
    // no member is written and nothing is stored for the debug member; the export goes on.
    GObj* path = parentAt(object, 0);
    if (path == nullptr) return 0;
    const int family = pathFamilyOf(path);
    const PathMethods* methods = pathMethodsOf(path);
    if (methods == nullptr || methods->positionToFraction == nullptr) return 0;
    const PathPosition position = pointPathPosition(object, family);
    double value = methods->positionToFraction(path, position);
    // A marker keeps its own place, as the path's parameter.
    if (object->kind == kind::PathMarker && methods->parameterToFraction != nullptr) {
        value = methods->parameterToFraction(path, pathMarkerData(object).properties.position);
    }
    VqdErrTag code = 0;
    std::string name(key);
    // On a polygon a single fraction is split from its edge: the edge index goes out as
    // "baseVertex", and the value is called "baseValue" in place of the layout's name.
    if (family == kPolygonPath) {
        code = jsonMemberInt(context, "baseVertex", position.edge);
        name = "baseValue";
    }
    // Stored here because the debug member comes later in the same object; writePendingValues
    // finds it by the same number.
    storePendingValue(webObjectNumber(object), value);
    return code != 0 ? code : jsonMemberNumber(context, name.c_str(), value);
}

// The layout is a flat list of name and type pairs, and each type decides how many slots of the
// construction data it uses up. A type not handled below writes nothing and does not advance
// `slot`, so the entries after it would read from the wrong place.
VqdErrTag writeExtraData(WebExportContext& context, GObj* object, const WebConstraintRow& row) {
    const std::vector<std::string_view> layout = namesOf(row.layout);
    const ListRef data = object->constructionData;
    int slot = 0;  // one double per slot of the in-memory list
    VqdErrTag code = 0;
    // The step of two with the `i + 1` test leaves out a last name that has no type.
    for (std::size_t i = 0; code == 0 && i + 1 < layout.size(); i += 2) {
        const std::string name(layout[i]);
        const std::string_view type = layout[i + 1];
        if (type == "double") {
            code = jsonMemberNumber(context, name.c_str(), transformExtraValue(data, slot));
            slot += 1;
        } else if (type == "distance") {
            // Only the first of a distance's three slots is written, but all three must be passed
            // over: an "angle" after a leading "distance" reads slots 3 and 4.
            code = jsonMemberNumber(context, name.c_str(), transformExtraValue(data, slot));
            slot += 3;
        } else if (type == "vector") {
            JsonLevel level;
            jsonContainer(context, kJsonOpenObject, level, name.c_str());
            // A vector is two distances in a row, hence x at `slot`, y at `slot + 3` and an
            // advance of six. The y value is written with its sign turned.
            code = jsonMemberNumber(context, "x", transformExtraValue(data, slot));
            if (code == 0) code = jsonMemberNumber(context, "y", -transformExtraValue(data, slot + 3));
            if (code == 0) code = jsonContainer(context, kJsonCloseObject, level);
            slot += 6;
        } else if (type == "angle") {
            // The first slot is the sine-like part and the second the cosine-like part, the
            // argument order of atan2. Slots holding 1 and 0 give about 1.5708; the result is in
            // radians from -pi to pi.
            code = jsonMemberNumber(context, name.c_str(),
                                    std::atan2(transformExtraValue(data, slot), transformExtraValue(data, slot + 1)));
            slot += 4;
        } else if (type == "pathvalue") {
            // Takes no slot, since the value comes from the object's stored position on its path
            // and not from the construction data.
            code = writePathValue(context, object, name);
        } else if (type == "spectrum") {
            static constexpr const char* kRanges[] = {"LimitToRange", "WrapToRange", "ReflectToRange"};
            static constexpr const char* kModels[] = {"", "UnivariateHue", "UnivariateIntensity", "TrivariateRGB",
                                                      "TrivariateHSV"};
            // The lowest four bits choose the range and the next four the model: 0x31 gives
            // "WrapToRange" and "TrivariateRGB". A number beyond its table writes no member, and
            // the layout's own name is not used here.
            const auto word = static_cast<std::uint32_t>(listItem(data, slot));
            if ((word & 0xF) <= 2) code = jsonMemberString(context, "colorRange", kRanges[word & 0xF]);
            if (code == 0 && ((word >> 4) & 0xF) <= 4) {
                code = jsonMemberString(context, "colorModel", kModels[(word >> 4) & 0xF]);
            }
            slot += 1;
        }
    }
    return code;
}

VqdErrTag writeGeometry(WebExportContext& context, GObj* object) {
    // In tool mode positions are measured from the window's top left corner: with a left edge of
    // 100, a point at x 130 is written as 30. On ordinary pages both offsets are 0.
    // writeObjectsMember must have set toolSketch beforehand.
    const double dx = context.toolMode && context.toolSketch != nullptr ? context.toolSketch->window.left : 0;
    const double dy = context.toolMode && context.toolSketch != nullptr ? context.toolSketch->window.top : 0;
    JsonLevel level;
    jsonContainer(context, kJsonOpenObject, level, "geom");
    VqdErrTag code = 0;
    switch (object->kind) {
        case kind::Text:
        case kind::Measure:
        case kind::Button:
        case kind::Expression:
        case kind::Table:
            code = writePoint(context, "loc", {object->screenBox.left - dx, object->screenBox.top - dy});
            break;
        case kind::Point:
            code = writePoint(context, "loc", {pointData(object).location.x - dx, pointData(object).location.y - dy});
            break;
        case kind::Picture: {
            std::array<double, 6> m{};
            if (pictureMatrix(object, &m)) {
                // Entries 2 and 5 are the picture's offsets (m20 and m21), so only they move with
                // the window origin; the other four are independent of position.
                m[2] -= dx;
                m[5] -= dy;
                static constexpr const char* kKeys[] = {"m00", "m10", "m20", "m01", "m11", "m21"};
                JsonLevel transform;
                jsonContainer(context, kJsonOpenObject, transform, "transform");
                for (int i = 0; code == 0 && i < 6; ++i) code = jsonMemberNumber(context, kKeys[i], m[static_cast<std::size_t>(i)]);
                if (code == 0) code = jsonContainer(context, kJsonCloseObject, transform);
            }
            break;
        }
        default:
            break;
    }
    return code != 0 ? code : jsonContainer(context, kJsonCloseObject, level);
}

// A composite caption's references name their parts by whatever number the
// menu gave; the export names each by the number its target's kind folds it
// to. Dead references and targets without parts stay as they are.
struct CanonicalParts {
    // The references hold positions in this caption's parent list, so it is needed to find their
    // targets.
    const GObj* caption;
};

// Called for each reference node of the copied tree. The node's value packs a parent position
// together with a part number; the position is kept and only the part is replaced.
void canonicalizeReference(MfsNode* node, void* data) {
    const GObj* caption = static_cast<CanonicalParts*>(data)->caption;
    const int position = referencePosition(node->value);
    const GObj* target = position >= 0 ? parentAt(caption, position) : nullptr;
    const KindPartOps* ops = target != nullptr ? objectPartOps(target) : nullptr;
    if (ops == nullptr || ops->canonical == nullptr) return;
    node->value = referenceValue(position, ops->canonical(target, referencePart(node->value)));
}

// A formatted text as markup, over-marks handed down and every choice kept;
// a composite caption's references name canonical parts. The caption's own
// tree is left as it is. False when memory runs out.
bool exportMarkup(const MfsNode* tree, std::u16string* markup, const GObj* composite = nullptr) {
    // A missing tree is not an error: the text is empty and the result true, which writeTableRows
    // relies on for blank cells.
    markup->clear();
    if (tree == nullptr) return true;
    // Canonical parts are written into this copy, so exporting does not change what the document
    // itself holds.
    MfsNode* copy = copyMfsForExport(tree);
    if (copy == nullptr) return false;
    if (composite != nullptr) {
        CanonicalParts parts{composite};
        forEachRefNode(copy, canonicalizeReference, &parts);
    }
    // The first call has no buffer and only returns the length in UTF-16 units; the second fills
    // the string sized from it. Both must run on the same tree, after the references have been
    // changed.
    const std::size_t units = writeMfsMarkup(copy, nullptr, nullptr);
    markup->assign(units, u'\0');
    writeMfsMarkup(copy, markup->data(), nullptr);
    // The copy belongs to this function, and the markup no longer needs it.
    freeMfsTree(copy);
    return true;
}

// Measures and expressions also get here through the formatted-text flag, but only text objects
// with a tree write "textMFS"; the others succeed without a member.
VqdErrTag writeFormattedText(WebExportContext& context, GObj* object) {
    if (object->kind != kind::Text) return 0;
    const MfsNode* tree = textData(object).tree;
    if (tree == nullptr) return 0;
    std::u16string markup;
    // Only a composite caption passes itself on, which is what turns the rewriting of references
    // on in exportMarkup.
    const GObj* composite = object->constraint == constraint::CompositeText ? object : nullptr;
    if (!exportMarkup(tree, &markup, composite)) return kResultOutOfMemory;
    return jsonMemberWideString(context, "textMFS", markup);
}

// The entry rows of a table (not its name and header rows, nor the live
// preview row), each without its first column.
VqdErrTag writeTableRows(WebExportContext& context, GObj* table) {
    if (table->constraint == constraint::IteratedValuesTable) return 0;
    const TableData& data = tableData(table);
    if (data.cells == nullptr) return 0;
    // A live preview row is the last one counted: five rows with a preview give 4 here, so row 3
    // is the last that can be written.
    const std::int32_t last = data.rowCount - (data.liveLastRow != 0 ? 1 : 0);
    JsonLevel rows;
    jsonContainer(context, kJsonOpenArray, rows, "rows");
    VqdErrTag code = 0;
    // The capacity test keeps the row index inside the stored cells even if the row count is
    // larger.
    for (std::int32_t row = kFirstEntryRow; code == 0 && row < last && row < data.rowCapacity; ++row) {
        JsonLevel cells;
        code = jsonBeginElement(context);
        jsonContainer(context, kJsonOpenArray, cells);
        for (std::int32_t column = 1; code == 0 && column < data.columnCount; ++column) {
            std::u16string markup;
            if (!exportMarkup(tableCell(data, row, column).tree, &markup)) return kResultOutOfMemory;
            code = jsonBeginElement(context);
            if (code == 0) code = jsonWriteWideString(context, markup);
        }
        if (code == 0) code = jsonContainer(context, kJsonCloseArray, cells);
    }
    if (code == 0) code = jsonContainer(context, kJsonCloseArray, rows);
    // Written only when there is no preview row; a table that has one gets no such member.
    if (code == 0 && data.liveLastRow == 0) code = jsonMemberBool(context, "hasLivePreview", false);
    return code;
}

VqdErrTag writeExpression(WebExportContext& context, GObj* object) {
    static constexpr const char* kTypes[] = {"YofX_FunctionExprType", "XofY_FunctionExprType",
                                             "RofT_FunctionExprType", "TofR_FunctionExprType",
                                             "UniMeasure_ExprType"};
    const ExpressionData& data = expressionData(object);
    const std::int32_t form = data.tokens.form;
    VqdErrTag code = 0;
    // The form doubles as the index into kTypes. A form outside 0 to 4, such as another one added
    // later, leaves the member out instead of reading past the table.
    if (form >= 0 && form <= 4) code = jsonMemberString(context, "expressionType", kTypes[form]);
    // The names and the notation belong to functions, so a plain calculation goes straight to its
    // expression.
    if (code == 0 && form != kFormPlainCalculation) {
        const FunctionTextNames names = getFunctionTextNames(object);
        JsonLevel level;
        jsonContainer(context, kJsonOpenObject, level, "functionExpr");
        code = jsonMemberString(context, "notation", data.notation != 0 ? "function" : "dependentVariable");
        if (code == 0) code = jsonMemberWideString(context, "name", names.name);
        if (code == 0) code = jsonMemberWideString(context, "dependentVar", names.dependent);
        if (code == 0) code = jsonMemberWideString(context, "independentVar", names.independent);
        if (code == 0) code = jsonContainer(context, kJsonCloseObject, level);
    }
    if (code != 0) return code;
    const ExprToken* tokens = data.tokens.tokens;
    const int count = tokens != nullptr ? data.tokens.count : 0;
    // One or two 4097 tokens closed by a 0 count as nothing entered. Such an expression is written
    // as an empty string with "blank" set to true, and is not turned into source text.
    const bool blank = (count == 2 && tokens[0] == 4097 && tokens[1] == 0) ||
                       (count == 3 && tokens[0] == 4097 && tokens[1] == 4097 && tokens[2] == 0);
    if (blank) {
        code = jsonMemberString(context, "expression", "");
        return code != 0 ? code : jsonMemberBool(context, "blank", true);
    }
    std::u16string source = expressionToSourceText(object);
    // A form 0 function named "_isDefined" whose only token is 15 gets its source wrapped in a
    // call, so a source of "x" is written as "isDefined(x)".
    if (form == 0 && count == 1 && tokens[0] == 15 && getFunctionTextNames(object).name == u"_isDefined") {
        source = u"isDefined(" + source + u")";
    }
    return jsonMemberWideString(context, "expression", source);
}

// The row's flags choose which members are written, and the order of the tests is their order in
// the JSON. Most kind-specific steps check the kind as well as the flag, because the data
// accessors they use belong to that kind alone.
VqdErrTag writeConstraintMembers(WebExportContext& context, GObj* object, const WebConstraintRow& row) {
    if ((row.flags & kWebFlagIterationCounter) != 0) ++context.iterationCounter;
    VqdErrTag code = 0;
    if ((row.flags & kWebFlagParents) != 0) code = writeParents(context, object, row);
    if (code == 0) code = writeExtraData(context, object, row);
    if (code == 0 && (row.flags & kWebFlagNoConstraintMember) == 0) code = jsonMemberString(context, "constraint", row.name);
    if (code == 0 && (row.flags & kWebFlagGeometry) != 0) code = writeGeometry(context, object);
    if (code == 0 && (row.flags & kWebFlagFormattedText) != 0 &&
        (object->kind == kind::Text || object->kind == kind::Measure || object->kind == kind::Expression)) {
        code = writeFormattedText(context, object);
    }
    if (code == 0 && (row.flags & kWebFlagPicture) != 0) {
        // An index of -1 means the picture's image is not in the export's list, and no "image"
        // member is written.
        if (const int image = webPictureIndex(context, object); image >= 0) code = jsonMemberInt(context, "image", image);
    }
    if (code == 0 && (row.flags & kWebFlagExpression) != 0 && object->kind == kind::Expression) {
        code = writeExpression(context, object);
    }
    if (code == 0 && (row.flags & kWebFlagAxisOrientation) != 0 && object->kind == kind::Axis) {
        code = jsonMemberString(context, "orientation", axisData(object).horizontal != 0 ? "horizontal" : "vertical");
    }
    if (code == 0 && (row.flags & kWebFlagCoordSysShape) != 0 && object->kind == kind::CoordSys) {
        static constexpr const char* kShapes[] = {"polar", "square", "rectangular"};
        const std::int32_t shape = coordSysData(object).gridForm;
        if (shape >= 0 && shape <= 2) code = jsonMemberString(context, "shape", kShapes[shape]);
    }
    if (code == 0 && (row.flags & kWebFlagIterationSettings) != 0 && object->kind == kind::Map) {
        const MapRecord& record = mapRecord(object);
        // With a parametric depth the depth comes from a parent, already written as "depth"; the
        // current number then appears only in the debug member.
        if (object->constraint != constraint::IterateMapByParametricDepth) {
            code = jsonMemberInt(context, "currentDepth", record.depth);
        }
        if (code == 0) code = jsonMemberBool(context, "rerandomizePointsOnPaths", record.randomize != 0);
        if (code == 0) code = jsonMemberBool(context, "finalIterationOnly", record.finalOnly != 0);
    }
    // An origin level of 7 or more writes no member, so its absence means that the label is not to
    // be generated.
    if (code == 0 && (row.flags & kWebFlagAutoLabel) != 0 && object->label.originLevel < 7) {
        code = jsonMemberBool(context, "shouldAutogenerateLabel", true);
    }
    return code;
}

VqdErrTag writeSamplerMembers(WebExportContext& context, GObj* sampler) {
    const SamplerSettings& settings = samplerData(sampler).settings;
    VqdErrTag code = jsonMemberInt(context, "numSamples", settings.sampleCount);
    if (code == 0) code = jsonMemberBool(context, "isDiscrete", settings.drawAsPoints != 0);
    if (code == 0) code = jsonMemberBool(context, "showEndpoints", settings.endsDraggable != 0);
    double low = settings.domainMin;
    double high = settings.domainMax;
    // These bounds are written as places along the driver's path.
    if (sampler->constraint == constraint::GeomLocus || sampler->constraint == constraint::CustomTransformedPoint ||
        sampler->constraint == constraint::CustomTransformedPath) {
        // The driver is parent 1 of these samplers. If it has no conversion to fractions, the
        // bounds are written as they are stored.
        GObj* driver = parentAt(sampler, 1);
        const PathMethods* methods = driver != nullptr ? pathMethodsOf(driver) : nullptr;
        if (methods != nullptr && methods->parameterToFraction != nullptr) {
            low = methods->parameterToFraction(driver, low);
            high = methods->parameterToFraction(driver, high);
        }
    }
    JsonLevel level;
    jsonContainer(context, kJsonOpenObject, level, "driverDomain");
    if (code == 0) code = jsonMemberNumber(context, "low", low);
    if (code == 0) code = jsonMemberNumber(context, "high", high);
    return code != 0 ? code : jsonContainer(context, kJsonCloseObject, level);
}

// The evaluator's parameter at a normalized position: a turn of the circle
// for circles, the domain for plots and parametric loci (whose normalized
// positions are domain values), the position itself for the other families.
bool evaluatorParameterAt(GObj* path, double fraction, double* parameter) {
    switch (pathFamilyOf(path)) {
        // A fraction of 0.25 gives a quarter turn, about 1.5708. Wrapping first brings a fraction
        // outside the unit interval back onto the circle.
        case kCirclePath:
            *parameter = wrapUnitInterval(fraction) * 2 * std::numbers::pi;
            return true;
        case kLocusPath:
            if (isPlotConstruction(path->constraint) || path->constraint == constraint::ParametricLocus) {
                // A value that cannot be normalized gives false, and derivativeAtFraction then
                // reports no derivative for that place; the position itself may still be written.
                const std::optional<double> normalized = normalizeDomainValue(path, fraction);
                if (!normalized) return false;
                *parameter = *normalized;
                return true;
            }
            *parameter = fraction;
            return true;
        default:
            *parameter = fraction;
            return true;
    }
}

// The path's own derivative at a normalized position, when it gives one.
bool derivativeAtFraction(GObj* path, const PathMethods& methods, double fraction, DPoint* derivative) {
    // The evaluator is optional, so its absence just means that no derivative member is written.
    // The parameter is worked out before acquire, which leaves no early return between acquire and
    // release.
    const PathEvaluator* evaluator = methods.pathEvaluator != nullptr ? methods.pathEvaluator(path) : nullptr;
    double parameter = 0;
    if (evaluator == nullptr || evaluator->evaluate == nullptr || !evaluatorParameterAt(path, fraction, &parameter)) {
        return false;
    }
    if (evaluator->acquire != nullptr) evaluator->acquire(path);
    DPoint point;
    const bool given = evaluator->evaluate(path, parameter, point, *derivative);
    if (evaluator->release != nullptr) evaluator->release(path);
    // NaN and infinity have no form in JSON, so a derivative that is not finite counts as not
    // given.
    return given && std::isfinite(derivative->x) && std::isfinite(derivative->y);
}

VqdErrTag writePathPositions(WebExportContext& context, GObj* path) {
    const PathMethods* methods = pathMethodsOf(path);
    if (methods == nullptr || methods->pointAtFraction == nullptr) return 0;
    static constexpr const char* kPositionKeys[] = {"zeroPosition", "middlePosition", "onePosition"};
    static constexpr const char* kDerivativeKeys[] = {"zeroDerivative", "middleDerivative", "oneDerivative"};
    static constexpr double kFractions[] = {0.0, 0.5, 1.0};
    // Polygons leave the middle derivative out.
    const bool polygon = pathFamilyOf(path) == kPolygonPath;
    JsonLevel level;
    jsonContainer(context, kJsonOpenObject, level, "pathPositions");
    VqdErrTag code = 0;
    for (int i = 0; code == 0 && i < 3; ++i) {
        DPoint point;
        // A fraction that does not land on the path drops its position and derivative together,
        // while the remaining fractions are still tried.
        if (methods->pointAtFraction(path, &kFractions[i], point, nullptr) != kFractionOnPath) continue;
        code = writePoint(context, kPositionKeys[i], point);
        DPoint derivative;
        if (code == 0 && !(polygon && i == 1) && derivativeAtFraction(path, *methods, kFractions[i], &derivative)) {
            code = writePoint(context, kDerivativeKeys[i], derivative);
        }
    }
    return code != 0 ? code : jsonContainer(context, kJsonCloseObject, level);
}

// A sample of a curve as {x, y}, or "nonexisting" for an undefined one.
VqdErrTag writeSample(WebExportContext& context, const char* key, const SampleRec* sample) {
    if (sample != nullptr && sample->state != kSampleUndefined) return writePoint(context, key, {sample->x, sample->y});
    return jsonMemberString(context, key, "nonexisting");
}

VqdErrTag writeEndSamples(WebExportContext& context, const SamplerData& data) {
    // Without stored samples the count is 0, and both ends are written as "nonexisting". With a
    // single sample, both members show the same point.
    const std::int32_t count = data.samples != nullptr ? data.settings.sampleCount : 0;
    const SampleRec* first = count > 0 ? sampleAt(data, 0) : nullptr;
    const SampleRec* last = count > 0 ? sampleAt(data, count - 1) : nullptr;
    const VqdErrTag code = writeSample(context, "firstSamplePoint", first);
    return code != 0 ? code : writeSample(context, "lastSamplePoint", last);
}

// Values the document has already computed, written beside the construction. For an undefined
// object only "exists", as false, and a waiting path value can appear; the geometry below is read
// only when the object is defined.
VqdErrTag writeDebugMembers(WebExportContext& context, GObj* object) {
    JsonLevel level;
    jsonContainer(context, kJsonOpenObject, level, "debug");
    const bool defined = object->defined != 0;
    VqdErrTag code = jsonMemberBool(context, "exists", defined);
    if (code == 0 && defined) {
        if (isA(object, genus::Point) && object->kind == kind::Point) {
            code = writePoint(context, "loc", pointData(object).location);
        } else if (object->kind == kind::Circle && isA(object, genus::CircleOrCircleInt)) {
            code = writePoint(context, "c", circleData(object).centre);
            if (code == 0) code = jsonMemberNumber(context, "r", circleData(object).radius);
        } else if (isA(object, genus::Straight) && (object->kind == kind::Straight || object->kind == kind::Axis)) {
            // An axis keeps its line inside its own data, so the two kinds reach the same geometry
            // by different accessors.
            const StraightGeometry& straight =
                object->kind == kind::Axis ? axisData(object).straight : straightData(object);
            code = writePoint(context, "p0", straight.line.p1);
            if (code == 0) code = writePoint(context, "p1", straight.line.p2);
        }
        if (code == 0 && object->kind == kind::PathMarker) code = writePoint(context, "loc", pathMarkerData(object).point);
        if (code == 0 && isA(object, genus::Measure) && isValueObject(object)) {
            const MeasureData& measure = measureData(object);
            code = jsonMemberBool(context, "defined", measure.valueDefined != 0);
            if (code == 0 && measure.valueDefined != 0) code = jsonMemberNumber(context, "value", measure.value);
            UnitPowers powers = getMeasureUnitPowers(object);
            // Conflicting units with either power at 0 are reported as no unit at all: a length
            // power of 1 and an angle power of 0 both become 0. A conflict with both powers
            // non-zero is written as it is.
            if (powers.conflict != 0 && (powers.distancePower == 0 || powers.anglePower == 0)) {
                powers.distancePower = powers.anglePower = 0;
            }
            if (code == 0) code = jsonMemberInt(context, "lengthPower", powers.distancePower);
            if (code == 0) code = jsonMemberInt(context, "anglePower", powers.anglePower);
        }
        if (code == 0 && object->constraint == constraint::ColorizeUnivariate) {
            char text[48];
            // Red sits in the lowest byte: a color of 0x102030 is written as rgb(48,32,16).
            std::snprintf(text, sizeof text, "rgb(%u,%u,%u)", object->color & 0xFF, (object->color >> 8) & 0xFF,
                          (object->color >> 16) & 0xFF);
            code = jsonMemberString(context, "color", text);
        }
        if (code == 0 && object->constraint == constraint::IterateMapByParametricDepth && object->kind == kind::Map) {
            code = jsonMemberInt(context, "currentDepth", mapRecord(object).depth);
        }
        if (code == 0 && isA(object, genus::Function) && object->kind == kind::Expression) {
            double value = 0;
            // Each value is written only where the function can be evaluated: one undefined at 0
            // but not at 1 has "oneValue" alone.
            if (evaluateFunctionAt(object, &value, 0.0) != 0) code = jsonMemberNumber(context, "zeroValue", value);
            if (code == 0 && evaluateFunctionAt(object, &value, 1.0) != 0) {
                code = jsonMemberNumber(context, "oneValue", value);
            }
        }
        if (code == 0 && isA(object, genus::Path)) code = writePathPositions(context, object);
        if (code == 0 && (object->kind == kind::Arc || object->kind == kind::ArcInterior)) {
            // A straight arc keeps its two points where the circle's numbers stand.
            const ArcGeometry& arc = arcData(object);
            code = jsonMemberInt(context, "orientation", arc.direction);
            // A direction of 0 marks the straight arc, whose second point is read from the radius
            // and start angle fields.
            if (code == 0 && arc.direction != 0) {
                code = writePoint(context, "center", {arc.centreX, arc.centreY});
                if (code == 0) code = jsonMemberNumber(context, "radius", arc.radius);
                if (code == 0) code = jsonMemberNumber(context, "initialAngle", arc.startAngle);
                if (code == 0) code = jsonMemberNumber(context, "finalAngle", arc.endAngle);
            } else if (code == 0) {
                code = writePoint(context, "p0", {arc.centreX, arc.centreY});
                if (code == 0) code = writePoint(context, "p1", {arc.radius, arc.startAngle});
            }
        }
        if (code == 0 && object->kind == kind::Picture) {
            std::array<double, 6> m{};
            if (pictureMatrix(object, &m)) {
                static constexpr const char* kKeys[] = {"m00", "m10", "m20", "m01", "m11", "m21"};
                // Puts the four scale and turn entries (m00, m10, m01, m11) ahead of the offsets
                // m20 and m21, so that a cropped picture, which writes only four, simply stops
                // before the offsets.
                static constexpr int kOrder[] = {0, 1, 3, 4, 2, 5};
                const int written = object->constraint == constraint::PictureCroppedByInterior ? 4 : 6;
                for (int i = 0; code == 0 && i < written; ++i) {
                    code = jsonMemberNumber(context, kKeys[kOrder[i]], m[static_cast<std::size_t>(kOrder[i])]);
                }
            }
        }
    }
    if (code == 0 && defined && object->kind == kind::Sampler && isCurveSampler(object)) {
        code = writeEndSamples(context, samplerData(object));
    }
    WebAngleMarker marker;
    // The table entry is empty until the marker's module fills it; an empty entry or a false
    // answer leaves the angle out.
    const auto readMarker = webExportServices().angleMarker;
    if (code == 0 && defined && isA(object, genus::AngleMarker) && readMarker != nullptr && readMarker(object, &marker)) {
        code = jsonMemberNumber(context, "value", marker.value);
    }
    // Also takes the value off the list, so this must come after writeConstraintMembers has stored
    // it for the same object.
    if (code == 0) code = writePendingValues(context, webObjectNumber(object));
    return code != 0 ? code : jsonContainer(context, kJsonCloseObject, level);
}

// The name after "given" in a given's label, as its sort order.
bool givenSortOrder(const GObj* object, std::int32_t* order) {
    const std::u16string_view label = labelText(object->label);
    // Position 5 is the first character after the five of "given", which isWebToolGiven has
    // checked before this is called. A bare "given" has no number and no sort order.
    if (label.size() <= 5) return false;
    std::int32_t value = 0;
    std::size_t i = 5;
    if (label[i] < u'0' || label[i] > u'9') return false;
    // Stops at the first non-digit, so "given12b" gives 12. The limit on `value` ends the loop
    // after at most nine significant digits, so it cannot overflow: "given1234567890" gives
    // 123456789.
    for (; i < label.size() && label[i] >= u'0' && label[i] <= u'9' && value < 100000000; ++i) {
        value = value * 10 + (label[i] - u'0');
    }
    *order = value;
    return true;
}

VqdErrTag writeToolRole(WebExportContext& context, GObj* object) {
    // The given test comes first, so an object has at most one role; an object with neither gets
    // no member.
    if (isWebToolGiven(object)) return jsonMemberString(context, "toolRole", "given");
    if (isWebToolAssumed(context, object)) return jsonMemberString(context, "toolRole", "assumed");
    return 0;
}

// Whether any ancestor is a given; each ancestor is looked at once, so
// shared ancestors cost nothing more.
bool hasGivenAncestor(GObj* object) {
    // The object itself starts the search but is not tested, only its ancestors. An explicit stack
    // takes the place of recursion, so a long chain of parents does not deepen the call stack.
    std::vector<GObj*> pending{object};
    std::unordered_set<const GObj*> seen{object};
    while (!pending.empty()) {
        GObj* next = pending.back();
        pending.pop_back();
        for (GObj* parent : listPointers<GObj>(next->parents)) {
            if (parent == nullptr || !seen.insert(parent).second) continue;
            if (isWebToolGiven(parent)) return true;
            pending.push_back(parent);
        }
    }
    return false;
}

VqdErrTag writeStyleOf(WebExportContext& context, GObj* object, const char* key) {
    JsonLevel level;
    jsonContainer(context, kJsonOpenObject, level, key);
    VqdErrTag code = writeStyle(object, context);
    return code != 0 ? code : jsonContainer(context, kJsonCloseObject, level);
}

// A tool's assumed coordinate system: the system and its parts' styles.
VqdErrTag writeMergedCoordSys(WebExportContext& context, GObj* system) {
    VqdErrTag code = writeToolRole(context, system);
    // The styles below are written as on an ordinary page. The role has to come before any return,
    // and the flag is set back at the end, so there must be no early return in between.
    context.toolMode = false;
    const GenusRec* genus = genusRecord(system->genus);
    if (code == 0) code = jsonMemberString(context, "genus", genus != nullptr ? genus->name : "");
    static constexpr const char* kShapes[] = {"polar", "square", "rectangular"};
    const std::int32_t shape = coordSysData(system).gridForm;
    if (code == 0 && shape >= 0 && shape <= 2) code = jsonMemberString(context, "shape", kShapes[shape]);
    if (code == 0) code = writeStyleOf(context, system, "style");
    GObj* xAxis = parentAt(system, 0);
    GObj* yAxis = parentAt(system, 1);
    const struct {
        const char* key;
        GObj* part;
    } parts[] = {{"xAxis", xAxis},
                 {"yAxis", yAxis},
                 {"origin", xAxis != nullptr ? parentAt(xAxis, 0) : nullptr},
                 {"xUnitPoint", xAxis != nullptr ? parentAt(xAxis, 1) : nullptr},
                 {"yUnitPoint", yAxis != nullptr ? parentAt(yAxis, 1) : nullptr}};
    for (const auto& part : parts) {
        if (code == 0 && part.part != nullptr) {
            JsonLevel level;
            jsonContainer(context, kJsonOpenObject, level, part.key);
            code = writeStyleOf(context, part.part, "style");
            if (code == 0) code = jsonContainer(context, kJsonCloseObject, level);
        }
    }
    // Reached after a failure too, since the steps above only skip when a code is set. Setting
    // true is right because the one caller gets here in tool mode.
    context.toolMode = true;
    return code;
}

// Writes one member of "objects", keyed by the object's number. The assumed coordinate system
// takes a shorter route of its own; all others go through constraint, role, label and style, then
// the members of their kind, and debug on ordinary pages.
VqdErrTag writeExportObject(GObj* object, WebExportContext& context) {
    VqdErrTag code = jsonBeginWideKeyMember(context, webObjectNumberText(object));
    if (code != 0) return code;
    JsonLevel level;
    jsonContainer(context, kJsonOpenObject, level);
    context.labelWritten = false;
    // The first coordinate system in sketch order that depends on no given becomes the assumed
    // one. It is chosen before the test below, so it is already written in merged form; later ones
    // find the place taken and are written in full.
    if (context.toolMode && context.assumedCoordSys == nullptr && object->kind == kind::CoordSys &&
        !hasGivenAncestor(object)) {
        context.assumedCoordSys = object;
    }
    if (context.toolMode && object == context.assumedCoordSys) {
        code = writeMergedCoordSys(context, object);
        return code != 0 ? code : jsonContainer(context, kJsonCloseObject, level);
    }
    const WebConstraintRow row = constraintNameOf(object);
    code = jsonMemberString(context, "kind", kindName(object->kind));
    if (code == 0) {
        const GenusRec* genus = genusRecord(object->genus);
        code = jsonMemberString(context, "genus", genus != nullptr ? genus->name : "");
    }
    if (code == 0) code = writeConstraintMembers(context, object, row);
    if (code == 0 && context.toolMode) {
        code = writeToolRole(context, object);
        std::int32_t order = 0;
        if (code == 0 && isWebToolGiven(object) && givenSortOrder(object, &order)) {
            code = jsonMemberInt(context, "givenSortOrder", order);
        }
    }
    // Numbers start at 1 and the visibility bytes at 0, so object 1 reads byte 0. An object
    // without a number, or one past the end of the vector, counts as not latent.
    const std::int32_t number = webObjectNumber(object);
    if (code == 0 && number > 0 && static_cast<std::size_t>(number) <= context.latentVisibility.size() &&
        context.latentVisibility[static_cast<std::size_t>(number - 1)] != 0) {
        code = jsonMemberBool(context, "latentVisibility", true);
    }
    if (code == 0) code = writeLabelText(object, context);
    if (code == 0) code = writeStyleOf(context, object, "style");
    if (code == 0 && object->kind == kind::Sampler) code = writeSamplerMembers(context, object);
    if (code == 0 && object->kind == kind::Table) code = writeTableRows(context, object);
    if (code == 0 && object->kind == kind::Button) code = writeButtonMembers(object, context);
    if (code == 0 && !context.toolMode) code = writeDebugMembers(context, object);
    return code != 0 ? code : jsonContainer(context, kJsonCloseObject, level);
}

}  // namespace

std::unordered_map<const GObj*, std::int32_t>& webObjectNumbers() {
    return gNumbers;
}

// Must run on the page's sketch before its objects are written, since writeObjectsMember does not
// call it. Numbers start at 1 again on every page, following the sketch's object list.
void numberWebObjects(Sketch* sketch) {
    gNumbers.clear();
    std::int32_t number = 0;
    for (GObj* object = sketch->firstObject; object != nullptr; object = object->next) gNumbers[object] = ++number;
}

std::int32_t webObjectNumber(const GObj* object) {
    const auto found = gNumbers.find(object);
    // 0 is free to mean "not on this page" because numbering starts at 1.
    return found != gNumbers.end() ? found->second : 0;
}

std::u16string webObjectNumberText(const GObj* object) {
    const std::string text = std::to_string(webObjectNumber(object));
    // Widening character by character is enough, as the text holds only ASCII digits.
    return std::u16string(text.begin(), text.end());
}

void storePendingValue(std::int32_t number, double value) {
    // One entry per object: a second value for the same number replaces the first and does not use
    // up another place.
    for (PendingValue& entry : gPending) {
        if (entry.number == number) {
            entry.value = value;
            return;
        }
    }
    if (gPending.size() < kMostPendingValues) gPending.push_back({number, value});
}

VqdErrTag writePendingValues(WebExportContext& context, std::int32_t number) {
    for (std::size_t i = 0; i < gPending.size(); ++i) {
        if (gPending[i].number != number) continue;
        const double value = gPending[i].value;
        // Returns straight after erasing, so the shifted entries are not visited with an outdated
        // index, and the value is written only once.
        gPending.erase(gPending.begin() + static_cast<std::ptrdiff_t>(i));
        return jsonMemberNumber(context, "value", value);
    }
    return 0;
}

// Values whose debug member was not written, as in tool mode, stay in the list. Numbers start
// again at 1 on the next page, so a leftover could otherwise be taken for another object's value.
void clearPendingValues() {
    gPending.clear();
}

// Finds the table row that steers the export of an object, then adjusts a copy of it. The table
// itself is not changed, so flags added for one object do not reach the next.
WebConstraintRow constraintNameOf(const GObj* object) {
    ConstraintId constraint = object->constraint;
    // A free expression that is not a parameter has no telling constraint of its own, so its form
    // decides whether it is looked up as a calculation or a function.
    if (object->kind == kind::Expression && constraint == constraint::Free && !isParameterKind(object)) {
        constraint = expressionData(object).tokens.form == kFormPlainCalculation ? constraint::Calculation
                                                                                 : constraint::Function;
    }
    // Stays in place when no row matches: the object is still exported, under the name "Unknown",
    // with numbered parents and no construction data.
    WebConstraintRow row{123, "Unknown", 0x801, "", ""};
    const int parents = parentCount(object);
    for (const ConstraintName& name : constraintNames()) {
        if (name.constraint != constraint) continue;
        // A constraint may have several rows, and these tests pick one; the first that passes
        // wins. For free objects, the rows with flag 0x80 are for pictures and the others for all
        // other kinds.
        if (constraint == constraint::Free && ((name.flags & 0x80) != 0) != (object->kind == kind::Picture)) continue;
        // An object with one parent takes only a row with one role, and an object with more takes
        // only a row with another number of roles.
        if ((constraint == 51 || constraint == 52) && (parents == 1) != (name.parentRoles.count() == 1)) continue;
        // Here the number of roles must equal the number of parents exactly, or the row is passed
        // over.
        if (constraint == 89 && parents != name.parentRoles.count()) continue;
        row = {name.constraint, name.name, name.flags, name.parentRoles, name.dataLayout};
        break;
    }
    WebButtonData button;
    switch (object->kind) {
        case kind::Button:
            row.flags |= kWebFlagNoConstraintMember;
            // Buttons of type 3 have their parents written last to first by writeParents. While no
            // buttonData entry is set, the order stays as stored.
            if (webExportServices().buttonData != nullptr && webExportServices().buttonData(object, &button) &&
                button.type == 3) {
                row.flags |= kWebFlagReverseParents;
            }
            break;
        case kind::Expression:
            row.flags |= kWebFlagExpression;
            break;
        case kind::Axis:
            row.flags |= kWebFlagAxisOrientation;
            break;
        case kind::CoordSys:
            row.flags |= kWebFlagCoordSysShape;
            break;
        default:
            break;
    }
    // Goes with the "baseVertex" and "baseValue" members that writePathValue writes for a polygon.
    if (constraint == constraint::PointOnPath && pathFamilyOf(parentAt(object, 0)) == kPolygonPath) {
        row.name = "PointOnPolygonEdge";
    }
    return row;
}

bool isWebToolGiven(const GObj* object) {
    // The label alone is not enough: the object must also be free, of one of the four kinds below,
    // and have a label origin level above 5.
    if (object->constraint != constraint::Free || object->label.originLevel <= 5) return false;
    if (object->kind != kind::Text && object->kind != kind::Point && object->kind != kind::Measure &&
        object->kind != kind::Expression) {
        return false;
    }
    const std::u16string_view label = labelText(object->label);
    if (label.size() < 5) return false;
    for (std::size_t i = 0; i < 5; ++i) {
        char16_t c = label[i];
        // Folds only A to Z, so "Given1" and "GIVEN 1" match whatever the locale. Just the first
        // five characters are compared; what follows may be anything.
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        if (c != u"given"[i]) return false;
    }
    return true;
}

bool isWebToolAssumed(const WebExportContext& context, const GObj* object) {
    // The system is chosen while objects are being written, so the answer for it becomes true only
    // once writeExportObject has reached it. Other objects qualify by a label beginning with
    // "assumed".
    if (object == context.assumedCoordSys && object != nullptr) return true;
    std::u16string name;
    return object->label.originLevel > 5 && typedLabelName(object, u"assumed", &name);
}

VqdErrTag writeObjectsMember(WebExportContext& context) {
    // Works on the current sketch, so the caller must make the page current and number its objects
    // first.
    Sketch* sketch = currentSketch();
    context.toolSketch = sketch;
    JsonLevel level;
    jsonContainer(context, kJsonOpenObject, level, "objects");
    bool hasGiven = false;
    for (GObj* object = sketch->firstObject; object != nullptr; object = object->next) {
        if (VqdErrTag code = writeExportObject(object, context); code != 0) return code;
        // Not reset here, so it runs on over all the pages written with the same context.
        ++context.objectCounter;
        // Asked after the object is written, because that step may have just made it the assumed
        // coordinate system. A tool that has only such a system therefore passes the test below.
        hasGiven = hasGiven || isWebToolGiven(object) || isWebToolAssumed(context, object);
    }
    // A tool with neither givens nor assumed objects fails the export, except the one named
    // "Label". The test can only come after the loop, so the tool's objects are already in the
    // stream when the code is returned.
    if (context.toolMode && !hasGiven && context.currentTool != nullptr && context.currentTool->name != u"Label") {
        std::fprintf(stderr, "Tool '%s' contains no givens.\n", wideToUtf8(context.currentTool->name).c_str());
        return kResultToolUnavailable;
    }
    return jsonContainer(context, kJsonCloseObject, level);
}

}  // namespace trellion
