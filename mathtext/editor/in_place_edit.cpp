/*
 * Runs one typing session at a time on an object of the sketch, either on a caption's text or on a
 * parameter's number, with everything about it kept in a single shared InPlaceEdit. Beginning an
 * edit builds a separate tree, lays it out, gives it to an editor and hooks an overlay that draws
 * it. Typed characters, keys and style changes then go to that editor, after which the tree is
 * placed again and the frame resized. Ending takes the tree back from the editor, stores it in the
 * caption or parses it as a number, and resets the shared state last.
 */
#include "core/result_codes.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/symbols/typed_characters.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/encodings/text_encoding.h"
#include "core/listeners.h"
#include "core/text/string_groups.h"
#include "mathtext/captions/caption_undo.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/editor/tab_order.h"
#include "mathtext/labels/object_text_styles.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/object_text/number_format.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_template_slots.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/creation/object_chain.h"
#include "model/creation/undo_records.h"
#include "model/geometry/rect16_ops.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/text_object_callbacks.h"
#include "model/order/object_order.h"
#include "model/order/sketch_membership.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/sketch/sketch_heartbeat.h"
#include "model/update/command_groups.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// The distance from the text frame to the outline drawn around it. The right-hand part of that
// band is also where the margin can be gripped.
constexpr int kFrameWidenX = 5;
constexpr int kFrameWidenY = 3;
// Room for typing: kWrapRoom goes on top of the width of text that has no wrap yet, kTypingRoom on
// top of the wrap of an existing caption, and kLeastEditWrap is the floor for the first case.
constexpr std::int32_t kWrapRoom = 5;
constexpr std::int32_t kTypingRoom = 220;
constexpr std::int32_t kLeastEditWrap = 20;
// The caption noun: undo name of a caption made by typing.
constexpr std::int32_t kCaptionUndoName = 36;
// The first two codes go to the listeners of the edited object's side, the third to those of the
// sketch.
constexpr int kBeginListenerCode = 4;
constexpr int kEndListenerCode = 5;
constexpr int kSketchEditEndedCode = 3;

// Answers a reference to the one shared state, so helpers called in the middle of an edit see and
// change the same fields as their caller.
InPlaceEdit& edit() {
    return mathTextState().inPlaceEdit;
}

const InPlaceEditServices& services() {
    return mathTextState().inPlaceEditServices;
}

// Marks nothing unless the current sketch is the front one.
void markGroups(std::uint32_t groups) {
    if (auto mark = modelServices().markCommandGroupsDirty; mark && currentIsFront()) {
        mark(groups);
    }
}

// A frame of 100, 50, 160, 62 (left, top, right, bottom) becomes 95, 47, 165, 65. Drawing, hit
// testing and invalidating all use this outer box, so they must keep to the same widening.
Rect16 widened(const Rect16& r) {
    return Rect16{clampToInt16(r.left - kFrameWidenX), clampToInt16(r.top - kFrameWidenY),
                  clampToInt16(r.right + kFrameWidenX), clampToInt16(r.bottom + kFrameWidenY)};
}

// Acquires a measuring port that must be given back through releaseContext. Without port services
// the port is null and just the style is set.
DrawContext measuringContext(const MfsTextStyle& style) {
    DrawContext context;
    DrawPortServices* port = drawPortServices();
    context.port = port != nullptr ? port->acquireMeasuringPort(nullptr) : nullptr;
    context.style = style;
    return context;
}

void releaseContext(const DrawContext& context) {
    if (DrawPortServices* port = drawPortServices()) {
        port->releaseMeasuringPort(context.port);
    }
}

OverlayListener* drawEdit(OverlayListener* listener, const Rect16&, DrawContext* context) {
    InPlaceEdit& state = edit();
    if (state.editor == nullptr) {
        return listener;
    }
    if (auto frame = services().drawEditFrame) {
        frame(widened(state.frame), context->port);
    }
    // The port the editor was created with has been released by now, so each drawing hands it the
    // current one before it draws.
    state.editor->context.port = context->port;
    drawMfsEdit(state.editor);
    return listener;
}

