/*
 * Turns pointer messages into actions on information balloons, their links and the sketch's
 * objects. installInformationTool registers small handlers that pass each message to
 * informationTool, which finds what lies under the point and answers with a pointer shape. A press
 * on a link is remembered in the balloon list's hovered entry; moves switch it between pressed and
 * pressed-off, and the release acts only if it is still pressed. Help flags, the empty-click count
 * and the preferred text size live in the shared tool state. Menu commands take a separate path
 * through balloonPopupMenu and runBalloonMenuItem.
 */
#include "interact/balloons/information_tool.h"

#include <algorithm>
#include <cmath>

#include "core/text/string_groups.h"
#include "core/text/text_utilities.h"
#include "interact/balloons/balloon_fading.h"
#include "interact/balloons/balloon_list.h"
#include "interact/balloons/balloon_placement.h"
#include "interact/interact_services.h"
#include "interact/interact_state.h"
#include "interact/pointer/hit_test.h"
#include "interact/pointer/pointer_tracking.h"
#include "mathtext/object_text/live_regions.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/object_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr int kToolShape = 18;
constexpr int kObjectShape = 19;
constexpr int kBalloonShape = 20;
constexpr int kLinkShape = 21;
constexpr int kEmptyClicksForHelp = 3;
constexpr int kEmptySketchHelpItem = 0;
constexpr int kEmptyClickHelpItem = 1;
constexpr int kLargestTextSize = 72;
constexpr int kSmallestTextSize = 9;
constexpr double kTextSizeStep = 1.2;

// The menu's items by position: the string of group 25, or a separator.
constexpr int kMenuStrings[balloon_menu::ItemCount] = {2, -1, 4, 5, 6, -1, 7, 8, -1, 3};

BalloonToolState& toolState() {
    return interactState().balloons;
}

// Null without a sketch or while it has no balloons. Callers fetch it again for each message,
// because the list record lasts only as long as a balloon does.
BalloonList* balloonList() {
    Sketch* sketch = currentSketch();
    return sketch != nullptr ? sketch->balloons : nullptr;
}

bool hasShownObject(const Sketch* sketch) {
    for (const GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->hidden == kShown) {
            return true;
        }
    }
    return false;
}

// A stored value outside Parents to Both falls back to Parents, so 3 (Help) never reaches an
// object's balloon from here.
int describeModeOfPreference() {
    const std::int32_t mode = globalPreferences().balloonsDescribe;
    return mode >= describe_mode::Parents && mode <= describe_mode::Both ? mode
                                                                         : describe_mode::Parents;
}

// Sets the sketch's hover when the balloon, link or state changed.
void updateHover(InfoBalloon* balloon, LiveRegion* link, int state) {
    BalloonList* list = balloonList();
    InfoBalloon* hovered = list != nullptr ? list->hovered : nullptr;
    // With no balloon, link and state do not matter: nothing hovered before and nothing now counts
    // as unchanged.
    const bool same = hovered == balloon &&
                      (balloon == nullptr || (balloon->hoverLink == link && balloon->hoverState == state));
    if (!same) {
        setBalloonHover(balloon, link, state);
    }
}

// Open balloons take precedence: the click then only fades them and is not counted. Otherwise the
// help offered depends on whether the sketch shows any object.
void emptyClick() {
    Sketch* sketch = currentSketch();
    BalloonToolState& tool = toolState();
    if (firstBalloon(sketch) != nullptr) {
        fadeAllBalloons();
    } else if (hasShownObject(sketch)) {
        // The count rises even when the help is turned off. Testing for equality shows the help on
        // the third click and not on the fourth or later ones.
        if (++tool.emptyClicks == kEmptyClicksForHelp && tool.emptyClickHelp) {
            showHelpBalloon(kEmptyClickHelpItem);
        }
    } else if (tool.emptySketchHelp) {
        // Cleared before showing, so this help appears at most once while the flag stays off.
        tool.emptySketchHelp = false;
        showHelpBalloon(kEmptySketchHelpItem);
    }
}

