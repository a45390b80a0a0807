/*
 * Applies a colour to the selected objects, or to the text being edited, from the colour menu or a
 * chooser. colorMenuItem and chooseOtherColor both lead to colorSelection, except that the
 * chooser's colour goes to an active text edit instead. colorSelection gathers the objects that
 * have a colour, recolours drawings, then sets each object's colour and, unless told to keep them,
 * the matching defaults in the sketch preferences. It finishes by marking command groups and
 * asking for a redraw.
 */
#include "commands/edit/color_selection.h"

#include <vector>

#include "actions/pictures/images/picture_recolor.h"
#include "commands/commands_state.h"
#include "commands/edit/edit_services.h"
#include "commands/menus/menu_builder.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_execution.h"
#include "commands/state_programs/selection_predicates.h"
#include "core/styles/mfs_text_style.h"
#include "draw/render/view_redraw.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/labels/object_text_styles.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

constexpr ColorRef kNoColor = 0xFFFFFFFF;
constexpr std::int32_t kKeepDefaults = 1;

int styleFlagsOf(const GObj* obj) {
    const KindClass& kc = kindClass(obj->kind);
    return kc.styleFlags != nullptr ? kc.styleFlags(obj) : 0;
}

bool showsText(const GObj* obj) {
    const int category = kindClass(obj->kind).textCategory;
    return category == 1 || category == 2;
}

// Each component is stored one higher, which leaves 0 to mean that the style sets no colour. Pure
// red, 0x0000FF, becomes red 256, green 1, blue 1; startColor subtracts the one again.
MfsTextStyle colorStyle(ColorRef color) {
    MfsTextStyle style{};
    style.red = static_cast<std::int16_t>((color & 0xFF) + 1);
    style.green = static_cast<std::int16_t>(((color >> 8) & 0xFF) + 1);
    style.blue = static_cast<std::int16_t>(((color >> 16) & 0xFF) + 1);
    return style;
}

// Gives the chooser its first colour: that of the edited text, or of the first selected object
// that has one. kNoColor lies outside the 24-bit range, so it cannot be mistaken for a real
// colour.
ColorRef startColor() {
    if (isTextEditActive()) {
        MfsTextStyle style{};
        if (getSelectionTextStyle(&style) && style.red > 0) {
            return static_cast<ColorRef>((style.red - 1) & 0xFF) |
                   static_cast<ColorRef>(((style.green - 1) & 0xFF) << 8) |
                   static_cast<ColorRef>(((style.blue - 1) & 0xFF) << 16);
        }
        return kNoColor;
    }
    for (const GObj* obj : selectedObjects()) {
        if ((styleFlagsOf(obj) & kStyleHasColour) != 0) {
            return obj->color & 0xFFFFFF;
        }
    }
    return kNoColor;
}

}  // namespace

void colorSelection(ColorRef color, bool keepDefaults) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    color &= 0xFFFFFF;
    bool textRecolored = false;
    SketchPreferences* prefs = sketchPrefs();
    std::vector<GObj*> colored;
    for (GObj* obj : selectedObjects()) {
        if ((styleFlagsOf(obj) & kStyleHasColour) != 0) {
            colored.push_back(obj);
        }
    }
    // A drawing's ink is its pixels: they change as one undo step, before the
    // colours they are exchanged with on undo are overwritten.
    recolorDrawings(colored, color);
    for (GObj* obj : colored) {
        obj->color = color;
        // Objects showing text also carry the colour in their text style, so setting the object's
        // colour alone would leave that style behind.
        if (showsText(obj)) {
            applyTextStyleToGObj(0, obj, colorStyle(color));
            textRecolored = true;
        }
        invalidateGObj(obj);
        const KindClass& kc = kindClass(obj->kind);
        // The class is checked against the table's size before it is used as an index; a kind
        // without a colour class, or one out of range, changes no default.
        if (!keepDefaults && prefs != nullptr && kc.colourClass != nullptr) {
            const int colourClass = kc.colourClass(obj);
            if (colourClass >= 0 && colourClass < kColourClassCount) {
                prefs->componentColors[static_cast<std::size_t>(colourClass)] = color;
            }
        }
    }
    // Group 14 is marked only when some text style changed, group 1 in any case, even if no
    // selected object has a colour.
    invalidateCommandGroups(commandGroupBit(1) | (textRecolored ? commandGroupBit(14) : 0));
    if (!rectIsEmpty(sketch->invalidRect)) {
        requestViewRedraw(true);
    }
}

void colorMenuItem(int index) {
    colorSelection(standardMenuColor(index), shiftMenuMode());
}

// Returns 1 when there is no chooser or no sketch. A cancelled choice returns 0 and changes
// nothing. Bit 0 of the argument keeps the defaults, as the Shift menu mode does for
// colorMenuItem, and has no effect on a text edit.
std::int32_t chooseOtherColor(std::int32_t argument) {
    const auto choose = editServices().chooseColor;
    if (choose == nullptr || currentSketch() == nullptr) {
        return 1;
    }
    ColorRef color = startColor();
    if (!choose(&color)) {
        return 0;
    }
    if (isTextEditActive()) {
        applyTextColorToEdit(static_cast<std::uint8_t>(color & 0xFF), static_cast<std::uint8_t>((color >> 8) & 0xFF),
                             static_cast<std::uint8_t>((color >> 16) & 0xFF));
    } else {
        colorSelection(color, (argument & kKeepDefaults) != 0);
    }
    return 0;
}

}  // namespace trellion