// Sizes the frame to the tree and invalidates the old and the new frame.
void sizeFrame() {
    InPlaceEdit& state = edit();
    const Rect16 old = state.frame;
    const MfsNode* tree = state.editor->tree;
    // Left and top stay fixed and the frame grows to the right and downward. The height never
    // falls below the minimum asked for when the edit began.
    const int height = std::max<int>(tree->ascent + tree->descent, state.minimumHeight);
    // A caption given a width stays that wide, however short its text.
    const int width = std::max<int>(tree->width + 1, state.givenWidth);
    state.frame.right = clampToInt16(state.frame.left + width);
    state.frame.bottom = clampToInt16(state.frame.top + height);
    state.editor->rect = state.frame;
    // The old box is needed as well because the frame may have shrunk, and what it showed outside
    // the new one has to be redrawn.
    sketchInvalidateRect(widened(old));
    sketchInvalidateRect(widened(state.frame));
    // A value is typed within its displayed box, so the hook is told the width of the widened
    // frame whenever the frame is sized.
    if (auto widen = textReferenceHooks().widenValueEditing; widen && state.mode == kEditingValue) {
        const Rect16 box = widened(state.frame);
        widen(state.object, box.right - box.left);
    }
}

// Must follow each change of the editor's tree, since the frame takes its size from the tree.
void afterEditorChange() {
    if (edit().editor != nullptr) {
        placeMfsEditTree(edit().editor);
        sizeFrame();
    }
}

// Nothing is left to do here: endInPlaceEdit carries on itself with the tree that endMfsEdit hands
// back.
void onEditorEnded(MfsEditSession* editor, int reason) {
    (void)editor;
    (void)reason;
}

// Wraps the tree at the width, keeping its grow flag, and lays it out.
void wrapAtWidth(MfsNode** tree, const DrawContext& context, std::int32_t width) {
    const MfsNode* lines = findMfsLineNode(*tree);
    ensureMfsLines(tree, lines != nullptr ? mfsTail<MfsLinesTail>(lines)->grow : 0, width);
    markMfsTreeDirty(*tree);
    layoutMfsTree(context, *tree);
}

// Reads the tree's width, so the tree must be laid out before the call. The wrap chosen here is
// for typing; finishEditedWrap settles the lasting one.
void setWrapForEdit(MfsNode** tree, const DrawContext& context, bool newCaption,
                    std::int32_t givenWidth) {
    // A caption given a width is typed at that width: no room is added.
    if (givenWidth > 0) {
        wrapAtWidth(tree, context, givenWidth);
        return;
    }
    int count = 0;
    int alignment = 0;
    std::int32_t wrap = 0;
    getMfsLinesInfo(*tree, &count, &alignment, &wrap);
    if (wrap == 0) {
        // Text 100 wide wraps at 105 while it is typed; text 8 wide wraps at 20, the least width,
        // and not at 13.
        ensureMfsLines(tree, 0, std::max((*tree)->width + kWrapRoom, kLeastEditWrap));
        markMfsTreeDirty(*tree);
        layoutMfsTree(context, *tree);
    } else if (!newCaption && count < 2) {
        const MfsNode* lines = findMfsLineNode(*tree);
        ensureMfsLines(tree, mfsTail<MfsLinesTail>(lines)->grow, wrap + kTypingRoom);
        layoutMfsTree(context, *tree);
    }
}

// Null means that the object has no number to show, and the edit then does not begin. The caller
// owns the tree.
MfsNode* valueTree(GObj* parameter) {
    double value = 0.0;
    std::int32_t precision = 0;
    auto read = objectTextServices().parameterValue;
    if (read == nullptr || !read(parameter, &value, &precision)) {
        return nullptr;
    }
    char16_t text[64];
    const std::size_t length = printValueNumber(text, 64, value, precision);
    return newMfsText(nullptr, text, static_cast<std::int32_t>(length));
}

// Takes an emptied existing caption away with an undo record.
void deleteEmptiedCaption(GObj* obj) {
    // The caption was hidden while it was edited. The delete command works on the selection, so
    // the caption is shown again and made the sole selected object first.
    setGObjHidden(obj, kShown, false);
    deselectAll();
    selectGObj(obj);
    if (auto remove = services().deleteSelection) {
        remove();
        return;
    }
    // Without a delete command the removal is recorded here, and the caption leaves the sketch
    // once the record has been taken.
    const ObjectListPart part{undo_type::Removed, &obj, 1};
    if (pushObjectListRecord(UndoRecordHeader{static_cast<std::int32_t>(undo_type::Removed),
                                              kCaptionUndoName},
                             &part, 1) != 0) {
        deselectGObj(obj);
        takeOutOfSketch(obj);
    }
}

