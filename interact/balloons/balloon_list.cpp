/*
 * Builds information and help balloons, keeps them in the current sketch's list and takes them
 * down again. A balloon's text is made, wrapped and measured, placed among windows, objects and
 * other balloons, and then linked into the sketch's list, front first, and the overlay listeners
 * that draw it. The list is allocated with the first balloon and released with the last, so a
 * pointer to it may not outlast a freeBalloon call. When a balloon or a hovered link shows a
 * hidden object, the object's earlier state is recorded first so that it can be put back.
 */
#include "interact/balloons/balloon_list.h"

#include <algorithm>
#include <new>
#include <vector>

#include "actions/active_mode_bits.h"
#include "actions/actions_state.h"
#include "core/memory/memory_reserve.h"
#include "core/text/string_groups.h"
#include "draw/shapes/primitives/callout_balloon.h"
#include "interact/balloons/balloon_placement.h"
#include "interact/interact_services.h"
#include "interact/interact_state.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/layout/mfs_wrapped_layout.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/object_text/live_regions.h"
#include "mathtext/object_text/object_descriptions.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

constexpr std::int16_t kBalloonFont = 1;
// Link styles as a region holds them: each colour component plus one.
const LiveRegion kHoveredLinkStyle{nullptr, nullptr, nullptr, {1, 1, 256}, 0, nullptr};
const LiveRegion kPressedLinkStyle{nullptr, nullptr, nullptr, {256, 1, 256}, 0, nullptr};

// Sums are made in int and held to the 16-bit range here: 40000 becomes 32767 instead of wrapping
// to a negative coordinate.
std::int16_t s16(int v) {
    return clampToInt16(v);
}

BalloonList* listOf(const Sketch* sketch) {
    return sketch != nullptr ? sketch->balloons : nullptr;
}

InfoBalloon* asBalloon(OverlayListener* listener) {
    // Valid only while the overlay is the first member of the balloon, because linkAtFront
    // registers the overlay's address.
    return reinterpret_cast<InfoBalloon*>(listener);
}

OverlayListener* drawBalloonOverlay(OverlayListener* listener, const Rect16& rect,
                                    DrawContext* context) {
    InfoBalloon* balloon = asBalloon(listener);
    const Rect16& f = balloon->frame;
    if (context == nullptr || context->port == nullptr || f.right < rect.left ||
        f.left > rect.right || f.bottom < rect.top || f.top > rect.bottom) {
        return listener;
    }
    DrawContext text;
    text.port = context->port;
    text.style = balloon->textStyle;
    text.opacity = balloon->opacity;
    text.originX = balloon->textOrigin.x;
    // textOrigin is the top left of the text, while drawing starts at the baseline: a top of 40
    // and an ascent of 12 give 52.
    text.originY = s16(balloon->textOrigin.y + (balloon->text ? balloon->text->ascent : 0));
    drawBalloon(f, balloon->pointerDirection, context->port, balloon->text, text,
                balloon->pointerRoom, balloon->anchored);
    return listener;
}

// Lays the text out as a pleasing block; its box in *w, *h.
void layOutText(InfoBalloon* balloon, int* w, int* h) {
    *w = 0;
    *h = 0;
    if (balloon->text == nullptr) {
        return;
    }
    DrawContext context;
    context.style = balloon->textStyle;
    // The wrap gets the root's address and may put another root there, so the tree is read afresh
    // below and the links are rebound to it after the layout.
    wrapMfsToWidth(&balloon->text, context);
    layoutMfsTree(context, balloon->text);
    rebindLiveRegions(balloon->text, &balloon->links);
    *w = balloon->text->width;
    *h = balloon->text->ascent + balloon->text->descent;
}

// The centres of the visible rectangle's quadrants: the left two, or all four.
int quadrantCentres(const Rect16& v, bool leftOnly, Point16* out) {
    const int w = v.right - v.left;
    const int h = v.bottom - v.top;
    int n = 0;
    // The quarters 1 and 3 give, for a 400 by 200 window at 0, 0, the points (100, 50), (100,
    // 150), (300, 50), (300, 150). The caller's array needs room for two points or four.
    for (const int qx : {1, 3}) {
        if (leftOnly && qx == 3) {
            break;
        }
        for (const int qy : {1, 3}) {
            out[n++] = {s16(v.left + qx * w / 4), s16(v.top + qy * h / 4)};
        }
    }
    return n;
}