// Opens the object's balloon in the preferred mode. With shift, the balloons already open are not
// faded first.
void pressObject(GObj* obj, Point16 point, bool shift) {
    if (!shift) {
        fadeAllBalloons();
    }
    Point16 anchor = point;
    // A point's balloon is anchored at the point itself rather than where the press landed: a
    // location of (10.4, 20.6) gives (10, 21).
    if (obj->kind == kind::Point) {
        const DPoint at = gobjKindData<PointData>(obj)->location;
        anchor = {clampToSketchCoordinate(std::round(at.x)),
                  clampToSketchCoordinate(std::round(at.y))};
    }
    describeObjectInBalloon(obj, describeModeOfPreference(), {&anchor, 1}, nullptr);
    // Someone who has pressed an object no longer gets the help for clicks on empty space.
    toolState().emptyClickHelp = false;
}

// The Hidden tag: keep the object shown (or not) and record the change.
void toggleHidden(InfoBalloon* balloon, LiveRegion* link) {
    auto* obj = const_cast<GObj*>(link->object);
    if (obj == nullptr) {
        return;
    }
    bool showing = false;
    // The balloon's own target is governed by keepShown, which decides whether freeing the balloon
    // restores the hidden state. For another object the choice goes into hoverObjectHidden, the
    // state noted for the hovered link's object.
    if (obj == balloon->target) {
        balloon->keepShown = !balloon->keepShown;
        showing = balloon->keepShown;
    } else {
        // A noted state other than kShown means this release turns the object to shown; kShown
        // turns it to kHiddenByUser.
        showing = balloon->hoverObjectHidden != kShown;
        balloon->hoverObjectHidden = showing ? kShown : kHiddenByUser;
    }
    if (link->custom != nullptr) {
        setGlyph(link->custom, showing ? 2 : 1);
    }
    recordHiddenUndo(obj, showing);
    invalidateBalloon(balloon);
}

void releaseOnLink(InfoBalloon* balloon, LiveRegion* link) {
    switch (link->type) {
        case kRegionOtherObject:
            // The linked balloon inherits this one's describe mode and is placed with this one's
            // frame as the area to avoid.
            openLinkedBalloon(const_cast<GObj*>(link->object), balloon->describeMode, balloon);
            break;
        case kRegionDescribedObject:
            fadeAllBalloons();
            if (const auto open = interactServices().openProperties; open && balloon->target) {
                open(balloon->target, kPropertiesObjectRow);
            }
            break;
        case kRegionHiddenTag:
            toggleHidden(balloon, link);
            break;
        default:
            break;
    }
}

void showShape(int shape) {
    setPointerShape(shape);
    showStatusHint(shape);
}

}  // namespace

// Balloons lie over the sketch, so objects are hit-tested only when no balloon holds the point. A
// non-null link therefore implies a non-null balloon in the cases below.
int informationTool(Point16 point, int message) {
    int shape = kToolShape;
    LiveRegion* link = nullptr;
    InfoBalloon* balloon = balloonAtPoint(point, &link);
    GObj* obj = balloon == nullptr ? hitTestSketch(point, nullptr, true, nullptr, nullptr)
                                   : nullptr;
    switch (message) {
        case info_message::Hover:
            if (link != nullptr) {
                shape = kLinkShape;
                updateHover(balloon, link, link_hover::Hovered);
                break;
            }
            updateHover(nullptr, nullptr, link_hover::None);
            shape = balloon != nullptr ? kBalloonShape : obj != nullptr ? kObjectShape : kToolShape;
            break;
        case info_message::Press:
        case info_message::ShiftPress: {
            const bool shift = message == info_message::ShiftPress;
            if (link != nullptr) {
                if (!shift) {
                    fadeAllBalloons();
                }
                // Must follow fadeAllBalloons, which would otherwise leave the pressed balloon
                // fading along with the rest.
                cancelBalloonFade(balloon);
                updateHover(balloon, link, link_hover::Pressed);
                shape = kLinkShape;
            } else if (balloon != nullptr) {
                updateHover(nullptr, nullptr, link_hover::None);
                bringBalloonToFront(balloon);
                shape = kBalloonShape;
            } else if (obj != nullptr) {
                updateHover(nullptr, nullptr, link_hover::None);
                shape = kObjectShape;
                pressObject(obj, point, shift);
            } else {
                updateHover(nullptr, nullptr, link_hover::None);
                emptyClick();
            }
            break;
        }
        case info_message::Move: {
            BalloonList* list = balloonList();
            // The pressed link stays recorded while the pointer wanders, so only the state
            // changes: PressedOff away from it, Pressed again on return. A link that was not
            // pressed first is ignored.
            if (InfoBalloon* hovered = list != nullptr ? list->hovered : nullptr) {
                const bool on = hovered == balloon && hovered->hoverLink == link;
                updateHover(hovered, hovered->hoverLink,
                            on ? link_hover::Pressed : link_hover::PressedOff);
            }
            shape = kLinkShape;
            break;
        }
        case info_message::Release: {
            BalloonList* list = balloonList();
            InfoBalloon* hovered = list != nullptr ? list->hovered : nullptr;
            if (hovered != nullptr && hovered->hoverState == link_hover::Pressed) {
                LiveRegion* pressed = hovered->hoverLink;
                // The state goes back to Hovered before the link acts, since the action may close
                // or free balloons.
                updateHover(hovered, pressed, link_hover::Hovered);
                releaseOnLink(hovered, pressed);
                shape = kLinkShape;
            } else {
                updateHover(nullptr, nullptr, link_hover::None);
            }
            break;
        }
        default:
            break;
    }
    return shape;
}