// The edited text's wrap once the edit ends: at the caption's given width,
// else fitted to the text. Answers the box's horizontal shift.
int finishEditedWrap(MfsNode** tree, const MfsTextStyle& style) {
    const DrawContext context = measuringContext(style);
    int shift = 0;
    if (edit().givenWidth > 0) {
        wrapAtWidth(tree, context, edit().givenWidth);
    } else {
        shift = refitMfsWrapWidth(tree, context, true);
    }
    releaseContext(context);
    return shift;
}

// The objects made during the edit that are still in the sketch, oldest
// first; the list of them is freed.
std::vector<GObj*> takeMadeObjects() {
    InPlaceEdit& state = edit();
    std::vector<GObj*> made;
    for (GObj* obj : listPointers<GObj>(state.candidates)) {
        if (obj != nullptr && isInSketchChain(*obj)) {
            made.push_back(obj);
        }
    }
    freeList(&state.candidates);
    return made;
}

// Objects made during an edit that leaves no text step of its own are
// committed as their own creation.
void recordMadeObjects(const std::vector<GObj*>& made) {
    if (made.empty()) {
        return;
    }
    const ObjectListPart part{undo_type::Created, made.data(), static_cast<int>(made.size())};
    pushObjectListRecord(
        UndoRecordHeader{static_cast<std::int32_t>(undo_type::Created), kCaptionUndoName}, &part,
        1);
}

// Takes over the tree and brings one of four cases to an end, by whether the caption is new and
// whether it is empty. In each of them the objects made during the edit are put into an undo
// record.
void endCaptionEdit(MfsNode* tree, bool empty) {
    InPlaceEdit& state = edit();
    GObj* obj = state.object;
    std::vector<GObj*> made = takeMadeObjects();
    ListRef parts = 0;
    if (!empty) {
        // A return of 0 from the hook means that the references are not to be kept, and they are
        // freed at once.
        if (auto finish = textReferenceHooks().finishCaptionReferences) {
            if (finish(&state.references, tree, &parts) == 0) {
                freeList(&state.references);
            }
        }
    } else {
        freeList(&state.references);
    }
    if (!state.newCaption) {
        if (empty) {
            freeMfsTree(tree);
            freeList(&parts);
            // Recorded ahead of the caption's removal, so undoing first brings the caption back
            // and then takes away the made objects.
            recordMadeObjects(made);
            deleteEmptiedCaption(obj);
        } else {
            const int shift = finishEditedWrap(&tree, textData(obj).textStyle);
            const CaptionEditState next{obj, tree, state.references, parts, shift, state.givenWidth};
            // The list now belongs to next; clearing it here keeps the last line of this method
            // from freeing it a second time.
            state.references = 0;
            // A nonzero result means that the edit was not recorded. The tree, the parts and the
            // references are then still owned here and must be freed, and the made objects get a
            // record of their own.
            if (recordCaptionTextEdit(next, kCaptionUndoName, made.data(),
                                      static_cast<int>(made.size())) != 0) {
                freeMfsTree(tree);
                freeList(&parts);
                freeList(const_cast<ListRef*>(&next.parents));
                recordMadeObjects(made);
            }
        }
    } else if (empty) {
        freeMfsTree(tree);
        freeList(&parts);
        // A new caption left empty was never recorded, so it is destroyed without an undo step.
        // Clearing state.object also keeps endInPlaceEdit from notifying listeners about an object
        // that is gone.
        destroyGObj(obj, true, true);
        state.object = nullptr;
        obj = nullptr;
        recordMadeObjects(made);
    } else {
        TextData& data = textData(obj);
        // Attached references become the caption's parents, which turns it into a composite text
        // that has to stand after them in the object order. If they cannot be attached, the list
        // stays in the state and is freed at the end.
        if (state.references != 0 && attachParents(obj, state.references)) {
            state.references = 0;
            obj->constraint = constraint::CompositeText;
            obj->genus = genus::CompositeText;
            reorderAfterParents(obj);
        }
        freeList(&data.referenceParts);
        data.referenceParts = parts;
        const int shift = finishEditedWrap(&tree, data.textStyle);
        freeMfsTree(data.tree);
        data.tree = tree;
        data.givenWidth = state.givenWidth;
        // Refitting the wrap may move the text sideways, and the box is moved along with it.
        obj->screenBox.left = clampToInt16(obj->screenBox.left + shift);
        // One creation: the objects made meanwhile, then the caption that
        // may show them.
        made.push_back(obj);
        const ObjectListPart part{undo_type::Created, made.data(), static_cast<int>(made.size())};
        pushObjectListRecord(
            UndoRecordHeader{static_cast<std::int32_t>(undo_type::Created), kCaptionUndoName},
            &part, 1);
    }
    // Also reached when the change to an existing caption could not be recorded, so that the
    // hidden caption is shown again in that case too.
    if (obj != nullptr && !empty) {
        layoutTextObject(obj);
        takeCommonTextStyle(obj);
        layoutTextObject(obj);
        setGObjHidden(obj, kShown, false);
        recomputeGObj(obj, nullptr, false);
        selectGObj(obj);
    }
    if (auto bar = services().showFormatBar) {
        bar(false);
    }
    markGroups(commandGroupBit(14));
    freeList(&state.references);
}

