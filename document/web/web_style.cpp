// The members of an exported object that say how it looks and what a button
// does: its label text, its "style" and the action-button members. Values at
// the sketch's defaults are left out so the browser applies its own.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/encodings/code_page_converter.h"
#include "document/open_document/document_record.h"
#include "document/records/sketch_records.h"
#include "document/web/web_export_internal.h"
#include "document/web/web_export_services.h"
#include "document/web/web_values.h"
#include "draw/text/font_list.h"
#include "draw/port/drawing_pass/style_metrics.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "compute/calculations/expression_object.h"
#include "compute/measurements/measurement.h"
#include "compute/parameters/parameters.h"
#include "model/constraints/genus.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/path_markers/path_marker_kind.h"
#include "model/geometry/packed_real.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/paths/path_methods.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// 65533/262144 is about 0.24999 and the value below about 0.49999, each just short of a round
// fraction. writeStyle compares them with ==, and both are exact as floats, so rounding them to
// 0.25 or 0.5 would make the defaults show up in the output.
constexpr float kAngleMarkerDefaultOpacity = 65533.0f / 262144.0f;
constexpr float kInteriorDefaultOpacity = 65535.0f / 131072.0f;
// Set in an animation's control word when it does not repeat; "repeat" is written as its inverse.
constexpr std::uint32_t kOnceBit = 0x80000000u;

bool isA(const GObj* object, GenusId genus) {
    return genusIsA(object->genus, genus);
}

// Also false for a real button when the service is not installed, in which case the button members
// are left out altogether. The data may be used only after true.
bool buttonOf(const GObj* object, WebButtonData* data) {
    const auto read = webExportServices().buttonData;
    return object->kind == kind::Button && read != nullptr && read(object, data);
}

// The sketch's style of a text type as a default to compare with.
WebTextDefault sketchTextDefault(int textType, std::u16string* family) {
    const Sketch* sketch = currentSketch();
    // Without a current sketch the comparison is against a default-constructed style.
    const MfsTextStyle style = sketch != nullptr ? sketch->prefs.textTypeStyles[static_cast<std::size_t>(textType)]
                                                 : MfsTextStyle{};
    family->clear();
    // Font ids count from 1. An id of 0 or past the end of the list leaves the family name empty
    // instead of reaching outside the list.
    if (style.font > 0 && style.font <= fontListCount()) *family = fontEntryForId(style.font).face;
    // The result borrows the characters of the caller's string, so that string must stay alive and
    // unchanged while the default is in use.
    return {family->c_str(), style};
}

// The text type picks the sketch style to compare with: callers here pass 0 for an object's label,
// 1 for text, 2 for measures and expressions, 3 for buttons, 4 for tables and 5 for axis labels.
// The family string is held here because the default only points into it.
VqdErrTag writeTextStyleAgainst(WebExportContext& context, const MfsTextStyle& style, int textType) {
    std::u16string family;
    const WebTextDefault defaults = sketchTextDefault(textType, &family);
    return writeTextStyleMembers(context, style, &defaults);
}

// Falls back to the object's label style both when the service is missing and when it has no style
// for this object, so callers need no null check.
const MfsTextStyle& objectTextStyleOf(const GObj* object) {
    const auto read = sketchRecordServices().objectTextStyle;
    const MfsTextStyle* style = read != nullptr ? read(object) : nullptr;
    return style != nullptr ? *style : object->labelStyle;
}

// Gives the low 24 bits only, so callers mask the object's colour the same way before comparing.
// Without a sketch, or for a class outside the table, the result is 0, and an object whose own 24
// bits are 0 then counts as unchanged.
std::uint32_t sketchClassColour(int colourClass) {
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr || colourClass < 0 || colourClass >= kColourClassCount) return 0;
    return sketch->prefs.componentColors[static_cast<std::size_t>(colourClass)] & 0xFFFFFF;
}

// A kind with no test counts as having its own colour, which makes writeStyle write the colour
// without comparing it with a sketch default.
int colourClassOf(const GObj* object) {
    const auto test = kindClass(object->kind).colourClass;
    return test != nullptr ? test(object) : kOwnColourClass;
}

// For a kind with no hook the result is 0, which turns off opacity, point size, line pattern and
// line width together.
int styleFlagsOf(const GObj* object) {
    const auto flags = kindClass(object->kind).styleFlags;
    return flags != nullptr ? flags(object) : 0;
}