// Collects up to five anchors on the object, clears away balloons that hide it, then opens the new
// one. Returns null without an object or a sketch.
InfoBalloon* openLinkedBalloon(GObj* obj, int describeMode, const InfoBalloon* from) {
    Sketch* sketch = currentSketch();
    if (obj == nullptr || sketch == nullptr) {
        return nullptr;
    }
    // Copied because describeObjectInBalloon frees the object's other balloons, and `from` may be
    // one of them.
    const Rect16 avoid = from != nullptr ? from->frame : Rect16{};
    const Rect16 box = pixelsOfBox(obj->screenBox);
    const Rect16& visible = sketch->window;
    Point16 anchors[kMaxBalloonAnchors];
    int count = 0;
    // When this fails, count stays 0 and the empty span makes the balloon open unanchored. The
    // same happens for a kind without a labelAnchor, though covering balloons are still closed
    // then.
    if (obj->defined && overlapArea(box, visible) > 0) {
        if (const auto anchor = kindClass(obj->kind).labelAnchor) {
            for (int placement = 0; placement < kMaxBalloonAnchors; ++placement) {
                anchor(obj, placement, anchors[count]);
                ++count;
            }
        }
        // Balloons that hide most of the object make way.
        const std::int64_t boxArea = rectArea(box);
        for (InfoBalloon* b = firstBalloon(sketch); b != nullptr;) {
            // Read before closing, so that the walk does not depend on b staying in the list.
            InfoBalloon* next = b->next;
            // True above 80 % coverage: of a 100-pixel box, 80 covered pixels leave the balloon
            // open and 81 close it. `from` is spared.
            if (b != from && 5 * overlapArea(b->frame, box) > 4 * boxArea) {
                closeBalloon(b);
            }
            b = next;
        }
    }
    return describeObjectInBalloon(obj, describeMode, {anchors, static_cast<std::size_t>(count)},
                                   from != nullptr ? &avoid : nullptr);
}

int largerBalloonTextSize(int size) {
    if (size > kLargestTextSize - 1) {
        return size;
    }
    // Size 12 gives 14.4, so 14; size 61 gives 73.2, rounded to 73 and capped at 72. Sizes of 72
    // and more have already returned unchanged.
    return std::min(static_cast<int>(std::lround(size * kTextSizeStep)), kLargestTextSize);
}

int smallerBalloonTextSize(int size) {
    if (size < kSmallestTextSize + 1) {
        return size;
    }
    // Size 12 gives 10; size 10 gives 8.33, rounded to 8 and raised to 9. Sizes of 9 and less have
    // already returned unchanged.
    return std::max(static_cast<int>(std::lround(size / kTextSizeStep)), kSmallestTextSize);
}