// Both leaving with Escape and committing end here. Without commit the typed tree is just freed,
// and the display is refreshed either way.
void endValueEdit(MfsNode* tree, bool commit) {
    GObj* obj = edit().object;
    const ObjectTextServices& text = objectTextServices();
    if (auto mark = textReferenceHooks().markValueEditing) {
        mark(obj, false);
    }
    // Selected before its new value is given, so that the undo step is
    // named after the parameter ("Edit Parameter"), not an empty selection.
    selectGObj(obj);
    if (commit && tree != nullptr) {
        MfsWriteOptions options;
        options.flags = kMfsWritePlainText;
        // Written twice: the first call, without a buffer, answers the length, and the second
        // fills a string of that size. The conversion to wide text below works in the same two
        // passes.
        std::string bytes(writeMfsMarkup(tree, nullptr, &options), '\0');
        writeMfsMarkup(tree, bytes.data(), &options);
        const int count = static_cast<int>(bytes.size());
        int lossy = 0;
        const int units = count == 0 ? 0
                                     : encodedTextToWide(kUtf8TextEncoding, 0, bytes.data(), count,
                                                         nullptr, &lossy);
        std::u16string typed(static_cast<std::size_t>(units), u'\0');
        char16_t* into = typed.data();
        if (units > 0) {
            encodedTextToWide(kUtf8TextEncoding, units, bytes.data(), count, &into, &lossy);
        }
        double value = 0.0;
        double current = 0.0;
        std::int32_t precision = 0;
        int decimals = 0;
        const bool parsed = text.parseNumberEntry != nullptr &&
                            text.parseNumberEntry(typed.data(), typed.size(), &decimals, &value);
        // The same value typed with more decimals is still news: it shows
        // as typed.
        const bool same = text.parameterValue != nullptr &&
                          text.parameterValue(obj, &current, &precision) && current == value &&
                          decimals <= precision;
        // Text that is not a number and a value that the parameter refuses both end in a beep, and
        // the edit closes all the same.
        if (!parsed || (!same && (text.setParameterValue == nullptr ||
                                  text.setParameterValue(obj, value, decimals) != 0))) {
            mfsEditBeep();
        }
    }
    freeMfsTree(tree);
    if (auto refresh = textReferenceHooks().refreshValueDisplay) {
        refresh(obj);
    }
}

// After Tab: the next parameter in tab order after the one just edited
// starts its value edit when it is another.
void startNextParameterEditAfter(GObj* obj) {
    GObj* next = chainNearestObjects(parameterTabOps(), nullptr, kTabOrderNext, obj);
    if (next != nullptr && next != obj) {
        deselectAll();
        selectGObj(next);
        beginCaptionEdit(next, false, true, 0);
    }
}

}  // namespace

// Opens the value of the selected object, provided that exactly one is selected, that it has a
// value box and that no edit is running.
bool startNextParameterEdit() {
    const Sketch* sketch = currentSketch();
    GObj* selected = sketch != nullptr ? sketch->firstSelected : nullptr;
    auto editBox = objectTextServices().hasValueEditBox;
    if (isTextEditActive() || selected == nullptr || selected->nextSelected != nullptr ||
        editBox == nullptr || !editBox(selected)) {
        return false;
    }
    if (beginCaptionEdit(selected, false, true, 0) != kResultSuccess) {
        return false;
    }
    // Selects the whole number, so that the first character typed replaces it.
    mfsEditKey(edit().editor, kMfsKeySelectAll, false);
    return true;
}

