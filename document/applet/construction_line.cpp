/*
 * Turns one object into one line of construction text. writeConstructionLine first decides whether
 * the object can go at all, then finds its row in the construction table and stores object, row
 * and looks in the shared AppletPageWriter, from which the argument and attribute writers take
 * them. Text goes out piece by piece, so an error midway can leave a partial line. Parents must be
 * handled before their children, because a child is refused when a parent's visitStamp says it was
 * left out.
 */
#include "document/applet/construction_line.h"

#include <array>

#include "core/result_codes.h"
#include "document/applet/applet_button_access.h"
#include "document/applet/construction_rows.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {

namespace {

bool isHideOrShowButton(const GObj* obj) {
    // The constraint is tested first, so the button type is asked of action buttons only.
    if (obj->constraint != constraint::ActionButton) return false;
    const std::int32_t type = appletButtonType(obj);
    return type == 0 || type == 1;
}

bool kindIn(const GObj* obj, std::initializer_list<KindId> kinds) {
    if (obj == nullptr) return false;
    for (KindId k : kinds) {
        if (obj->kind == k) return true;
    }
    return false;
}

// The driver, the path it runs on and the traced object must be of kinds
// the applet can sample.
bool locusExportable(const GObj* obj) {
    const GObj* first = listPointer<GObj>(obj->parents, 0);
    const GObj* second = listPointer<GObj>(obj->parents, 1);
    const GObj* third = listPointer<GObj>(obj->parents, 2);
    return kindIn(first, {kind::Point, kind::Straight}) && kindIn(third, {kind::Point}) &&
           kindIn(second, {kind::Straight, kind::Circle, kind::Polygon, kind::CircleInterior, kind::Axis});
}

bool animateButtonExportable(const GObj* obj) {
    // A button without parents passes, since the loop finds nothing to refuse.
    for (const GObj* parent : listPointers<GObj>(obj->parents)) {
        if (parent->constraint != constraint::PointOnPath) return false;
    }
    return true;
}

// Keys hold red in the low byte and blue in the third, so 0x0000FF is red and 0xFF0000 is blue.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 8> kColorNames{{
    {0x000000, "black"},
    {0x0000FF, "red"},
    {0x00FFFF, "yellow"},
    {0xFF0000, "blue"},
    {0xFFFFFF, "white"},
    {0xFF00FF, "magenta"},
    {0xFFFF00, "cyan"},
    {0x00FF00, "green"},
}};

}  // namespace

bool isAppletExportable(const GObj* obj) {
    for (const GObj* parent : listPointers<GObj>(obj->parents)) {
        if (parent->visitStamp == kAppletNotExported) return false;
    }
    if (obj->constraint == constraint::Free && obj->kind == kind::Measure && obj->defined == 0) return false;
    if (obj->constraint == constraint::GeomLocus || obj->constraint == constraint::CustomTransformedPath) {
        return locusExportable(obj);
    }
    if (obj->constraint == constraint::ActionButton && appletButtonType(obj) == 2) {
        return animateButtonExportable(obj);
    }
    return true;
}

// A hidden object keeps its looks when a hide or show button, a composite text or a pegged child
// depends on it; otherwise its attribute list can hold nothing but "hidden".
bool appearanceMatters(const GObj* obj) {
    if (obj->hidden == kShown) return true;
    for (const GObj* child : listPointers<GObj>(obj->children)) {
        if (isHideOrShowButton(child) || child->constraint == constraint::CompositeText ||
            child->constraint == constraint::Pegged) {
            return true;
        }
    }
    return false;
}

VqdErrTag writeConstructionLine(GObj* obj, AppletPageWriter& writer) {
    // Both refusals come before the writer is touched, so a left-out object changes neither its
    // state nor the output.
    if (!isAppletExportable(obj)) return kResultAppletLeftOut;
    const ConstructionNameRow* row = findConstructionRow(obj);
    if (row == nullptr) return kResultAppletLeftOut;
    writer.current = obj;
    writer.appearance = appearanceMatters(obj);
    writer.row = row;
    writer.argumentCount = 0;
    writer.dataCursor = 0;
    VqdErrTag code = writeAppletText(writer, "{");
    // lineIndex counts from 0, so index 4 is written as {5}.
    if (code == 0) code = writeAppletInt(writer, writer.lineIndex + 1);
    if (code == 0) code = writeAppletText(writer, "} ");
    if (code == 0) code = writeAppletText(writer, row->name);
    if (code == 0) code = writeConstructionArgs(writer);
    if (code == 0) code = writeConstructionAttributes(writer);
    if (code == 0) code = writeAppletText(writer, ";\r\n");
    return code;
}