// The balloon must still be in the list on entry. It may be gone afterwards, so callers should not
// use it again.
void runBalloonMenuItem(InfoBalloon* balloon, int item) {
    switch (item) {
        case balloon_menu::Properties:
            fadeAllBalloons();
            if (const auto open = interactServices().openProperties; open && balloon->target) {
                open(balloon->target, kPropertiesObjectRow);
            }
            break;
        case balloon_menu::DescribeParents:
        case balloon_menu::DescribeChildren:
        case balloon_menu::DescribeBoth: {
            // Items 2, 3 and 4 become modes 0, 1 and 2, which relies on both sets of constants
            // keeping the same order.
            const int mode = item - balloon_menu::DescribeParents;
            if (mode != balloon->describeMode && balloon->target != nullptr) {
                // Local copies, because opening the object in the new mode frees this balloon. An
                // unanchored balloon passes an empty span, so its successor is unanchored too.
                const Point16 anchor = balloon->anchor;
                const bool anchored = balloon->anchored;
                describeObjectInBalloon(balloon->target, mode,
                                        {&anchor, anchored ? std::size_t{1} : std::size_t{0}},
                                        nullptr);
            }
            break;
        }
        case balloon_menu::LargerText:
        case balloon_menu::SmallerText: {
            const int size = balloon->textStyle.size;
            const int next = item == balloon_menu::LargerText ? largerBalloonTextSize(size)
                                                               : smallerBalloonTextSize(size);
            // At either size limit the step returns the same size and nothing is changed.
            // Otherwise the new size is also stored in the tool state, beyond this one balloon.
            if (next != size) {
                toolState().textSize = static_cast<std::int16_t>(next);
                startBalloonTextSize(balloon, static_cast<std::int16_t>(next));
            }
            break;
        }
        case balloon_menu::Close:
            closeBalloon(balloon);
            break;
        default:
            break;
    }
}

// With show false it only answers whether a menu applies at the point, without side effects on the
// balloon. Help and closing balloons have modes above Both and get no menu.
bool balloonPopupMenu(Point16 point, bool show) {
    InfoBalloon* balloon = balloonAtPoint(point, nullptr);
    if (balloon == nullptr || balloon->describeMode > describe_mode::Both) {
        return false;
    }
    if (!show) {
        return true;
    }
    // Stops a running fade, so that the balloon does not vanish under its own menu.
    cancelBalloonFade(balloon);
    const auto track = interactServices().trackPopupMenu;
    if (track == nullptr) {
        // The balloon still counts as having taken the press, even with no menu service installed.
        return true;
    }
    PopupMenuItem items[balloon_menu::ItemCount];
    const int size = balloon->textStyle.size;
    for (int i = 0; i < balloon_menu::ItemCount; ++i) {
        // Negative entries are the separators, which keep their default text.
        if (kMenuStrings[i] >= 0) {
            items[i].text = groupStringView(kBalloonTextGroup, kMenuStrings[i]);
        }
        // Mode 1 (Children) checks item 3.
        items[i].checked = i == balloon_menu::DescribeParents + balloon->describeMode;
    }
    // A size command is disabled when its step would change nothing, such as Larger at 72 or
    // Smaller at 9.
    items[balloon_menu::LargerText].enabled = largerBalloonTextSize(size) != size;
    items[balloon_menu::SmallerText].enabled = smallerBalloonTextSize(size) != size;
    const int chosen = track(items, balloon_menu::ItemCount, point);
    // The menu ran its own event loop: the balloon may be gone.
    for (InfoBalloon* b = firstBalloon(currentSketch()); b != nullptr; b = b->next) {
        // Until a match is found the old pointer is only compared, not followed. The current
        // sketch is read anew as well, as it may have changed during the menu.
        if (b == balloon) {
            runBalloonMenuItem(balloon, chosen);
            break;
        }
    }
    return true;
}

// Fills in the service tables through which other code reaches the balloons. Until it has run,
// these entries do not lead here.
void installInformationTool() {
    InteractServices& services = interactServices();
    services.informationHover = [](int, Point16 point) {
        showShape(informationTool(point, info_message::Hover));
    };
    services.informationPress = [](int flags, Point16 point) {
        // The Extend flag selects the shift variant, which leaves other balloons open.
        const int message =
            (flags & pointer_flag::Extend) != 0 ? info_message::ShiftPress : info_message::Press;
        showShape(informationTool(point, message));
    };
    services.informationMove = [](int, Point16 point) {
        showShape(informationTool(point, info_message::Move));
    };
    services.informationRelease = [](int, Point16 point, bool released) {
        if (released) {
            showShape(informationTool(point, info_message::Release));
        } else {
            // A press that ended without a proper release clears the hover and does not run the
            // link's action.
            setBalloonHover(nullptr, nullptr, link_hover::None);
        }
    };
    services.balloonAt = [](Point16 point) { return balloonAtPoint(point, nullptr) != nullptr; };
    services.balloonMenu = [](Point16 point) { balloonPopupMenu(point, true); };
    ModelServices& model = modelServices();
    model.stepBalloonFade = tickBalloonFade;
    model.closeAllBalloons = closeAllBalloons;
}

}  // namespace trellion