// Turns the current wrap of a new caption into its given width. From then on the frame does not
// shrink below it, and the wrap is not refitted to the text when the edit ends.
void keepTextEditWidth() {
    InPlaceEdit& state = edit();
    if (!isTextEditActive() || !state.newCaption) {
        return;
    }
    int count = 0;
    int alignment = 0;
    std::int32_t wrap = 0;
    getMfsLinesInfo(state.editor->tree, &count, &alignment, &wrap);
    if (wrap > 0) {
        state.givenWidth = std::min(wrap, kLargestGivenWidth);
        sizeFrame();
    }
}

// With the frame's right edge at 200 the grip runs from x = 201 to 205, the part of the widened
// box beyond the text.
bool onTextEditMarginGrip(Point16 point) {
    bool inside = false;
    return hitActiveTextEdit(point, &inside) && !inside && point.x > edit().frame.right;
}

const InPlaceEdit& inPlaceEdit() {
    return edit();
}

// endInPlaceEdit clears the editor before the mode, so the edit already counts as inactive while
// its result is being stored.
bool isTextEditActive() {
    return edit().mode != kNotEditing && edit().editor != nullptr;
}

// The tree, the references and the frame are built in locals, and the shared state is filled once
// the editor exists. A failure before that frees what was built and leaves no edit active.
VqdErrTag beginCaptionEdit(GObj* obj, bool newCaption, bool valueMode,
                           std::int32_t minimumHeight) {
    InPlaceEdit& state = edit();
    // Asking again for the object being edited keeps the running edit and its text; any other edit
    // is committed first.
    if (isTextEditActive()) {
        if (state.object == obj) {
            return kResultSuccess;
        }
        commitInPlaceEdit();
    }
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return kResultOutOfMemory;
    }
    if (auto stop = modelServices().stopObjectActivity) {
        stop(obj);
    }
    if (obj->side != nullptr) {
        notifyListeners(kBeginListenerCode, &obj->side->listeners, obj);
    }

    MfsNode* tree = nullptr;
    ListRef references = 0;
    Rect16 frame{};
    MfsTextStyle style{};
    if (valueMode) {
        Rect16 box;
        auto valueBox = textReferenceHooks().valueReferenceBox;
        if (valueBox == nullptr || !valueBox(obj, &box)) {
            return kResultOutOfMemory;
        }
        // Takes the widening off the displayed box, so that the outline drawn around the frame
        // starts at the box's own corner. Right and bottom are replaced further down by the size
        // of the laid out text.
        frame = Rect16{clampToInt16(box.left + kFrameWidenX), clampToInt16(box.top + kFrameWidenY),
                       clampToInt16(box.right - kFrameWidenX),
                       clampToInt16(box.bottom - kFrameWidenY)};
        tree = valueTree(obj);
        if (tree == nullptr) {
            return kResultOutOfMemory;
        }
        style = obj->labelStyle;
        if (const TextObjectCallbacks* ops = kindClass(obj->kind).textObjectCallbacks) {
            style = *ops->textStyle(obj);
        }
        minimumHeight = 0;
    } else {
        const TextData& data = textData(obj);
        // Typing works on a copy, and the caption keeps its own tree until the edit ends. A
        // caption without text starts from an empty node.
        tree = data.tree != nullptr ? copyMfsTree(data.tree) : newMfsNode(kMfsEmpty, nullptr, 0);
        // Empty boxes show "?" while they can be typed into.
        if (tree != nullptr && !swapMfsTemplatePlaceholders(tree, false)) {
            freeMfsTree(tree);
            return kResultOutOfMemory;
        }
        if (tree == nullptr || (findMfsLineNode(tree) == nullptr && ensureMfsLines(&tree, 0, 0) == 0)) {
            freeMfsTree(tree);
            return kResultOutOfMemory;
        }
        // The parents are copied as well, so the references can change during the edit without
        // touching the object's own list.
        if (obj->parents != 0 && listCopy(obj->parents, &references) == 0) {
            freeMfsTree(tree);
            return kResultOutOfMemory;
        }
        const TextMargins margins = captionMargins(obj);
        frame.left = clampToInt16(obj->screenBox.left + margins.horizontal);
        frame.top = clampToInt16(obj->screenBox.top + margins.vertical);
        style = data.textStyle;
    }
    const DrawContext context = measuringContext(style);
    // Laid out before the wrap is chosen, because setWrapForEdit starts from the width of the
    // tree.
    markMfsTreeDirty(tree);
    layoutMfsTree(context, tree);
    const std::int32_t givenWidth = valueMode ? 0 : captionGivenWidth(obj);
    if (!valueMode) {
        setWrapForEdit(&tree, context, newCaption, givenWidth);
    }
    frame.right = clampToInt16(frame.left + tree->width + 1);
    frame.bottom = clampToInt16(frame.top + tree->ascent + tree->descent);

    // The editor measures on the port it is given; the drawing hook hands it
    // the view's port while it draws.
    MfsEditSession* editor = newMfsEditSession(frame, tree, context);
    releaseContext(context);
    if (editor == nullptr) {
        freeMfsTree(tree);
        freeList(&references);
        return kErrNotSupported;
    }
    editor->callbacks.ended = onEditorEnded;
    // Cut, Copy and Clear follow whether the edit has text selected.
    editor->callbacks.selectionChanged = [](MfsEditSession*, std::intptr_t) { markGroups(commandGroupBit(14)); };

    deselectAll();
    state = InPlaceEdit{};
    state.mode = valueMode ? kEditingValue : kEditingCaption;
    // Text mode 1 sends style commands to the editor. In a value edit it is 0, and they go to the
    // selected objects instead.
    state.textMode = valueMode ? 0 : 1;
    state.minimumHeight = minimumHeight;
    state.object = obj;
    state.editor = editor;
    state.record.editor = editor;
    state.frame = frame;
    // The address of this record is how other code tells which sketch holds the running edit.
    sketch->activeTextEdit = &state.record;
    // A value opened for typing changes nothing until a new value is
    // entered, which records its own undo step; left with Escape, or with
    // the same value, the document stays as it was.
    if (auto modified = modelServices().markDocumentModified; modified && !valueMode) {
        modified(sketch);
    }
    markGroups(commandGroupBit(4));
    if (valueMode) {
        if (auto mark = textReferenceHooks().markValueEditing) {
            mark(obj, true);
        }
    } else {
        // From here on the state owns the reference list, and endCaptionEdit either passes it on
        // or frees it.
        state.references = references;
        state.newCaption = newCaption;
        state.givenWidth = givenWidth;
        // The margin dragged during the edit gives the caption its width.
        editor->callbacks.wrapDragged = [](MfsEditSession*, std::int32_t width) {
            edit().givenWidth = std::clamp(width, kLeastGivenWidth, kLargestGivenWidth);
            sizeFrame();
        };
        if (auto mark = textReferenceHooks().markReferenceTargets) {
            mark(obj);
        }
        // The overlay draws the edited copy in the caption's place, so the caption itself is
        // hidden until the edit ends.
        setGObjHidden(obj, kHiddenAsFirstParent, false);
        if (sketch->prefs.textPaletteOnCaptionEdit != 0) {
            if (auto bar = services().showFormatBar) {
                bar(true);
            }
            markGroups(commandGroupBit(15));
        }
    }
    // Hooked once the state is complete, because drawEdit reads the frame and the editor from it.
    addOverlayListener(&state.hook, drawEdit);
    placeMfsEditTree(editor);
    sizeFrame();
    if (valueMode) {
        if (auto refresh = textReferenceHooks().refreshValueDisplay) {
            refresh(obj);
        }
    }
    startSketchHeartbeat(sketch);
    // Group 14 too: the style commands and the Text Palette now act on the
    // edited text, also when nothing was selected before (the deselection
    // above then marks nothing).
    markGroups(commandGroupBit(6) | commandGroupBit(5) | commandGroupBit(7) | commandGroupBit(1) |
               commandGroupBit(14));
    return kResultSuccess;
}