// 0x57000003 is 3: mantissa x 2 to the (exponent - 87).
double packedRate(std::uint32_t word) {
    // The low 24 bits are the mantissa, the next 7 the exponent and the top bit the sign. With
    // 0x56 in the exponent, 86 - 87 is -1, so 0x56000003 is 1.5; 0xD7000003 has exponent 0 and the
    // sign set, so it is -3.
    const double mantissa = word & 0xFFFFFF;
    const int exponent = static_cast<int>((word >> 24) & 0x7F) - 87;
    const double value = std::ldexp(mantissa, exponent);
    return (word & 0x80000000u) != 0 ? -value : value;
}

VqdErrTag writeLabelStyleObject(WebExportContext& context, GObj* object) {
    // writeStyle calls this for a label that was written and is shown, or for an axis in either
    // case, so a false "showLabel" comes only from an axis. The placement members are then left
    // out, but the text style is still written.
    const bool shown = object->label.showLabel != 0;
    JsonLevel level;
    jsonContainer(context, kJsonOpenObject, level, "label");
    VqdErrTag code = jsonMemberBool(context, "showLabel", shown);
    if (code == 0 && shown) {
        code = jsonMemberInt(context, "labelOffsetX", object->label.labelOffsetX);
        if (code == 0) code = jsonMemberInt(context, "labelOffsetY", object->label.labelOffsetY);
        // A label's place along a path goes out as a fraction of the path, not as the raw
        // parameter. That needs a path object with a converter and a label that has been placed;
        // otherwise the offsets stand alone.
        const PathMethods* methods = pathMethodsOf(object);
        if (code == 0 && methods != nullptr && methods->parameterToFraction != nullptr &&
            object->label.labelParam != kLabelNotPlaced) {
            code = jsonMemberNumber(context, "labelParam", methods->parameterToFraction(object, object->label.labelParam));
        }
    }
    const int textType = object->kind == kind::Axis ? 5 : 0;
    if (code == 0) code = writeTextStyleAgainst(context, object->labelStyle, textType);
    return code != 0 ? code : jsonContainer(context, kJsonCloseObject, level);
}

// The point size regarded as default depends on the genus: 2 for points and angle markers, 1 for
// coordinate systems. Other objects with a point size have no default here and write their radius
// whatever it is.
VqdErrTag writeSizeMembers(WebExportContext& context, GObj* object, int flags) {
    VqdErrTag code = 0;
    if ((flags & kStyleHasPointSize) != 0) {
        const PointStyleMetric& metric = pointStyleMetric(object->pointSize);
        if (isA(object, genus::AngleMarker)) {
            if (object->pointSize != 2) {
                // For an angle marker the metric's two numbers change roles: markerSize becomes
                // the inner radius, and radius, which is the plain "radius" elsewhere, becomes the
                // spacing.
                code = jsonMemberNumber(context, "inner-radius", metric.markerSize);
                if (code == 0) code = jsonMemberNumber(context, "radial-spacing", metric.radius);
            }
        } else if (isA(object, genus::CoordSys)) {
            if (object->pointSize != 1) code = jsonMemberNumber(context, "radius", metric.radius);
        } else if (!isA(object, genus::Point) || object->pointSize != 2) {
            code = jsonMemberNumber(context, "radius", metric.radius);
        }
    }
    // These objects write pattern and width even at the default of 2. A solid segment thus has no
    // "line-style", while a solid function plot says "solid", provided the style flags allow a
    // pattern.
    const bool always = isA(object, genus::FunctionPlot) || isA(object, genus::IterateImage) ||
                        isA(object, genus::ParametricPlot) || object->kind == kind::Sampler;
    static constexpr const char* kPatterns[] = {"dotted", "dashed", "solid"};
    // The range test guards the index into kPatterns; a pattern outside 0 to 2 writes no
    // "line-style" and is not an error.
    if (code == 0 && (flags & kStyleHasLinePattern) != 0 && (always || object->linePattern != 2) &&
        object->linePattern >= 0 && object->linePattern <= 2) {
        code = jsonMemberString(context, "line-style", kPatterns[object->linePattern]);
    }
    if (code == 0 && (flags & kStyleHasLineWidth) != 0 && (always || object->lineWidth != 2)) {
        code = jsonMemberNumber(context, "width", lineStyleMetric(object->lineWidth).width);
    }
    return code;
}

