/*
 * Gives objects that carry text their set-up, layout, hit test and drawing, all working on the
 * text fields at the start of their kind data. The left and top of the screen box place the text,
 * and layout derives the right and bottom from the measured tree, the margins and any given width.
 * A change of style or content marks the tree dirty, and a later layout or draw measures it again.
 * The list of reference parts is sized by constraint and genus, and work on composite and pegged
 * references goes through hooks that may be absent.
 */
#include "mathtext/captions/text_object.h"

#include <algorithm>

#include "mathtext/layout/batch_measuring.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/default_position.h"
#include "model/geometry/points_and_lines.h"
#include "model/geometry/view_mapping.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/default_kind_methods.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/text_object_callbacks.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_port_interface.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

constexpr int kUniMeasureSlots = 8;
constexpr int kFunctionSlots = 1;
// Value objects keep their display slots (items 0 to 6) in the same list.
constexpr int kValueDisplaySlots = 8;

bool sketchBeingRead() {
    const Sketch* sketch = currentSketch();
    return sketch != nullptr &&
           (sketch->mode == kSketchReadingTool || sketch->mode == kSketchCopyingTool);
}

bool isToolGiven(const GObj* obj) {
    return givenIndexOf(*obj) != kNotAGiven;
}

bool hasReferenceNodes(const GObj* obj) {
    return obj->constraint == constraint::CompositeText || obj->constraint == constraint::Pegged;
}

// Gives the length of the reference list. Among free objects only single measures and functions
// need entries; composite and pegged texts ask the hook, and count 0 without one.
int referenceSlotCount(GObj* obj) {
    if (obj->constraint == constraint::Free) {
        if (obj->genus == genus::UniMeasure) {
            return kUniMeasureSlots;
        }
        return obj->genus == genus::Function ? kFunctionSlots : 0;
    }
    if (hasReferenceNodes(obj)) {
        auto count = textReferenceHooks().referenceWordCount;
        return count ? count(obj) : 0;
    }
    // Coordinate and equation texts keep every form's value displays.
    const Constraint* record = constraintRecord(obj->constraint);
    if (record != nullptr && record->compute == ComputeFamily::Coordinates) {
        // For coordinate constraints the template field serves directly as the number of entries.
        return record->captionTemplate;
    }
    return kValueDisplaySlots;
}

MfsTextStyle* textStyleOf(GObj* obj) {
    return &textData(obj).textStyle;
}

std::size_t markupLengthOf(GObj* obj) {
    return writeMfsMarkup(textData(obj).tree, nullptr, nullptr);
}

// The style is kept in two places, the text data and the object's label style, and both must
// agree. The measured sizes belong to the old style, so the tree is marked dirty; laying it out is
// left to the caller.
void setTextStyleOf(GObj* obj, const MfsTextStyle& style) {
    TextData& data = textData(obj);
    data.textStyle = style;
    obj->labelStyle = style;
    if (data.tree != nullptr) {
        markMfsTreeDirty(data.tree);
    }
}

// Decides whether a change of the given mode calls for this text to be refreshed. Tool givens,
// sketches being read or copied as tools, and texts already refreshing answer no. Ids that are no
// single genus answer yes before the genus tests are tried. A multiple measure that is no function
// then reacts to parent changes only, a single measure to its own changes or, when its name mode
// is 0, to every mode, and a caption to all but its own changes, provided it is not free.
bool textRefersToChange(GObj* obj, int mode) {
    if (isToolGiven(obj) || sketchBeingRead() || textData(obj).refreshing) {
        return false;
    }
    const std::int32_t genusId = obj->genus;
    if (!isGenusId(genusId) || isGenusUnion(genusId)) {
        return true;
    }
    if (genusIsA(genusId, genus::MultiMeasure) && !genusIsA(genusId, genus::Function)) {
        return mode == kTextParentChange;
    }
    if (genusIsA(genusId, genus::UniMeasure)) {
        auto nameMode = objectTextServices().valueNameMode;
        return mode == kTextOwnChange || (nameMode != nullptr && nameMode(obj) == 0);
    }
    if (genusIsA(genusId, genus::Caption)) {
        return obj->constraint != constraint::Free && mode != kTextOwnChange;
    }
    return true;
}

void refreshTextObject(GObj* obj) {
    if (isToolGiven(obj) || sketchBeingRead() || textData(obj).refreshing) {
        return;
    }
    // The entries are zeroed before the recompute, so it starts without the old references. The
    // two invalidations around it cover the box before and after.
    resetCaptionRefs(obj);
    invalidateGObj(obj);
    recomputeGObj(obj, nullptr, false);
    invalidateGObj(obj);
}

