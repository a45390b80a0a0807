// The argument codes of a construction line: what each code reads from the
// current object and writes.
#include <cmath>
#include <string>

#include "compute/calculations/expression_object.h"
#include "compute/sampling/sampler_data.h"
#include "core/result_codes.h"
#include "document/applet/applet_button_access.h"
#include "document/applet/construction_line.h"
#include "document/applet/construction_rows.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/object_text/object_names.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/paths/path_methods.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/colour_by_value.h"
#include "model/transform/transform_compute.h"
#include "model/transform/transform_extra.h"
#include "model/transform/transform_rows.h"

namespace trellion {

namespace {

// Counted in UTF-16 units of the label, before writeQuotedBody lengthens any quotes.
constexpr std::size_t kLabelLimit = 80;

// The kinds whose textData this code reads; callers test this before touching the text tree.
bool isTextBearing(const GObj* obj) {
    return obj->kind == kind::Text || obj->kind == kind::Measure || obj->kind == kind::Expression;
}

// The object's place relative to the window's top-left; a text's place is
// its first baseline.
VqdErrTag writePosition(AppletPageWriter& writer) {
    GObj* obj = writer.current;
    double x = 0;
    double y = 0;
    if (obj->kind == kind::Point) {
        x = pointData(obj).location.x;
        y = pointData(obj).location.y;
    } else {
        x = obj->screenBox.left;
        y = obj->screenBox.top;
        // The layout is run before the ascent is read, so the baseline comes from a laid-out tree.
        // An object without a tree keeps the corner of its screen box.
        if (isTextBearing(obj) && textData(obj).tree != nullptr) {
            layoutTextObject(obj);
            y += textData(obj).tree->ascent;
            // Measures and expressions have caption margins between the box and the text; a plain
            // text object gets none added.
            if (obj->kind != kind::Text) {
                const TextMargins margins = captionMargins(obj);
                x += margins.horizontal;
                y += margins.vertical;
            }
        }
    }
    const Sketch* sketch = currentSketch();
    // With the window's corner at (100, 40), a point at (150, 90) is written as 50,50.
    if (sketch != nullptr) {
        x -= sketch->window.left;
        y -= sketch->window.top;
    }
    // The pair takes one separator and counts as one argument; the comma between x and y is
    // written directly.
    VqdErrTag code = writeAppletSeparator(writer, "");
    if (code == 0) code = writeAppletReal(writer, x);
    if (code == 0) code = writeAppletText(writer, ",");
    if (code == 0) code = writeAppletReal(writer, y);
    return code;
}

VqdErrTag writeLineNumber(AppletPageWriter& writer, const GObj* parent) {
    VqdErrTag code = writeAppletSeparator(writer, "");
    return code != 0 ? code : writeAppletInt(writer, parent != nullptr ? parent->visitStamp - 1 : 0);
}

// Writes just the parents named by index, for constructions whose argument order differs from the
// stored order.
VqdErrTag writeParentsInOrder(AppletPageWriter& writer, std::initializer_list<int> order) {
    for (int index : order) {
        if (const VqdErrTag code = writeLineNumber(writer, listPointer<GObj>(writer.current->parents, index)); code != 0)
            return code;
    }
    return 0;
}

// For parents A, B, C, code 2 writes A, B, C; code 3 writes C, B, A; and code 4 starts at the
// second and wraps round, giving B, C, A. Without parents the loop does not run, so the remainder
// never divides by zero.
VqdErrTag writeParentLines(AppletPageWriter& writer, int code) {
    int count = 0;
    listItems(writer.current->parents, &count);
    for (int i = 0; i < count; ++i) {
        int index = i;
        if (code == 3) index = count - 1 - i;
        if (code == 4) index = (i + 1) % count;
        if (const VqdErrTag result = writeLineNumber(writer, listPointer<GObj>(writer.current->parents, index)); result != 0)
            return result;
    }
    return 0;
}

VqdErrTag writeRealArgument(AppletPageWriter& writer, double value) {
    VqdErrTag code = writeAppletSeparator(writer, "");
    return code != 0 ? code : writeAppletReal(writer, value);
}

VqdErrTag writeIntArgument(AppletPageWriter& writer, std::int64_t value) {
    VqdErrTag code = writeAppletSeparator(writer, "");
    return code != 0 ? code : writeAppletInt(writer, value);
}

// An object with no transform row gets the default layout, so callers need no null check.
TransformExtraLayout layoutOf(const GObj* obj) {
    const TransformRow* row = imageTransformRow(obj);
    return row != nullptr ? transformExtraLayout(*row) : TransformExtraLayout{};
}

// A negative slot stands for a value the transform does not have and reads as 0.
double storedValue(const GObj* obj, int slot) {
    return slot >= 0 ? transformExtraValue(obj->constructionData, slot) : 0.0;
}

// -atan2(sine, cosine) of the stored angle: the applet's angles turn the
// other way round from the screen's.
double storedAngle(const GObj* obj) {
    // The sine lies in this slot and the cosine in the next. A sine of 1 with a cosine of 0 gives
    // -1.5708, in radians.
    const int slot = layoutOf(obj).angle;
    return -std::atan2(storedValue(obj, slot), storedValue(obj, slot + 1));
}

// The apostrophes are written even when the object's looks are not, so the argument stays in place
// as an empty string.
VqdErrTag writeQuotedWide(AppletPageWriter& writer, std::u16string_view text) {
    VqdErrTag code = writeAppletSeparator(writer, "");
    if (code == 0) code = writeAppletText(writer, "'");
    if (code == 0 && writer.appearance) code = writeWideQuotedBody(writer, text);
    return code != 0 ? code : writeAppletText(writer, "'");
}

// Returns a copy, so the text survives when writeToggleLabels switches the button to its other
// label.
std::u16string labelOf(GObj* obj) {
    std::u16string_view label = getObjectLabel(obj, 2);
    return std::u16string(label.substr(0, kLabelLimit));
}

// The object's text as plain 8-bit lines.
std::string plainTextOf(const GObj* obj) {
    if (!isTextBearing(obj)) return {};
    const MfsNode* tree = textData(obj).tree;
    if (tree == nullptr) return {};
    MfsWriteOptions options;
    options.flags = kMfsWritePlainText | kMfsWriteLinesAsRows;
    // Called with no buffer, the writer only returns the length. The second call needs the same
    // flags, or the text would not fit the size measured here.
    const std::size_t length = writeMfsMarkup(tree, nullptr, &options);
    std::string text(length, '\0');
    options.flags = kMfsWritePlainText | kMfsWriteLinesAsRows;
    text.resize(writeMfsMarkup(tree, text.data(), &options));
    return text;
}

// With valueOnly, only what follows the last mark is kept: "AB = 3.5 cm" becomes "3.5 cm". When
// the looks are not written, the text stays empty but its quotes are still written.
VqdErrTag writeObjectText(AppletPageWriter& writer, bool valueOnly) {
    std::string text;
    if (writer.appearance) {
        text = plainTextOf(writer.current);
        if (valueOnly) {
            // Coordinates are split at a colon, so "A: (1, 2)" leaves "(1, 2)".
            const char mark = writer.current->constraint == constraint::MeasurementRectCoordinates ? ':' : '=';
            const std::size_t at = text.rfind(mark);
            // The mark must be followed by a space. Without that there is no value to take, and
            // the argument is written empty.
            if (at == std::string::npos || at + 1 >= text.size() || text[at + 1] != ' ') {
                text.clear();
            } else {
                text.erase(0, at + 2);
            }
        }
    }
    VqdErrTag code = writeAppletSeparator(writer, "");
    if (code == 0) code = writeAppletText(writer, "'");
    if (code == 0) code = writeQuotedBody(writer, text);
    return code != 0 ? code : writeAppletText(writer, "'");
}

// Writes where the point lies on its first parent. On a circle the position holds a sine and a
// cosine, turned here into one angle with its sign reversed, as in storedAngle; on other paths the
// parameter is written unchanged.
VqdErrTag writePathPlace(AppletPageWriter& writer) {
    GObj* point = writer.current;
    const GObj* path = listPointer<GObj>(point->parents, 0);
    const GenusRec* record = path != nullptr ? genusRecord(path->genus) : nullptr;
    // A missing parent, or one that is no path, gives 0 so that the argument still has a value.
    if (record == nullptr || record->pathFamily == kNotAPath) return writeRealArgument(writer, 0);
    const PathPosition position = pointPathPosition(point, record->pathFamily);
    if (path->kind == kind::Circle) return writeRealArgument(writer, -std::atan2(position.sine, position.parameter));
    return writeRealArgument(writer, position.parameter);
}

// Turns the stored distance and angle into a horizontal and a vertical step. The vertical one is
// negated because the applet's angles turn the other way: distance 10 with sine 1 and cosine 0
// gives 0 and -10.
VqdErrTag writePolarTranslation(AppletPageWriter& writer) {
    const GObj* obj = writer.current;
    const TransformExtraLayout layout = layoutOf(obj);
    const double v = storedValue(obj, layout.angle);
    const double u = storedValue(obj, layout.angle + 1);
    const double r = storedValue(obj, layout.distance[0]);
    VqdErrTag code = writeRealArgument(writer, r * u);
    return code != 0 ? code : writeRealArgument(writer, -(r * v));
}

VqdErrTag writeColorizeSettings(AppletPageWriter& writer) {
    ColorizeSettings settings;
    readColorizeSettings(writer.current->constructionData, &settings);
    VqdErrTag code = writeRealArgument(writer, settings.minimum);
    if (code == 0) code = writeRealArgument(writer, settings.maximum);
    // Only the range mode bits of the settings word go to the applet; the mask drops the rest.
    return code != 0 ? code : writeIntArgument(writer, settings.word & kColorRangeModeMask);
}

// Writes both labels of a Hide/Show button as one string with a bar between them. An object only
// has the label of its present type, so the button is switched to each type in turn and then set
// back.
VqdErrTag writeToggleLabels(AppletPageWriter& writer) {
    GObj* button = writer.current;
    const AppletButtonAccess& access = appletButtonAccess();
    const std::int32_t type = appletButtonType(button);
    // Types 0 and 1 are the two this switch can restore; any other type is refused before the
    // button is changed.
    if ((type != 0 && type != 1) || access.setHideShowMode == nullptr) return kErrNotSupported;
    access.setHideShowMode(button, 0);
    const std::u16string hideLabel = labelOf(button);
    access.setHideShowMode(button, 1);
    const std::u16string showLabel = labelOf(button);
    // The type is restored before anything is written, so a stream error cannot leave the button
    // switched.
    access.setHideShowMode(button, type);
    VqdErrTag code = writeAppletSeparator(writer, "");
    if (code == 0) code = writeAppletText(writer, "'");
    if (code == 0 && writer.appearance) code = writeWideQuotedBody(writer, hideLabel);
    if (code == 0) code = writeAppletText(writer, "|");
    if (code == 0 && writer.appearance) code = writeWideQuotedBody(writer, showLabel);
    return code != 0 ? code : writeAppletText(writer, "'");
}

// Writes four groups with one entry per target in each, all in the order of the button's parents:
// line numbers of the target and its first parent, speeds, once-only bits and direction flags. The
// applet can match them only by position, so no group may skip a target.
VqdErrTag writeAnimationTargets(AppletPageWriter& writer) {
    GObj* button = writer.current;
    const auto entryOf = appletButtonAccess().animationEntry;
    std::vector<GObj*> targets;
    for (GObj* parent : listPointers<GObj>(button->parents)) targets.push_back(parent);
    // The vector has its full size from the start. With no table function the entries keep their
    // zeros, which are later written as speed 1 and once-only 0.
    std::vector<AppletAnimationEntry> entries(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (entryOf != nullptr) entryOf(button, static_cast<int>(i), &entries[i]);
    }
    // The count is reset so the first item after the new bracket gets no comma.
    auto nextGroup = [&]() {
        writer.argumentCount = 0;
        return writeAppletText(writer, ")(");
    };
    VqdErrTag code = 0;
    for (GObj* target : targets) {
        if (code == 0) code = writeLineNumber(writer, target);
        if (code == 0) code = writeLineNumber(writer, listPointer<GObj>(target->parents, 0));
    }
    if (code == 0) code = nextGroup();
    for (const AppletAnimationEntry& entry : entries) {
        // Speeds go out as whole numbers of at least 1: 2.7 becomes 2, while 0.4, negative,
        // infinite and oversized values become 1. The range is tested before the conversion,
        // because converting a double that does not fit the integer is undefined.
        const double speed = std::isfinite(entry.speed) && entry.speed > 0 && entry.speed < 2147483647.0
                                 ? std::trunc(entry.speed) : 0;
        if (code == 0) code = writeIntArgument(writer, speed > 0 ? static_cast<std::int64_t>(speed) : 1);
    }
    if (code == 0) code = nextGroup();
    // Each target's once-only bit.
    for (const AppletAnimationEntry& entry : entries) {
        if (code == 0) code = writeIntArgument(writer, (entry.flags >> 31) & 1);
    }
    if (code == 0) code = nextGroup();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // The direction is in bits 28 to 30, just below the once-only bit. Flags of 0xA0000000
        // mean once-only with direction 2.
        const std::uint32_t direction = (entries[i].flags >> 28) & 7;
        const GObj* path = listPointer<GObj>(targets[i]->parents, 0);
        const KindId pathKind = path != nullptr ? path->kind : kUnknownKind;
        // On a straight path each direction but 2 sets the flag; on a circle, polygon or circle
        // interior only direction 0 does. Other paths, or none, give 0.
        const bool flag = (direction != 2 && pathKind == kind::Straight) ||
                          (direction == 0 && (pathKind == kind::Circle || pathKind == kind::Polygon ||
                                              pathKind == kind::CircleInterior));
        if (code == 0) code = writeIntArgument(writer, flag ? 1 : 0);
    }
    return code;
}

VqdErrTag writePlotDomain(AppletPageWriter& writer, bool styleWord) {
    const GObj* obj = writer.current;
    // Both tests come before samplerData, so the settings are read only from a sampler that is a
    // function plot.
    if (!genusIsA(obj->genus, genus::FunctionPlot) || obj->kind != kind::Sampler) return kErrNotSupported;
    const SamplerSettings& settings = samplerData(obj).settings;
    if (styleWord) return writeIntArgument(writer, settings.plotForm);
    VqdErrTag code = writeRealArgument(writer, settings.domainMin);
    return code != 0 ? code : writeRealArgument(writer, settings.domainMax);
}

// Maps the button's flags 0, 1 and 2 to 1, 3 and 5; any other value gives 0.
std::int64_t moveSpeed(std::uint16_t flags) {
    switch (flags) {
        case 0: return 1;
        case 1: return 3;
        case 2: return 5;
        default: return 0;
    }
}

}  // namespace