VqdErrTag writeAnimationStates(WebExportContext& context, GObj* button) {
    const auto read = webExportServices().animationState;
    static constexpr const char* kMotions[] = {"forward", "backward", "both", "random"};
    JsonLevel level;
    jsonContainer(context, kJsonOpenArray, level, "animationStates");
    VqdErrTag code = 0;
    int index = 0;
    for (GObj* target : listPointers<GObj>(button->parents)) {
        WebAnimationState state;
        // The index moves on with the parents, so the nth state belongs to the nth parent. When a
        // state cannot be read the loop stops with code still 0, and the array is closed with the
        // entries written so far.
        if (read == nullptr || !read(button, index++, &state)) break;
        JsonLevel entry;
        code = jsonBeginElement(context);
        jsonContainer(context, kJsonOpenObject, entry);
        if (code == 0) code = jsonMemberNumber(context, "rate", packedRate(state.rate));
        if (code == 0) code = jsonMemberNumber(context, "timeInterval", packedRate(state.interval));
        if (code == 0) code = jsonMemberBool(context, "repeat", (state.control & kOnceBit) == 0);
        // Bits 28 to 30 hold the motion. A control word of 0x90000000 has the top bit set and 1
        // below it, so it writes "repeat" false and "backward". Values 4 to 7 write no
        // "motionType".
        const std::uint32_t motion = (state.control >> 28) & 7;
        if (code == 0 && motion <= 3) code = jsonMemberString(context, "motionType", kMotions[motion]);
        // Bounds and "discrete", which is bit 27 of the control word, are written only for targets
        // that are measures. The bounds are packed reals and take a different decoder from the
        // rate and interval.
        if (code == 0 && isA(target, genus::UniMeasure)) {
            code = jsonMemberNumber(context, "lowerParamBound", decodePackedReal(state.lowerBound));
            if (code == 0) code = jsonMemberNumber(context, "upperParamBound", decodePackedReal(state.upperBound));
            if (code == 0) code = jsonMemberBool(context, "discrete", (state.control & 0x08000000u) != 0);
        }
        if (code == 0) code = jsonContainer(context, kJsonCloseObject, entry);
        if (code != 0) return code;
    }
    return jsonContainer(context, kJsonCloseArray, level);
}

// The label text a Hide or Show button shows in a mode.
std::u16string buttonMessage(GObj* button, std::int32_t mode) {
    // Changes the button itself, so the caller has to put the mode back. The text is returned as a
    // copy because the next mode change can replace the label. Without the service, both modes
    // give the current text.
    const auto setMode = webExportServices().setHideShowMode;
    if (setMode != nullptr) setMode(button, mode);
    return std::u16string(labelText(button->label));
}

// The hide and show texts of a Hide, Show or toggle button, the show text
// first for a plain Show button. An autostart name stands in as the label
// while they are made; the button's mode and label are put back after.
std::vector<std::u16string> hideShowMessages(GObj* button, const WebButtonData& data, const std::u16string* autostart) {
    // Copied before setUserLabel can replace the text, since labelText only gives a view of the
    // label.
    const std::u16string saved(labelText(button->label));
    const std::int32_t savedLevel = button->label.originLevel;
    if (autostart != nullptr) setUserLabel(button, *autostart, false);
    // Type 1 is Show, and flag 0x4 makes either type a toggle. A plain Show button asks for mode 1
    // and then 0; a toggle of type 1 asks for 0 and then 1, like a Hide button.
    const bool showFirst = data.type == 1 && (data.flags & 0x4) == 0;
    std::vector<std::u16string> texts;
    texts.push_back(buttonMessage(button, showFirst ? 1 : 0));
    texts.push_back(buttonMessage(button, showFirst ? 0 : 1));
    // For these buttons the type, 0 or 1, is also the resting mode. The mode goes back before the
    // label, so a label text made by the mode change cannot overwrite the restored one.
    if (const auto setMode = webExportServices().setHideShowMode; setMode != nullptr) setMode(button, data.type);
    if (autostart != nullptr) {
        setUserLabel(button, saved, false);
        // The level is put back directly, whatever setUserLabel made of it, because
        // writeButtonPrologue and typedLabelName both decide by it afterwards.
        button->label.originLevel = savedLevel;
    }
    return texts;
}