constexpr TextObjectCallbacks kTextObjectOps{
    .textStyle = textStyleOf,
    .markupLength = markupLengthOf,
    .setTextStyle = setTextStyleOf,
    .textRefersToChange = textRefersToChange,
    .refreshTextObject = refreshTextObject,
};

// All four edges count as inside.
bool inBox(Point16 p, int left, int top, int right, int bottom) {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}

// An unselected value object with several lines is hit only on a line,
// each widened by the pick allowance.
bool hitOnLine(Point16 point, GObj* obj, const MfsNode* tree) {
    // The tree must have a line node, as its children are read without a check; textObjectHit
    // comes here only for two lines or more.
    const MfsNode* lines = findMfsLineNode(const_cast<MfsNode*>(tree));
    const TextMargins margins = captionMargins(obj);
    int x = obj->screenBox.left + margins.horizontal;
    int y = obj->screenBox.top + margins.vertical + tree->ascent;
    // Each offset is relative to the parent, so they are summed upwards. The walk stops before the
    // root, whose baseline is already the starting point.
    for (const MfsNode* node = lines; node != tree && node != nullptr; node = node->parent) {
        x += node->offsetX;
        y += node->offsetY;
    }
    // With a pick tolerance of 1.25 the doubled value 2.5 is cut to 2, so a line reaches 5 further
    // on the left and right. Above and below it gains only 1, which keeps neighbouring lines
    // apart.
    const int widen = 3 + static_cast<int>(2.0 * pickToleranceInSketch());
    for (const MfsNode* line = lines->firstChild; line != nullptr; line = line->nextSibling) {
        const int lx = x + line->offsetX;
        const int ly = y + line->offsetY;
        if (inBox(point, lx - widen, ly - line->ascent - 1, lx + line->width + widen,
                  ly + line->descent + 1)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The kind is not checked: the object must be of a kind whose data starts with these fields.
TextData& textData(GObj* obj) {
    return *gobjKindData<TextData>(obj);
}

const TextData& textData(const GObj* obj) {
    return *gobjKindData<TextData>(obj);
}

std::int32_t textWrapWidth(const GObj* obj) {
    int count = 0;
    int alignment = 0;
    std::int32_t wrap = 0;
    getMfsLinesInfo(textData(obj).tree, &count, &alignment, &wrap);
    return wrap;
}

int textLineCount(const GObj* obj) {
    int count = 0;
    int alignment = 0;
    std::int32_t wrap = 0;
    getMfsLinesInfo(textData(obj).tree, &count, &alignment, &wrap);
    return count;
}

// An existing line node keeps its growth setting and only the width changes. The tree goes in by
// address, so a root pointer taken earlier should be read again after this call.
bool setTextWrapWidth(GObj* obj, std::int32_t width) {
    TextData& data = textData(obj);
    const MfsNode* lines = findMfsLineNode(data.tree);
    const int grow = lines != nullptr ? mfsTail<MfsLinesTail>(lines)->grow : 0;
    return ensureMfsLines(&data.tree, grow, width) != 0;
}

// Null and other kinds give 0, which lets the layout fall back on the tree's own width.
std::int32_t captionGivenWidth(const GObj* obj) {
    return obj != nullptr && obj->kind == kind::Text ? textData(obj).givenWidth : 0;
}

// Zero or less clears the given width but leaves the tree's wrap width as it was. A positive value
// is clamped to the allowed range first, and the clamped value is what the lines wrap to. The
// caller lays the text out.
void setCaptionGivenWidth(GObj* obj, std::int32_t width) {
    if (obj == nullptr || !isEditableCaption(obj)) {
        return;
    }
    TextData& data = textData(obj);
    data.givenWidth = width > 0 ? std::clamp(width, kLeastGivenWidth, kLargestGivenWidth) : 0;
    if (data.givenWidth > 0 && data.tree != nullptr) {
        setTextWrapWidth(obj, data.givenWidth);
    }
}

std::int32_t currentWrapWidth(const GObj* obj) {
    const std::int32_t wrap = textWrapWidth(obj);
    if (wrap >= 1) {
        return wrap;
    }
    // Without a wrap width, the room inside the box stands in for it: a box from 10 to 110 with
    // horizontal margins of 4 gives 92. This needs a box that has been laid out.
    return obj->screenBox.right - obj->screenBox.left - 2 * captionMargins(obj).horizontal;
}

MfsTextStyle defaultCaptionStyle() {
    const SketchPreferences* prefs = sketchPrefs();
    if (prefs == nullptr) {
        prefs = &globalPreferences().sketch;
    }
    MfsTextStyle style = prefs->textTypeStyles[kTextTexts];
    const std::uint32_t colour = prefs->componentColors[kCaptionColourClass];
    // Red is in the lowest byte, then green and blue, and each is stored one higher: 0x0000FF
    // becomes 256, 1, 1.
    style.red = static_cast<std::int16_t>((colour & 0xFF) + 1);
    style.green = static_cast<std::int16_t>(((colour >> 8) & 0xFF) + 1);
    style.blue = static_cast<std::int16_t>(((colour >> 16) & 0xFF) + 1);
    return style;
}

// Takes over the tree in the creation data, whether or not the object was made. The pointer there
// is cleared each time, so the tree has one owner and is not freed twice.
bool initTextKindData(GObj* obj, void* creationData) {
    auto* given = static_cast<TextCreationData*>(creationData);
    if (obj == nullptr) {
        // The creation was given up: the tree is ours to free.
        if (given != nullptr) {
            freeMfsTree(given->tree);
            given->tree = nullptr;
        }
        return false;
    }
    TextData& data = textData(obj);
    // This overwrites the fields without freeing what they held, so it suits only a record that
    // owns no tree or lists yet.
    data = TextData{};
    if (given != nullptr) {
        data.tree = given->tree;
        given->tree = nullptr;
        data.textStyle = given->style;
        obj->screenBox.left = given->origin.x;
        obj->screenBox.top = given->origin.y;
    } else {
        data.tree = newMfsNode(kMfsEmpty, nullptr, 0);
        if (data.tree == nullptr) {
            return false;
        }
        data.textStyle = defaultCaptionStyle();
        if (genusIsA(obj->genus, genus::MultiMeasure)) {
            // Coordinates and equations are values the sketch computes: they
            // read in the face of the measurements beside them, not of typed text.
            const SketchPreferences* prefs = sketchPrefs();
            const MfsTextStyle& values =
                (prefs != nullptr ? prefs : &globalPreferences().sketch)->textTypeStyles[kTextValues];
            data.textStyle.font = values.font;
            data.textStyle.size = values.size;
            data.textStyle.bold = values.bold;
            data.textStyle.italic = values.italic;
        }
        const Point16 origin = defaultNewGObjPosition(obj->kind);
        obj->screenBox.left = origin.x;
        obj->screenBox.top = origin.y;
        markPlacedGObj(obj);
    }
    // The box starts with no size at its origin; the first layout opens it to the right and
    // downwards.
    obj->screenBox.right = obj->screenBox.left;
    obj->screenBox.bottom = obj->screenBox.top;
    obj->labelStyle = data.textStyle;
    // Comes last, since the reference hook works on an object whose tree is already in place.
    return allocReferenceParts(obj);
}

void freeTextKindData(GObj* obj) {
    TextData& data = textData(obj);
    freeList(&data.referenceParts);
    freeList(&data.highlightedRefs);
    freeMfsTree(data.tree);
    data.tree = nullptr;
}

// Anything the base copy left in these three fields would belong to the original. They are cleared
// so that freeing the copy cannot release the original's lists and tree.
GObj* shallowCopyTextObject(GObj* obj) {
    GObj* copy = gobjShallowCopy(obj);
    if (copy != nullptr) {
        TextData& data = textData(copy);
        data.referenceParts = 0;
        data.highlightedRefs = 0;
        data.tree = nullptr;
    }
    return copy;
}

// Replaces the list by one of the right length, dropping the old entries. While a tool is read or
// copied the list is left as it is and the call still succeeds. False means that the new list
// could not be made.
bool allocReferenceParts(GObj* obj) {
    if (sketchBeingRead()) {
        return true;
    }
    TextData& data = textData(obj);
    freeList(&data.referenceParts);
    const int count = referenceSlotCount(obj);
    if (count > 0) {
        if (!newListWithCount(count, &data.referenceParts, count)) {
            return false;
        }
    }
    if (hasReferenceNodes(obj)) {
        if (auto store = textReferenceHooks().storeReferenceNodes) {
            store(obj);
        }
    } else {
        resetCaptionRefs(obj);
    }
    return true;
}

void resetCaptionRefs(GObj* obj) {
    int count = 0;
    ListItem* items = listItems(textData(obj).referenceParts, &count);
    for (int i = 0; i < count; ++i) {
        items[i] = 0;
    }
}

bool isFreeCaption(const GObj* obj) {
    return obj->kind == kind::Text && obj->constraint == constraint::Free;
}

// Pegged texts are left out, so setCaptionGivenWidth does nothing for them.
bool isEditableCaption(const GObj* obj) {
    return obj->kind == kind::Text &&
           (obj->constraint == constraint::Free || obj->constraint == constraint::CompositeText);
}

void layoutTextObject(GObj* obj) {
    TextData& data = textData(obj);
    if (data.tree == nullptr) {
        return;
    }
    DrawPortServices* services = drawPortServices();
    // A port already open for batch measuring is shared and stays open. Only a port acquired here
    // is released below, so both conditions must stay in step.
    DrawPort* scoped = batchMeasuringPort();
    DrawPort* port = scoped;
    if (port == nullptr && services != nullptr) {
        port = services->acquireMeasuringPort(nullptr);
    }
    DrawContext context;
    context.port = port;
    context.style = data.textStyle;
    layoutMfsTree(context, data.tree);
    if (services != nullptr && scoped == nullptr) {
        services->releaseMeasuringPort(port);
    }
    const TextMargins margins = captionMargins(obj);
    const MfsNode* tree = data.tree;
    Rect16& box = obj->screenBox;
    // A caption given a width spans it; its lines wrap short of it.
    const int width = std::max<int>(tree->width, captionGivenWidth(obj));
    // With horizontal margins of 4, a tree 120 wide and a given width of 200, the right side lands
    // 208 from the left. Left and top do not move.
    box.right = clampToInt16(box.left + 2 * margins.horizontal + width);
    box.bottom = clampToInt16(box.top + 2 * margins.vertical + tree->ascent + tree->descent);
    // Done last, when the tree and the box both have their new measurements.
    if (hasReferenceNodes(obj)) {
        if (auto refresh = textReferenceHooks().refreshReferenceBoxes) {
            refresh(obj);
        }
    }
}

// For use after a change that makes the old measurements wrong; layoutTextObject alone does not
// mark the tree.
void relayoutTextObject(GObj* obj) {
    if (MfsNode* tree = textData(obj).tree) {
        markMfsTreeDirty(tree);
    }
    layoutTextObject(obj);
}

bool textObjectHit(Point16 point, GObj* obj) {
    const Rect16& box = obj->screenBox;
    // The box is tested first, so the widened lines of hitOnLine never catch a point outside it.
    // Captions, selected objects and texts of a single line are then hit anywhere in the box.
    if (!inBox(point, box.left, box.top, box.right, box.bottom)) {
        return false;
    }
    const MfsNode* tree = textData(obj).tree;
    if (obj->kind == kind::Text || isSelectedGObj(*obj) || tree == nullptr) {
        return true;
    }
    if (textLineCount(obj) < 2) {
        return true;
    }
    return hitOnLine(point, obj, tree);
}

void drawTextObject(GObj* obj, DrawPort* port, float opacity, int) {
    TextData& data = textData(obj);
    if (data.tree == nullptr) {
        return;
    }
    // The frames are drawn before the text, so the letters lie on top of them.
    if (data.highlightedRefs != 0) {
        if (auto frames = textReferenceHooks().drawHighlightedReferences) {
            frames(obj, port, opacity);
        }
    }
    DrawContext context;
    context.port = port;
    context.style = data.textStyle;
    context.opacity = opacity;
    {
        // Laid out by the first band that draws it (a text on the edge of
        // two bands is drawn by both); the other finds it measured.
        const std::lock_guard<std::recursive_mutex> hold(mfsDrawLayoutLock());
        if (data.tree->dirty != kMfsMeasured) {
            layoutMfsTree(context, data.tree);
        }
    }
    const TextMargins margins = captionMargins(obj);
    context.originX = clampToInt16(obj->screenBox.left + margins.horizontal);
    // The tree is drawn from its baseline: a top of 50, a margin of 3 and an ascent of 12 put it
    // at 65.
    context.originY = clampToInt16(obj->screenBox.top + margins.vertical + data.tree->ascent);
    drawMfsTree(context, data.tree, nullptr);
}

void drawScaledTextObject(DrawContext* context, GObj* obj) {
    DrawPortServices* services = drawPortServices();
    Point16 origin;
    double zoom = 1.0;
    if (services == nullptr || !services->passViewTransform(context->port, &origin, &zoom)) {
        drawTextObject(obj, context->port, context->opacity * obj->opacity, 0);
        return;
    }
    // drawTextObject takes its origin from the object's own box, so the mapped box is put there
    // for the length of the draw and the saved one must come back afterwards.
    const Rect16 saved = obj->screenBox;
    obj->screenBox = viewMappedRect(saved, origin, zoom);
    // The text takes the pass's scale when laid out on its port; the screen
    // layout comes back at the next measuring.
    if (MfsNode* tree = textData(obj).tree) {
        markMfsTreeDirty(tree);
    }
    // The lines break where they break on screen: the wrap width counts in
    // screen pixels, which the pass's scale would have every word outgrow.
    const bool wrapping = setLineWrapping(false);
    drawTextObject(obj, context->port, context->opacity * obj->opacity, 0);
    // Puts back the setting found on entry rather than switching wrapping on, so a caller that had
    // turned it off keeps it off.
    setLineWrapping(wrapping);
    if (MfsNode* tree = textData(obj).tree) {
        markMfsTreeDirty(tree);
    }
    obj->screenBox = saved;
}

const TextObjectCallbacks& textObjectOps() {
    return kTextObjectOps;
}

}  // namespace trellion