void place(InfoBalloon* balloon, std::span<const Point16> anchors, const Rect16* avoid) {
    Sketch* sketch = currentSketch();
    int w = 0;
    int h = 0;
    layOutText(balloon, &w, &h);
    Rect16 windows[kMaxCoveringWindows];
    int windowCount = 0;
    if (const auto covering = interactServices().coveringWindowRects; covering && sketch) {
        // Held to the array's size, as the count becomes the length of the view over it.
        windowCount = std::clamp(covering(sketch, windows, kMaxCoveringWindows), 0,
                                 kMaxCoveringWindows);
    }
    const std::vector<Rect16> others = otherBalloonFrames(balloon);
    std::vector<Rect16> objects;
    for (GObj* obj = sketch ? sketch->firstObject : nullptr; obj != nullptr; obj = obj->next) {
        if (obj->hidden == kShown && obj->defined) {
            objects.push_back(pixelsOfBox(obj->screenBox));
        }
    }
    PlacementScene scene;
    scene.visible = sketch ? sketch->window : Rect16{};
    scene.windows = {windows, static_cast<std::size_t>(windowCount)};
    scene.balloons = others;
    scene.avoid = avoid;
    scene.objects = objects;
    const BalloonPlacement chosen =
        chooseBalloonPlacement(w, h, balloon->pointerRoom, anchors, scene);
    // Kept so that relayoutBalloon can rebuild the frame at the same anchor and direction when the
    // text changes size, without another search.
    balloon->pointerDirection = chosen.direction;
    balloon->anchor = chosen.anchor;
    balloon->frame = chosen.frame;
    balloon->textOrigin = chosen.textOrigin;
}

void linkAtFront(InfoBalloon* balloon) {
    Sketch* sketch = currentSketch();
    // The list must exist here: newBalloon makes sure of it, and no balloon may be freed between
    // the two, since freeing the last one releases the list.
    BalloonList* list = sketch->balloons;
    balloon->next = list->first;
    list->first = balloon;
    addOverlayListener(&balloon->overlay, drawBalloonOverlay);
}

void unlink(InfoBalloon* balloon) {
    BalloonList* list = listOf(currentSketch());
    if (list == nullptr) {
        return;
    }
    // Walks the links instead of the balloons, so the head needs no case of its own; a balloon not
    // in the list leaves it unchanged.
    for (InfoBalloon** at = &list->first; *at != nullptr; at = &(*at)->next) {
        if (*at == balloon) {
            *at = balloon->next;
            break;
        }
    }
    balloon->next = nullptr;
    removeOverlayListener(&balloon->overlay);
}

BalloonList* ensureList(Sketch* sketch) {
    if (sketch->balloons == nullptr) {
        void* block = allocWithReserve(sizeof(BalloonList), kAllocNoReserve);
        if (block == nullptr) {
            return nullptr;
        }
        sketch->balloons = new (block) BalloonList{};
    }
    return sketch->balloons;
}

InfoBalloon* newBalloon(MfsNode* text, LiveRegion* links) {
    Sketch* sketch = currentSketch();
    void* block = allocWithReserve(sizeof(InfoBalloon), kAllocNoReserve);
    // Takes over text and links: on failure both are freed here, and callers just return. The list
    // is made last, so a failed allocation of the balloon leaves no empty list behind.
    if (sketch == nullptr || block == nullptr || ensureList(sketch) == nullptr) {
        freeWithReserve(block);
        freeLiveRegions(&links);
        freeMfsTree(text);
        return nullptr;
    }
    auto* balloon = new (block) InfoBalloon{};
    balloon->text = text;
    balloon->links = links;
    balloon->textStyle.font = kBalloonFont;
    balloon->textStyle.size = interactState().balloons.textSize;
    return balloon;
}

// Links the placed balloon at the head of both lists and marks it shown.
void openPlaced(InfoBalloon* balloon) {
    linkAtFront(balloon);
    invalidateBalloon(balloon);
    actionsState().activeModes |= active_mode::Balloons;
}

MfsNode* describe(const GObj* obj, int mode, LiveRegion** links) {
    switch (mode) {
        case describe_mode::Children: return describeRelations(obj, links, false);
        case describe_mode::Both: return describeBalloonObject(obj, links, true, true);
        default: return buildDescriptionMfs(obj, links, true, true);
    }
}

}  // namespace