VqdErrTag writeConstructionArgs(AppletPageWriter& writer) {
    VqdErrTag code = writeAppletText(writer, "(");
    for (std::int32_t argument : writer.row->argumentCodes) {
        if (code != 0) return code;
        // Zero is padding in rows with fewer than five codes: {2, 17} is stored as 2, 17, 0, 0, 0
        // and leads to two argument calls.
        if (argument != 0) code = writeConstructionArg(argument, writer);
    }
    return code != 0 ? code : writeAppletText(writer, ")");
}

std::string appletColorText(std::uint32_t color) {
    // The top byte is dropped so that it cannot spoil the name lookup. An unnamed colour such as
    // 0x336699 becomes color(153,102,51), low byte first.
    color &= 0xFFFFFF;
    for (const auto& [value, name] : kColorNames) {
        if (value == color) return std::string(name);
    }
    return "color(" + std::to_string(color & 0xFF) + "," + std::to_string((color >> 8) & 0xFF) + "," +
           std::to_string((color >> 16) & 0xFF) + ")";
}

VqdErrTag writeConstructionAttributes(AppletPageWriter& writer) {
    GObj* obj = writer.current;
    const std::uint32_t mask = writer.row->attributeMask;
    const auto styleFlags = kindClass(obj->kind).styleFlags;
    // A kind without a styleFlags function gets 0, which rules out colour, trace, line and point
    // size attributes.
    const int style = styleFlags != nullptr ? styleFlags(obj) : 0;
    const bool looks = writer.appearance;
    // The arguments used the same counter. It must start again here, because the closing bracket
    // below depends on it.
    writer.argumentCount = 0;
    VqdErrTag code = 0;
    auto item = [&](std::string_view text) {
        // Once code holds an error, further items write nothing, so the first error is the one
        // returned.
        if (code == 0) code = writeAppletSeparator(writer, "[");
        if (code == 0) code = writeAppletText(writer, text);
    };
    if (obj->kind == kind::Point && looks && obj->label.showLabel != 0) {
        // Only the opening goes through item; the body and the closing quote are written directly
        // so that no separator lands inside the label.
        item("label('");
        if (code == 0) {
            std::u16string_view label = getObjectLabel(obj, 2);
            code = writeWideQuotedBody(writer, label.substr(0, 80));
        }
        if (code == 0) code = writeAppletText(writer, "')");
    }
    if (looks && (mask & kAttributeColor) && (style & kStyleHasColour)) item(appletColorText(obj->color));
    // This one does not ask for looks, so an object whose appearance is skipped is still marked
    // hidden.
    if ((mask & kAttributeHidden) && obj->hidden != kShown) item("hidden");
    if (looks && (mask & kAttributeTraced) && obj->traced != 0 && (style & kStyleMayTrace)) item("traced");
    if (looks && (mask & kAttributeLine) && (style & kStyleHasLineWidth)) {
        // Width and pattern are independent: a thick dashed line gets both words, and a value
        // without a case adds none.
        switch (obj->lineWidth) {
            case kHairline: item("hairline"); break;
            case kMediumLine: item("mediumLine"); break;
            case kThickLine: item("thick"); break;
            default: break;
        }
        switch (obj->linePattern) {
            case kDottedLine: item("dotted"); break;
            case kDashedLine: item("dashed"); break;
            default: break;
        }
    }
    if (looks && (mask & kAttributePointSize) && (style & kStyleHasPointSize)) {
        switch (obj->pointSize) {
            case kDotPoint: item("dot"); break;
            case kMediumPoint: item("mediumPoint"); break;
            case kLargePoint: item("large"); break;
            default: break;
        }
    }
    if (code == 0 && writer.argumentCount != 0) code = writeAppletText(writer, "]");
    return code;
}

}  // namespace trellion