// Writes the members that the button types share, ahead of their own. Hide, Show and toggle
// buttons get two messages, the others one. With an "autostart:" label the name after the colon
// replaces the label in the messages, even when it is empty.
VqdErrTag writeButtonPrologue(GObj* button, WebExportContext& context, const char* className,
                              const WebButtonData& data) {
    VqdErrTag code = jsonMemberString(context, "constraint", className);
    JsonLevel messages;
    jsonContainer(context, kJsonOpenArray, messages, "messages");
    std::u16string autostart;
    const bool named = typedLabelName(button, u"autostart", &autostart);
    std::vector<std::u16string> texts;
    if (data.type == 0 || data.type == 1) {
        texts = hideShowMessages(button, data, named ? &autostart : nullptr);
    } else {
        texts.push_back(named ? autostart : std::u16string(labelText(button->label)));
    }
    for (const std::u16string& text : texts) {
        if (code == 0) code = jsonBeginElement(context);
        if (code == 0) code = jsonWriteWideString(context, text);
    }
    if (code == 0) code = jsonContainer(context, kJsonCloseArray, messages);
    // Read after hideShowMessages has restored the level. The limit differs from the one in
    // typedLabelName: a label of level 6 can carry a prefix and still be marked for
    // autogeneration, while one of level 7 is not marked.
    if (code == 0 && button->label.originLevel < 7) code = jsonMemberBool(context, "shouldAutogenerateLabel", true);
    return code;
}

// The link target page's position among the exported pages, and the target
// button's number there.
VqdErrTag writeLinkTarget(WebExportContext& context, const WebButtonData& data) {
    int index = -1;
    Sketch* page = findPageById(context.document, data.targetPageId, &index);
    // A link whose page no longer exists writes neither member and is not an error.
    if (page == nullptr) return 0;
    VqdErrTag code = 0;
    // ordinaryPages holds page indices of the document, and "pageId" is the place in it counted
    // from 1. With ordinaryPages of 0, 2 and 3, a link to page index 2 writes "2".
    for (std::size_t i = 0; i < context.ordinaryPages.size(); ++i) {
        if (context.ordinaryPages[i] == index) {
            code = jsonBeginMember(context, "pageId");
            if (code == 0) code = jsonWriteQuotedInt(context, static_cast<std::int32_t>(i + 1));
        }
    }
    // A target button id of 0 means that the link goes to the page alone.
    if (code != 0 || data.targetButtonId == 0) return code;
    std::int32_t number = 0;
    for (GObj* object = page->firstObject; object != nullptr; object = object->next) {
        // Counts all objects of the page, not just its buttons: a target that is the fifth object
        // gets "5" even if it is the first button. An id that matches no button writes nothing.
        ++number;
        WebButtonData target;
        if (buttonOf(object, &target) && target.buttonId == data.targetButtonId) {
            const std::string text = std::to_string(number);
            return jsonMemberWideString(context, "buttonId", std::u16string(text.begin(), text.end()));
        }
    }
    return 0;
}

// Whether the button is in the current selection and that selection holds
// only buttons, none of them a link.
bool selectedAmongButtons(const GObj* button) {
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr || !isSelectedGObj(*button)) return false;
    for (const GObj* object = sketch->firstSelected; object != nullptr; object = object->nextSelected) {
        WebButtonData data;
        // Types 5 and 6 are the page and URL links. One link or one non-button in the selection
        // makes the answer false for all selected buttons.
        if (!buttonOf(object, &data) || data.type == 5 || data.type == 6) return false;
    }
    return true;
}

}  // namespace

// Only the label's letters A to Z are folded, so the prefix must be passed in lower case. For
// "autostart", the label "AutoStart:  Go" gives "Go", while "autostart Go" fails for want of the
// colon. The name can be empty on success and is left untouched on failure. Labels of level 5 or
// less do not count, whatever their text.
bool typedLabelName(const GObj* object, std::u16string_view prefix, std::u16string* name) {
    if (object->label.originLevel <= 5) return false;
    const std::u16string_view label = labelText(object->label);
    // Room for the prefix and its colon is checked first, as the code below indexes that far.
    if (label.size() < prefix.size() + 1) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = label[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        if (c != prefix[i]) return false;
    }
    if (label[prefix.size()] != u':') return false;
    std::u16string_view rest = label.substr(prefix.size() + 1);
    while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
    *name = std::u16string(rest);
    return true;
}