InfoBalloon* firstBalloon(const Sketch* sketch) {
    const BalloonList* list = listOf(sketch);
    return list != nullptr ? list->first : nullptr;
}

InfoBalloon* balloonAtPoint(Point16 point, LiveRegion** link) {
    if (link != nullptr) {
        *link = nullptr;
    }
    // The list runs from front to back, so the first frame hit is the frontmost balloon. Right and
    // bottom edges are outside: a frame from 10 to 50 takes x from 10 to 49.
    for (InfoBalloon* b = firstBalloon(currentSketch()); b != nullptr; b = b->next) {
        // A closing balloon has given its objects back.
        if (b->describeMode == describe_mode::Closing) {
            continue;
        }
        const Rect16& f = b->frame;
        if (point.x >= f.left && point.x < f.right && point.y >= f.top && point.y < f.bottom) {
            if (link != nullptr && b->text != nullptr) {
                const Point16 origin{b->textOrigin.x, s16(b->textOrigin.y + b->text->ascent)};
                *link = findRefNodeAt(origin, point, b->text, b->links);
            }
            return b;
        }
    }
    return nullptr;
}

InfoBalloon* describeObjectInBalloon(GObj* obj, int describeMode,
                                     std::span<const Point16> anchors, const Rect16* avoid) {
    Sketch* sketch = currentSketch();
    if (obj == nullptr || sketch == nullptr) {
        return nullptr;
    }
    LiveRegion* links = nullptr;
    // Built before anything is taken down, so an object for which no text can be made keeps the
    // balloon it has.
    MfsNode* text = describe(obj, describeMode, &links);
    if (text == nullptr) {
        freeLiveRegions(&links);
        return nullptr;
    }
    // Older balloons on the object go first for two reasons. Freeing one puts back the object's
    // hidden state, unless it is to be kept shown, and that state is recorded anew below. Freeing
    // the last one also releases the list, which newBalloon must then create again before linking.
    for (InfoBalloon* b = firstBalloon(sketch); b != nullptr;) {
        InfoBalloon* next = b->next;
        if (b->target == obj) {
            freeBalloon(b);
        }
        b = next;
    }
    InfoBalloon* balloon = newBalloon(text, links);
    if (balloon == nullptr) {
        return nullptr;
    }
    balloon->describeMode = describeMode;
    balloon->target = obj;
    balloon->targetHidden = obj->hidden;
    balloon->targetComputeCount = obj->computeCount;
    balloon->anchored = !anchors.empty();
    // The room stays reserved even if the pointer goes later, so the frame keeps its shape when
    // followTarget drops it.
    balloon->pointerRoom = balloon->anchored;
    if (obj->hidden != kShown) {
        setGObjHidden(obj, kShown, false);
    }
    // Declared outside the branch because anchors, a view, still refers to it in the call to
    // place.
    Point16 quadrants[4];
    if (anchors.empty()) {
        anchors = {quadrants, static_cast<std::size_t>(quadrantCentres(sketch->window, false,
                                                                        quadrants))};
    }
    place(balloon, anchors, avoid);
    openPlaced(balloon);
    return balloon;
}

InfoBalloon* showHelpBalloon(int item) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return nullptr;
    }
    MfsNode* text = nullptr;
    // An error code ends the attempt only when no tree came with it; a tree delivered with an
    // error is still shown.
    if (parseMfsMarkup(nullptr, &text, groupStringView(kBalloonTextGroup, item)) != 0 &&
        text == nullptr) {
        return nullptr;
    }
    InfoBalloon* balloon = newBalloon(text, nullptr);
    if (balloon == nullptr) {
        return nullptr;
    }
    balloon->describeMode = describe_mode::Help;
    Point16 anchors[2];
    place(balloon, {anchors, static_cast<std::size_t>(quadrantCentres(sketch->window, true,
                                                                        anchors))},
          nullptr);
    openPlaced(balloon);
    return balloon;
}

void relayoutBalloon(InfoBalloon* balloon) {
    // The frame is about to be overwritten, so the old area is invalidated first and the new one
    // at the end.
    invalidateBalloon(balloon);
    int w = 0;
    int h = 0;
    if (balloon->text != nullptr) {
        markMfsDirty(balloon->text);
    }
    layOutText(balloon, &w, &h);
    balloonFrameAt(balloon->anchor, balloon->pointerDirection, w, h, balloon->pointerRoom,
                   &balloon->frame, &balloon->textOrigin);
    invalidateBalloon(balloon);
}