// An editor that is not the current one is ignored, so a second call for the same edit does
// nothing.
void endInPlaceEdit(MfsEditSession* editor, bool commit) {
    InPlaceEdit& state = edit();
    if (editor == nullptr || editor != state.editor) {
        return;
    }
    GObj* obj = state.object;
    removeOverlayListener(&state.hook);
    markGroups(commandGroupBit(5));
    sketchInvalidateRect(widened(state.frame));
    if (obj != nullptr) {
        invalidateGObj(obj);
    }
    // Asked before endMfsEdit, which closes the editor and hands over its tree. No caret positions
    // at all means that nothing was typed or left.
    const bool empty = mfsEditCaretCount(editor) == 0;
    MfsNode* tree = endMfsEdit(editor, commit ? 1 : 0);
    // Cleared before the result is stored, so a commit asked for by a hook or listener in the
    // meantime finds no active edit and does not end this one twice.
    state.editor = nullptr;
    state.record.editor = nullptr;
    if (Sketch* sketch = currentSketch(); sketch != nullptr && sketch->activeTextEdit == &state.record) {
        sketch->activeTextEdit = nullptr;
    }
    if (tree != nullptr) {
        tree = normalizeMfsTree(tree, nullptr);
    }
    // A box left unfilled shows nothing once the edit has ended.
    if (tree != nullptr && state.mode != kEditingValue) {
        // Turns back the exchange of placeholders made when the edit began.
        swapMfsTemplatePlaceholders(tree, true);
    }
    if (state.mode == kEditingValue) {
        endValueEdit(tree, commit);
    } else {
        endCaptionEdit(tree, empty);
    }
    if (state.object != nullptr) {
        if (state.object->side != nullptr) {
            notifyListeners(kEndListenerCode, &state.object->side->listeners, state.object);
        }
    }
    markGroups(commandGroupBit(6));
    if (Sketch* sketch = currentSketch()) {
        notifyListeners(kSketchEditEndedCode, &sketch->listeners, sketch);
    }
    // Reset before the last callback, which therefore finds no edit running and is free to begin
    // another.
    state = InPlaceEdit{};
    if (auto ended = services().editEnded) {
        ended();
    }
}