// Succeeds only for a caption that depends on nothing, with neither constraint nor parents, and
// that has a markup tree. On failure the text is left as it was.
bool captionPlainText(GObj* object, std::u16string* text) {
    if (object->kind != kind::Text || object->constraint != 0 || object->parents != 0) return false;
    if (!genusIsA(object->genus, genus::Caption)) return false;
    const MfsNode* tree = textData(object).tree;
    if (tree == nullptr) return false;
    // The first call has no buffer and only measures; the second fills a string of that length.
    // Both must walk the same unchanged tree.
    const std::size_t length = writeMfsPlainText(tree, nullptr, nullptr);
    std::string bytes(length, '\0');
    writeMfsPlainText(tree, bytes.data(), nullptr);
    // 65001 is the UTF-8 code page. Bytes that do not decode make the whole call fail, so no
    // partial text is returned.
    std::optional<std::u16string> wide = decodeCodePage(65001, bytes, false);
    if (!wide) return false;
    *text = std::move(*wide);
    return true;
}

VqdErrTag writeLabelText(GObj* object, WebExportContext& context) {
    std::u16string name;
    bool write = false;
    // The order of the cases matters. In tool mode a given or assumed object is labelled only by
    // what follows "given:" or "assumed:", so "Given: A" writes "A", and without a prefix or a
    // name it gets no label, even where its level would pass the last case. An autostart name may
    // be empty and is still written.
    if (context.toolMode && (isWebToolGiven(object) || isWebToolAssumed(context, object))) {
        write = (typedLabelName(object, u"given", &name) || typedLabelName(object, u"assumed", &name)) && !name.empty();
    } else if (object->kind == kind::Button && typedLabelName(object, u"autostart", &name)) {
        write = true;
    } else if (object->label.originLevel >= 3) {
        name = std::u16string(labelText(object->label));
        write = true;
    }
    if (!write) return 0;
    // writeStyle reads this flag to decide on the label's style, so writeLabelText has to run
    // first for the same object, and the flag must be clear when an object starts.
    context.labelWritten = true;
    return jsonMemberWideString(context, "label", name);
}