void bringBalloonToFront(InfoBalloon* balloon) {
    if (firstBalloon(currentSketch()) == balloon) {
        return;
    }
    unlink(balloon);
    linkAtFront(balloon);
    invalidateBalloon(balloon);
}

void invalidateBalloon(const InfoBalloon* balloon) {
    sketchInvalidateRect(balloon->frame);
}

void freeBalloon(InfoBalloon* balloon) {
    Sketch* sketch = currentSketch();
    BalloonList* list = listOf(sketch);
    // Ended while the links still exist, because the hover refers to one of them, and before the
    // target is restored, because the hover may have recorded that object as shown.
    if (list != nullptr && list->hovered == balloon) {
        setBalloonHover(nullptr, nullptr, link_hover::None);
    }
    unlink(balloon);
    invalidateBalloon(balloon);
    freeLiveRegions(&balloon->links);
    if (balloon->target != nullptr && !balloon->keepShown &&
        balloon->targetHidden != balloon->target->hidden) {
        setGObjHidden(balloon->target, balloon->targetHidden, false);
    }
    freeMfsTree(balloon->text);
    // Built by placement new in a raw block, so the destructor is run by hand before the block is
    // released.
    balloon->~InfoBalloon();
    freeWithReserve(balloon);
    if (list != nullptr && list->first == nullptr) {
        list->~BalloonList();
        freeWithReserve(list);
        sketch->balloons = nullptr;
        actionsState().activeModes &= ~active_mode::Balloons;
    }
}

void setBalloonHover(InfoBalloon* balloon, LiveRegion* link, int state) {
    BalloonList* list = listOf(currentSketch());
    if (list == nullptr) {
        return;
    }
    // The old hover is undone in full even when the same link is set again, as from hovered to
    // pressed. Otherwise hoverObjectHidden would be read from an object the hover itself has
    // shown, and a hidden object would stay visible afterwards.
    if (InfoBalloon* old = list->hovered) {
        if (LiveRegion* oldLink = old->hoverLink) {
            if (auto* obj = const_cast<GObj*>(oldLink->object)) {
                obj->highlightBits &= static_cast<std::int16_t>(~kHighlighted);
                if (obj->hidden != old->hoverObjectHidden) {
                    setGObjHidden(obj, old->hoverObjectHidden, false);
                }
                invalidateGObj(obj);
            }
            highlightRefNode(false, oldLink, nullptr);
        }
        old->hoverLink = nullptr;
        old->hoverState = link_hover::None;
        invalidateBalloon(old);
        list->hovered = nullptr;
    }
    if (balloon == nullptr || link == nullptr || state == link_hover::None) {
        return;
    }
    list->hovered = balloon;
    balloon->hoverLink = link;
    balloon->hoverState = state;
    if (auto* obj = const_cast<GObj*>(link->object)) {
        obj->highlightBits |= kHighlighted;
        balloon->hoverObjectHidden = obj->hidden;
        if (obj->hidden != kShown) {
            setGObjHidden(obj, kShown, false);
        }
        invalidateGObj(obj);
        for (InfoBalloon* own = list->first; own != nullptr; own = own->next) {
            if (own != balloon && own->target == obj) {
                bringBalloonToFront(own);
                // Moving a balloon changes its next pointer, so the walk has to stop here.
                break;
            }
        }
    }
    // Comes last, so that this balloon ends up in front, with the linked object's own balloon
    // right behind it.
    bringBalloonToFront(balloon);
    highlightRefNode(true, link,
                     state == link_hover::Pressed ? &kPressedLinkStyle : &kHoveredLinkStyle);
    invalidateBalloon(balloon);
}

std::vector<Rect16> otherBalloonFrames(const InfoBalloon* except) {
    std::vector<Rect16> frames;
    for (const InfoBalloon* b = firstBalloon(currentSketch()); b != nullptr; b = b->next) {
        // Closing balloons count too, as they stay linked and drawn until their fade ends.
        if (b != except) {
            frames.push_back(b->frame);
        }
    }
    return frames;
}

}  // namespace trellion