// Runs one argument code for writer.current. The writer carries state from code to code:
// argumentCount decides on commas, and dataCursor moves through the stored values, so codes must
// run in the order of the line. A refused object gives kErrNotSupported.
VqdErrTag writeConstructionArg(std::int32_t code, AppletPageWriter& writer) {
    GObj* obj = writer.current;
    switch (code) {
        case 1:
        case 16: return writePosition(writer);
        case 2:
        case 3:
        case 4: return writeParentLines(writer, code);
        case 5: return writeParentsInOrder(writer, {0, 2, 1});
        case 6:
            // Starts a new bracket group, so the next argument must again count as the first.
            writer.argumentCount = 0;
            return writeAppletText(writer, ")(");
        // Each use of this code takes the next stored value, so two in a row write slots 0 and 1.
        case 7: return writeRealArgument(writer, storedValue(obj, writer.dataCursor++));
        case 8: {
            // Without a table function the flags become 0xFFFF, which moveSpeed turns into 0.
            const auto flags = appletButtonAccess().buttonFlags;
            return writeIntArgument(writer, moveSpeed(flags != nullptr ? flags(obj) : 0xFFFF));
        }
        case 9: {
            const int index = writer.dataCursor++;
            // Here the cursor counts distances rather than slots: the first use looks up distance
            // 0, the second distance 1, and further ones write 0.
            return writeRealArgument(writer, index < 2 ? storedValue(obj, layoutOf(obj).distance[index]) : 0.0);
        }
        case 10: return writeRealArgument(writer, storedAngle(obj));
        case 11: return writeQuotedWide(writer, writer.appearance ? labelOf(obj) : std::u16string());
        case 12: return writeObjectText(writer, true);
        case 13:
        case 22: return writeObjectText(writer, false);
        case 14:
            // The kind is tested before expressionData is read; code 19 does the same for
            // samplerData.
            if (obj->kind != kind::Expression) return kErrNotSupported;
            return writeRealArgument(writer, expressionData(obj).measure.value);
        case 15: {
            VqdErrTag result = writeAppletSeparator(writer, "");
            if (result == 0) result = writeAppletText(writer, "'");
            if (result == 0) result = writeAppletText(writer, appletExpressionTokens(obj));
            return result != 0 ? result : writeAppletText(writer, "'");
        }
        case 17: return writePathPlace(writer);
        case 18: return writePolarTranslation(writer);
        case 19:
            if (obj->kind != kind::Sampler) return kErrNotSupported;
            return writeIntArgument(writer, samplerData(obj).settings.sampleCount);
        case 20: return writeColorizeSettings(writer);
        case 21: return writeToggleLabels(writer);
        case 23: return writePlotDomain(writer, false);
        case 24: return writePlotDomain(writer, true);
        case 25: return writeAnimationTargets(writer);
        // An unknown code writes nothing and counts as success, so the line goes on without that
        // argument.
        default: return 0;
    }
}

}  // namespace trellion