// The steps are chained on code, so after a failed write no further members follow and that error
// is what comes back. Data of one kind, such as pathMarkerData or axisData, is read only after the
// test for that kind.
VqdErrTag writeStyle(GObj* object, WebExportContext& context) {
    const bool textLike = object->kind == kind::Text || object->kind == kind::Measure || object->kind == kind::Expression;
    VqdErrTag code = 0;
    if (object->hidden != kShown) code = jsonMemberBool(context, "hidden", true);
    if (code == 0 && object->selectable == 0) code = jsonMemberBool(context, "selectable", false);
    if (code == 0 && object->traced != 0) code = jsonMemberBool(context, "traced", true);
    const int colourClass = colourClassOf(object);
    // Tool mode and an own colour write "color" without a comparison. Otherwise it is written only
    // when the low 24 bits differ from the class colour, and a table leaves that case to
    // "border-color" below. Text, measures and expressions never write it here.
    if (code == 0 && !textLike &&
        (context.toolMode || colourClass == kOwnColourClass ||
         (object->kind != kind::Table && (object->color & 0xFFFFFF) != sketchClassColour(colourClass)))) {
        code = jsonMemberString(context, "color", webColorText(object->color, true));
    }
    const int flags = styleFlagsOf(object);
    // Only angle markers and interiors have a default to leave out; other objects with an opacity
    // always write it.
    if (code == 0 && (flags & kStyleHasOpacity) != 0 &&
        !(isA(object, genus::AngleMarker) && object->opacity == kAngleMarkerDefaultOpacity) &&
        !(isA(object, genus::Interior) && object->opacity == kInteriorDefaultOpacity)) {
        code = jsonMemberNumber(context, "opacity", object->opacity);
    }
    if (code == 0 && kindClass(object->kind).layer == kOrderedLayer && object->layerOrder != kLayerOrderUnset) {
        code = jsonMemberInt(context, "layerOrder", object->layerOrder);
    }
    if (code == 0 && (object->frameFlags & kFramePerimeter) != 0) code = jsonMemberBool(context, "framePerimeter", true);
    if (code == 0 && ((context.labelWritten && object->label.showLabel != 0) || object->kind == kind::Axis)) {
        code = writeLabelStyleObject(context, object);
    }
    if (code == 0 && textLike) {
        code = writeTextStyleAgainst(context, objectTextStyleOf(object), object->kind == kind::Text ? 1 : 2);
    }
    WebButtonData button;
    if (code == 0 && buttonOf(object, &button)) {
        std::u16string name;
        // Either way is enough to start the button: being selected among suitable buttons, or
        // carrying the "autostart:" prefix, whose name is not needed here.
        if (selectedAmongButtons(object) || typedLabelName(object, u"autostart", &name)) {
            code = jsonMemberBool(context, "autostart", true);
        }
        JsonLevel label;
        jsonContainer(context, kJsonOpenObject, label, "label");
        if (code == 0) code = writeTextStyleAgainst(context, object->labelStyle, 3);
        if (code == 0) code = jsonContainer(context, kJsonCloseObject, label);
    }
    if (code == 0 && object->kind == kind::Table) {
        code = writeTextStyleAgainst(context, objectTextStyleOf(object), 4);
        if (code == 0 && (object->color & 0xFFFFFF) != sketchClassColour(colourClass)) {
            code = jsonMemberString(context, "border-color", webColorText(object->color, true));
        }
    }
    if (code == 0) code = writeSizeMembers(context, object, flags);
    if (code == 0 && object->kind == kind::PathMarker) {
        static constexpr const char* kTicks[] = {"Crossbar", "OpenArrow", "HollowArrow", "SolidArrow"};
        const PathMarkerProperties& marker = pathMarkerData(object).properties;
        // A style outside 0 to 3 drops only "tick-mark-style"; strokes and direction are still
        // written.
        if (marker.style >= 0 && marker.style <= 3) code = jsonMemberString(context, "tick-mark-style", kTicks[marker.style]);
        if (code == 0) code = jsonMemberInt(context, "strokes", marker.ticks);
        if (code == 0) code = jsonMemberString(context, "arrow-direction", marker.side == 0 ? "Backward" : "Forward");
    }
    WebAngleMarker marker;
    const auto readMarker = webExportServices().angleMarker;
    if (code == 0 && isA(object, genus::AngleMarker) && readMarker != nullptr && readMarker(object, &marker)) {
        // One stroke is the default and is left out, as is a direction that is not shown. If the
        // marker cannot be read, neither member is written and the export goes on.
        if (marker.strokes != 1) code = jsonMemberInt(context, "strokes", marker.strokes);
        if (code == 0 && marker.showDirection) code = jsonMemberBool(context, "show-angle-direction", true);
    }
    if (code == 0 && isA(object, genus::UniMeasure) && isValueObject(object)) {
        static constexpr const char* kOrigins[] = {"namedFromTemplate", "noVisibleName", "namedFromCustom",
                                                   "namedFromLabel"};
        const MeasureData& measure = measureData(object);
        code = jsonMemberInt(context, "precision", measure.precision);
        // An unknown name mode leaves out "nameOrigin" while "precision" stays, and the test keeps
        // the index inside kOrigins.
        if (code == 0 && measure.nameMode >= 0 && measure.nameMode <= 3) {
            code = jsonMemberString(context, "nameOrigin", kOrigins[measure.nameMode]);
        }
        // A parameter whose value shows in an edit box can be typed into.
        if (code == 0 && isParameterKind(object) && hasValueEditBox(object)) {
            code = jsonMemberBool(context, "contenteditable", true);
        }
    }
    if (code == 0 && object->kind == kind::Axis && axisData(object).trigonometric != 0) {
        code = jsonMemberString(context, "tickNumbering", "trigonometric");
    }
    if (code == 0 && object->kind == kind::CoordSys) {
        code = jsonMemberString(context, "grid", coordSysData(object).dotted != 0 ? "dotted" : "gridlines");
    }
    if (code == 0 && (isA(object, genus::PointLocus) || isA(object, genus::FunctionPlot) ||
                      isA(object, genus::ParametricPlot))) {
        // Both radii come from the line width's metric, so they follow the width, and they are
        // written even when the width is the default.
        const LineStyleMetric& metric = lineStyleMetric(object->lineWidth);
        code = jsonMemberNumber(context, "endpointRadius", metric.endSquareSize);
        if (code == 0) code = jsonMemberNumber(context, "arrowheadRadius", metric.arrowLength);
    }
    return code;
}