// Objects made while a caption is typed are gathered here and join the caption's undo step when
// the edit ends. False tells the caller that the object was not taken in.
bool addTextEditCandidate(GObj* obj) {
    InPlaceEdit& state = edit();
    if (!isTextEditActive() || state.mode != kEditingCaption || obj == nullptr) {
        return false;
    }
    return listAppendPointer(&state.candidates, obj);
}

void commitInPlaceEdit() {
    if (isTextEditActive()) {
        endInPlaceEdit(edit().editor, true);
    }
}

void typeIntoTextEdit(const char16_t* characters, int count) {
    InPlaceEdit& state = edit();
    if (!isTextEditActive() || count <= 0) {
        return;
    }
    // A single character typed into a value may be exchanged for another; longer text is inserted
    // as it comes.
    char16_t translated = characters[0];
    if (state.mode == kEditingValue && count == 1 && translateTypedChar(&translated)) {
        characters = &translated;
    }
    insertMfsText(state.editor, characters, count);
    afterEditorChange();
    scrollCaretIntoView();
}

void textEditSpecialKey(int key, int modifiers) {
    InPlaceEdit& state = edit();
    if (!isTextEditActive()) {
        return;
    }
    // Escape drops the typed value, while Enter and Tab commit it and Tab moves on to the next
    // parameter. In a caption Enter and Tab go to the editor, and Escape commits the text.
    if (state.mode == kEditingValue &&
        (key == kEditKeyEscape || key == kEditKeyEnter || key == kEditKeyTab)) {
        // Kept in a local because ending the edit clears the state, and Tab still needs the object
        // to find its successor.
        GObj* obj = state.object;
        endInPlaceEdit(state.editor, key != kEditKeyEscape);
        if (key == kEditKeyTab) {
            startNextParameterEditAfter(obj);
        }
        return;
    }
    if (state.mode == kEditingCaption && key == kEditKeyEscape) {
        endInPlaceEdit(state.editor, true);
        return;
    }
    mfsEditKey(state.editor, key, (modifiers & kEditShiftModifier) != 0);
    afterEditorChange();
    scrollCaretIntoView();
}

// True anywhere in the widened box, edges included; inside tells whether the point lies in the
// text frame itself. It is set to false first, so it is defined without an edit too.
bool hitActiveTextEdit(Point16 point, bool* inside) {
    const InPlaceEdit& state = edit();
    if (inside != nullptr) {
        *inside = false;
    }
    if (!isTextEditActive()) {
        return false;
    }
    const Rect16 outer = widened(state.frame);
    if (inside != nullptr) {
        *inside = pointInRect16(state.frame, point);
    }
    return point.x >= outer.left && point.x <= outer.right && point.y >= outer.top &&
           point.y <= outer.bottom;
}