// The type decides what flags and setting mean, so a bit must not be read across cases: 0x4 is the
// toggle for types 0 and 1 but stops motions for type 7, and for a Move button the whole flags
// word is the speed. An object that is no button writes nothing and returns 0.
VqdErrTag writeButtonMembers(GObj* button, WebExportContext& context) {
    WebButtonData data;
    if (!buttonOf(button, &data)) return 0;
    const std::uint16_t flags = data.flags;
    switch (data.type) {
        case 0:
        case 1: {
            const char* name = (flags & 0x4) != 0 ? "ActionButtonToggleHideShow"
                               : data.type == 0   ? "ActionButtonHide"
                                                  : "ActionButtonShow";
            VqdErrTag code = writeButtonPrologue(button, context, name, data);
            if (code == 0 && (flags & 0x2) != 0) code = jsonMemberBool(context, "fade", true);
            return code;
        }
        case 2: {
            VqdErrTag code = writeButtonPrologue(button, context, "ActionButtonAnimate", data);
            return code != 0 ? code : writeAnimationStates(context, button);
        }
        case 3: {
            VqdErrTag code = writeButtonPrologue(button, context, "ActionButtonMove", data);
            static constexpr std::int32_t kRates[] = {1, 3, 5};
            const std::uint16_t speed = data.flags;
            // Speeds 0, 1 and 2 give rates 1, 3 and 5; a higher speed writes 0 instead of reading
            // past the table.
            if (code == 0) code = jsonMemberInt(context, "rate", speed <= 2 ? kRates[speed] : 0);
            if (code == 0 && (data.setting & 0x1) != 0) code = jsonMemberBool(context, "towardInitialDestination", true);
            return code;
        }
        case 4: {
            VqdErrTag code = writeButtonPrologue(button, context, "ActionButtonScroll", data);
            return code != 0 ? code : jsonMemberString(context, "scrollDest", data.setting != 0 ? "center" : "topLeft");
        }
        case 5: {
            VqdErrTag code = writeButtonPrologue(button, context, "ActionButtonLinkPage", data);
            return code != 0 ? code : writeLinkTarget(context, data);
        }
        case 6: {
            VqdErrTag code = writeButtonPrologue(button, context, "ActionButtonLinkURL", data);
            // An empty address leaves out "url", but the button is still written.
            return code != 0 || data.url.empty() ? code : jsonMemberWideString(context, "url", data.url);
        }
        case 7: {
            const bool sequential = (flags & 0x1) != 0;
            VqdErrTag code = writeButtonPrologue(
                button, context, sequential ? "ActionButtonPresentSequentially" : "ActionButtonPresentSimultaneously",
                data);
            if (code == 0 && sequential) {
                // The setting counts tenths, so 25 writes 2.5. A sequential button takes it as the
                // wait and never writes "stopAfter".
                code = jsonMemberNumber(context, "waitTime", data.setting / 10.0);
            } else if (code == 0 && (flags & 0x30) != 0) {
                // Flag 0x10 wins when 0x20 is set too, and the setting is then ignored. With 0x20
                // alone "stopAfter" is a number, so the member may be a string or a number.
                if ((flags & 0x10) != 0) {
                    code = jsonMemberString(context, "stopAfter", "firstActionStops");
                } else {
                    code = jsonMemberNumber(context, "stopAfter", data.setting / 10.0);
                }
            }
            if (code == 0 && (flags & 0x4) != 0) code = jsonMemberBool(context, "stopAnyMotions", true);
            if (code == 0 && (flags & 0x8) != 0) code = jsonMemberBool(context, "eraseAnyTraces", true);
            return code;
        }
        default:
            // An unknown type is reported on stderr but returns 0, so the export goes on with none
            // of the button members written for this object.
            std::fprintf(stderr, "Unsupported: ActionButton_C %d\n", data.type);
            return 0;
    }
}

}  // namespace trellion