void scrollCaretIntoView() {
    InPlaceEdit& state = edit();
    const Sketch* sketch = currentSketch();
    // Scrolls for a bare caret and not while text is selected.
    if (!isTextEditActive() || sketch == nullptr || state.editor->start != state.editor->end) {
        return;
    }
    Point16 shift{};
    if (mfsCaretScrollDelta(state.editor, sketch->window, &shift)) {
        if (auto scroll = services().scrollMainView) {
            scroll(shift);
        }
    }
}

// In a caption edit this is the style the next typed text would get. Otherwise the selected
// objects must share one label style; if they differ or none is selected, the answer is false and
// out is left alone.
bool getSelectionTextStyle(MfsTextStyle* out) {
    if (isTextEditActive() && edit().textMode == 1) {
        *out = edit().editor->pendingStyle;
        return true;
    }
    const Sketch* sketch = currentSketch();
    GObj* first = sketch != nullptr ? sketch->firstSelected : nullptr;
    if (first == nullptr) {
        return false;
    }
    MfsTextStyle common = first->labelStyle;
    for (GObj* obj = first->nextSelected; obj != nullptr; obj = obj->nextSelected) {
        if (!(obj->labelStyle == common)) {
            return false;
        }
    }
    *out = common;
    return true;
}

void toggleSelectionTextStyle(std::int16_t value, int field) {
    MfsTextStyle current{};
    getSelectionTextStyle(&current);
    // The field index picks from this table and from the one below, so both must list the fields
    // in the same order.
    std::int16_t* fields[] = {&current.font,     &current.size,     &current.bold,
                              &current.italic,   &current.underline, &current.overMark,
                              &current.width,    &current.red,      &current.green,
                              &current.blue,     &current.scriptLevel};
    if (field < 0 || field >= static_cast<int>(std::size(fields))) {
        return;
    }
    // If the field already holds the value it is set to 1, otherwise to the value: with 2 asked
    // for, 2 turns into 1 and 1 turns into 2. The other fields of the new style keep their
    // defaults.
    const bool on = *fields[field] == value;
    MfsTextStyle style{};
    std::int16_t* target[] = {&style.font,     &style.size,     &style.bold,
                              &style.italic,   &style.underline, &style.overMark,
                              &style.width,    &style.red,      &style.green,
                              &style.blue,     &style.scriptLevel};
    *target[field] = on ? 1 : value;
    applySelectionTextStyle(style, false);
}

void applySelectionTextStyle(const MfsTextStyle& style, bool asDefault) {
    if (isTextEditActive() && edit().textMode == 1) {
        MfsEditSession* editor = edit().editor;
        applyMfsEditStyle(style, editor);
        // With a bare caret and asDefault, the style also becomes the sketch's own for texts; with
        // text selected it applies to that text alone.
        if (asDefault && editor->start == editor->end) {
            applyStyleRowToSketch(kTextTexts, style, true);
        }
        afterEditorChange();
    } else {
        applyTextStyleToSelection(style, 0, !asDefault);
    }
    if (auto modified = modelServices().markDocumentModified; modified && currentSketch()) {
        modified(currentSketch());
    }
}

void applyTextColorToEdit(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    MfsTextStyle style{};
    // Components are stored one higher, 0 as 1 and 255 as 256, so a chosen colour never holds a 0.
    style.red = static_cast<std::int16_t>(red + 1);
    style.green = static_cast<std::int16_t>(green + 1);
    style.blue = static_cast<std::int16_t>(blue + 1);
    applySelectionTextStyle(style, false);
}

// Both hooks answer for a sketch only if its activeTextEdit points at this edit's record, so
// another open sketch gets false or 0.
void installInPlaceEditServices() {
    ModelServices& model = modelServices();
    model.activeTextEditBox = [](const Sketch* sketch, Rect16* box) {
        const InPlaceEdit& state = edit();
        if (!isTextEditActive() || sketch == nullptr || sketch->activeTextEdit != &state.record) {
            return false;
        }
        *box = widened(state.frame);
        return true;
    };
    model.blinkCaret = [](Sketch* sketch) {
        const InPlaceEdit& state = edit();
        if (!isTextEditActive() || sketch->activeTextEdit != &state.record) {
            return 0;
        }
        blinkMfsCaret(state.editor);
        return 1;
    };
}

}  // namespace trellion
