/*
 * Carries out what a button does when pressed and keeps track of whether it is still running. A
 * press is dispatched by button type; for several types a press on a running button stops it.
 * Running is a count of holds: the button is running while the count is above zero, and the last
 * release passes on to the presentation that pressed it. Presentations press their member buttons
 * through the same entry point, either all at once or one after another, and advance or finish as
 * members release them. Hide/Show buttons also have their type and label kept in step with their
 * targets here.
 */
#include "actions/buttons/button_press.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "actions/buttons/button_address.h"
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/buttons/button_services.h"
#include "actions/buttons/button_timers.h"
#include "actions/entries/entry_targets.h"
#include "actions/motions/motion_list.h"
#include "actions/motions/motion_starts.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "core/text/string_groups.h"
#include "core/text/text_utilities.h"
#include "document/open_document/document_record.h"
#include "document/open_document/page_switching.h"
#include "mathtext/labels/auto_labels.h"
#include "mathtext/labels/object_labels.h"
#include "model/creation/undo_records.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/objects/hidden_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

constexpr int kBackItem = 17;
// The words come in pairs, the Hide word first and the Show word right after it: 18 and 19, then
// 20 and 21, up to 26 and 27.
constexpr int kFirstModeWordItem = 18;
constexpr int kLastModeWordItem = 27;
constexpr int kScrollSteps = 8;
// The pointer's hint over a running button, "Press to stop this action".
constexpr int kStopActionHint = 47;

// A run is over: a hint that offered to stop it no longer holds (the pointer
// resting on a button still running gets it back at the next hover).
void runEnded(GObj* button) {
    invalidateGObj(button);
    clearStatusHint(kStopActionHint);
}
constexpr int kBlinkFadeOut = 0;
constexpr int kBlinkFadeIn = 3;
constexpr std::int32_t kScreenLimit = 30000;
// Bound on the ticks an instant Move of a presentation is driven through.
constexpr int kInstantMoveTicks = 1000;

// Copies the pointers, so a caller that presses members or starts motions goes through a fixed set
// and not the live list.
std::vector<GObj*> parentsOf(const GObj* button) {
    std::vector<GObj*> out;
    for (GObj* parent : listPointers<GObj>(button->parents)) {
        out.push_back(parent);
    }
    return out;
}

int memberCount(const GObj* presentation) {
    int count = 0;
    listCount(presentation->parents, &count);
    return count;
}

bool isSequential(const ButtonKindData& data) {
    return (data.buttonFlags & kPresentSequentially) != 0;
}

// False without a presenter, so a button pressed directly keeps its fade.
bool isSimultaneousPresenter(const GObj* presenter) {
    return presenter != nullptr && !isSequential(buttonData(presenter));
}

// One undo step of kind Hide or Show holding the targets that changed.
void recordHideShow(bool show, std::vector<GObj*>& changed) {
    const std::uint32_t type = show ? undo_type::Shown : undo_type::Hidden;
    const int count = static_cast<int>(changed.size());
    const ObjectListPart part{type, changed.data(), count};
    pushObjectListRecord({static_cast<std::int32_t>(type), commonGenusCode(changed.data(), count)}, &part, 1);
}

void setHidden(const std::vector<GObj*>& targets, bool show) {
    for (GObj* target : targets) {
        setGObjHidden(target, show ? kShown : kHiddenByUser, false);
    }
}

VqdErrTag pressHideShow(GObj* button, GObj* presenter) {
    const ButtonKindData& data = buttonData(button);
    const bool show = data.buttonType == button_type::Show;
    const bool fade = (data.buttonFlags & kButtonFade) != 0 && !isSimultaneousPresenter(presenter);
    std::vector<GObj*> changing;
    for (GObj* target : listPointers<GObj>(button->parents)) {
        // Only targets that would really change are taken. Show picks those hidden by the user and
        // leaves a target hidden for another reason alone; Hide picks those fully shown.
        if (show ? target->hidden == kHiddenByUser : target->hidden == kShown) {
            changing.push_back(target);
        }
    }
    const int count = static_cast<int>(changing.size());
    if (fade) {
        deselectAll();
    }
    // Without a fade or without an installed blink service this is null, and the targets change at
    // once in the second branch.
    const auto blink = fade ? buttonServices().blinkObjects : nullptr;
    if (count > 0 && blink != nullptr && !show) {
        // The targets fade out while still shown; the hide and its undo step
        // come when the blink ends. A blink ended early by a second press of
        // the same button leaves nothing for this one to hide twice.
        blink(changing.data(), count, kBlinkFadeOut, presenter != nullptr, [changing] {
            // The callback may run after the press has returned, so it works on its own copy of
            // the list and checks each target's state again.
            std::vector<GObj*> still;
            for (GObj* target : changing) {
                if (target->hidden == kShown) {
                    still.push_back(target);
                }
            }
            if (!still.empty()) {
                setHidden(still, false);
                recordHideShow(false, still);
            }
        });
    } else if (count > 0) {
        // A Show reveals its targets before the blink, so there is something to fade in, and its
        // undo step is recorded now without waiting for the blink to end.
        setHidden(changing, show);
        if (blink != nullptr) {
            blink(changing.data(), count, kBlinkFadeIn, presenter != nullptr, {});
        }
        recordHideShow(show, changing);
    }
    deselectAll();
    if (show && (data.buttonFlags & kButtonSelectShown) != 0) {
        // Goes over all parents, not only those just changed, so targets that were already visible
        // get selected too.
        for (GObj* target : listPointers<GObj>(button->parents)) {
            if (target->defined) {
                selectGObj(target);
            }
        }
    }
    return kResultSuccess;
}

VqdErrTag pressAnimate(GObj* button) {
    // A second press while the motions run is the stop command.
    if (buttonActionRunning(button)) {
        stopMotionsOfButton(button);
        return kResultSuccess;
    }
    syncAnimationUnitFlags(button);
    const std::vector<GObj*> targets = parentsOf(button);
    const std::vector<MotionRec*> motions = newMotionsForTargets(targets);
    if (motions.empty()) {
        return kResultOutOfMemory;
    }
    // The button's stored entries are laid on the new motions before any of them starts.
    applyAnimationEntries(motions, button->parents, button->constructionData);
    VqdErrTag result = kResultSuccess;
    bool fresh = false;
    for (MotionRec* motion : motions) {
        // A refused motion does not hold back the rest; the last nonzero code is the one kept.
        if (const int started = startMotion(button, motion, &fresh); started != 0) {
            result = started;
        }
    }
    // If at least one motion is new, the press gets an undo step, and a missing path among the
    // others is no longer reported. Other codes still are.
    if (fresh) {
        recordMotionUndo(targets, kAnimateUndoAction);
        if (result == kResultPathMissing) {
            result = kResultSuccess;
        }
    }
    return result;
}

VqdErrTag pressMove(GObj* button) {
    if (buttonActionRunning(button)) {
        stopMotionsOfButton(button);
        return kResultSuccess;
    }
    const ButtonKindData& data = buttonData(button);
    // For a Move button the flags field is the speed index, not a set of bits: 0, 1 and 2 give 1,
    // 3 and 5 times the base speed, anything higher is instant. The press-place bit sits in the
    // parameter field and turns following off.
    return startMoveButtonMotions(button, data.buttonFlags,
                                  (data.buttonParam & kMoveToPressPlace) == 0);
}

std::int32_t clampScreen(double v) {
    // Written as a negated comparison so that NaN is caught too and becomes -30000. The result
    // stays within -30000 to 30000, so 45000 gives 30000.
    if (!(v > -kScreenLimit)) {
        return -kScreenLimit;
    }
    return static_cast<std::int32_t>(std::lround(std::min<double>(v, kScreenLimit)));
}

VqdErrTag pressScroll(GObj* button) {
    GObj* point = listPointer<GObj>(button->parents, 0);
    Sketch* sketch = currentSketch();
    if (point == nullptr || sketch == nullptr || !point->defined || point->kind != kind::Point) {
        return kResultSuccess;
    }
    const DPoint at = pointData(point).location;
    std::int32_t goalX = clampScreen(at.x);
    std::int32_t goalY = clampScreen(at.y);
    // Nonzero flags put the point in the middle of the window and not at its top left corner. With
    // a window 800 by 600 and a point at (1000, 700), the goal is (600, 400). The rectangle is
    // synchronised first because its size enters the sum.
    if (buttonData(button).buttonFlags != 0) {
        if (const auto sync = documentShellServices().syncVisibleRectFromMainView) {
            sync(sketch);
        }
        goalX -= (sketch->window.right - sketch->window.left) / 2;
        goalY -= (sketch->window.bottom - sketch->window.top) / 2;
    }
    // Taken before the loop, which overwrites the window at each step.
    const std::int32_t fromX = sketch->window.left;
    const std::int32_t fromY = sketch->window.top;
    // Moves in eight even steps. From 0 to 80 the origins are 10, 20 and so on to 80; at the last
    // step the start has weight 0, so the goal is hit exactly in spite of integer division.
    for (int k = 1; k <= kScrollSteps && point->defined; ++k) {
        const Point16 origin{
            static_cast<std::int16_t>(((kScrollSteps - k) * fromX + k * goalX) / kScrollSteps),
            static_cast<std::int16_t>(((kScrollSteps - k) * fromY + k * goalY) / kScrollSteps)};
        const std::int32_t width = sketch->window.right - sketch->window.left;
        const std::int32_t height = sketch->window.bottom - sketch->window.top;
        sketch->window = Rect16{origin.x, origin.y, static_cast<std::int16_t>(origin.x + width),
                                static_cast<std::int16_t>(origin.y + height)};
        if (const auto scroll = buttonServices().scrollMainView) {
            scroll(sketch, origin);
        }
    }
    return kResultSuccess;
}

VqdErrTag pressLinkToPage(GObj* button, GObj* presenter) {
    // Inside a presentation a page link is accepted only as the last member of a sequence.
    if (presenter != nullptr && !isLastOfSequence(presenter, button)) {
        return kResultLinkNotLast;
    }
    const ButtonKindData& data = buttonData(button);
    DocumentRecord* document = currentDocument();
    int index = -1;
    const Sketch* page = document != nullptr
                             ? findPageById(document, static_cast<std::uint16_t>(data.buttonState), &index)
                             : nullptr;
    // A button without a valid page still works if its label equals the group's back item: it then
    // goes back a page. Any other label reports a broken link.
    if (page == nullptr) {
        if (getObjectLabel(button, label_origin::SequenceWanted) ==
            groupStringView(kButtonLabelGroup, kBackItem)) {
            goBackPage();
            return kResultSuccess;
        }
        return kResultBrokenLink;
    }
    const VqdErrTag result = requestGoToPage(index, data.buttonParam);
    // A switch that is only pending counts as done for the press.
    return result == kResultSwitchPending ? kResultSuccess : result;
}

VqdErrTag pressLinkToAddress(GObj* button, GObj* presenter) {
    // Refused within a presentation before the address is even looked at.
    if (presenter != nullptr) {
        return kResultAddressPresented;
    }
    const char16_t* address = buttonData(button).linkAddress;
    const auto open = buttonServices().openAddress;
    // The service decides what an address may open (documents in the
    // program, web and mail links on the desktop) and refuses the rest.
    if (address == nullptr || *address == 0 || open == nullptr) {
        return kErrLinkRefused;
    }
    return open(address);
}

// A running instant Move of a presentation reaches its end before the next
// member starts.
void driveToEnd(GObj* member) {
    Sketch* sketch = currentSketch();
    const ButtonKindData& data = buttonData(member);
    if (data.buttonType != button_type::Move || data.buttonFlags != kMoveInstant ||
        sketch == nullptr || modelServices().runMotionTick == nullptr) {
        return;
    }
    // Ticks are run right here, with no waiting for the timer, until the move lets go of the
    // button. The bound keeps a move that does not end from holding up the program.
    for (int i = 0; i < kInstantMoveTicks && buttonActionRunning(member); ++i) {
        modelServices().runMotionTick(sketch);
    }
}

// Does the preparations chosen by the flags, then starts the members. The order matters: stopping
// motions after the members were pressed would stop the ones they had just started.
VqdErrTag pressPresentation(GObj* presentation) {
    ButtonKindData& data = buttonData(presentation);
    if (buttonActionRunning(presentation)) {
        stopPresentation(presentation);
        return kResultSuccess;
    }
    if ((data.buttonFlags & kPresentDeselectFirst) != 0) {
        deselectAll();
    }
    if ((data.buttonFlags & kPresentStopMotions) != 0) {
        stopMotions(0);
    }
    if ((data.buttonFlags & kPresentEraseTraces) != 0 && currentSketch() != nullptr) {
        eraseSketchTraces(currentSketch());
    }
    if (isSequential(data)) {
        // For a sequence this field is the index of the next member to press.
        data.buttonState = 0;
        continuePresentation(presentation);
        return kResultSuccess;
    }
    for (GObj* member : parentsOf(presentation)) {
        if (!isButton(member)) {
            continue;
        }
        // A member that is already running is pressed twice. For types where a press stops a
        // running button, the first press ends the old run and the second starts a new one under
        // this presentation.
        if (buttonActionRunning(member)) {
            pressButton(member, presentation);
        }
        pressButton(member, presentation);
        driveToEnd(member);
    }
    // The timer is needed only if some member is still running; otherwise the presentation is
    // already over.
    if (buttonActionRunning(presentation) && presentationStopAfter(data) == kStopAfterTime) {
        scheduleButton(presentation, data.buttonParam);
    }
    return kResultSuccess;
}

}  // namespace

bool buttonActionRunning(const GObj* button) {
    return isButton(button) && buttonData(button).runCount > 0;
}

// Each hold must be matched by one release. Only the step from 0 to 1 redraws the button, since
// that is when it begins to show as running.
void holdButton(GObj* button) {
    if (++buttonData(button).runCount == 1) {
        invalidateGObj(button);
    }
}

// Takes back one hold and, for a presentation, decides what follows when a member has ended. A
// sequence keeps one hold of its own, so a count of 1 means no member is running; a simultaneous
// presentation has only the holds of its members. Releasing a button that is not held does
// nothing, so the count cannot go below zero.
void releaseButton(GObj* button) {
    ButtonKindData& data = buttonData(button);
    if (data.runCount <= 0) {
        return;
    }
    if (--data.runCount == 0) {
        runEnded(button);
        if (GObj* presenter = data.presenter; presenter != nullptr) {
            // Cleared before the release, so this run releases its presenter just once.
            data.presenter = nullptr;
            releaseButton(presenter);
        }
    }
    if (data.buttonType != button_type::Presentation) {
        return;
    }
    if (isSequential(data)) {
        // Members are left. With three members and the second just ended, the index is 2, so the
        // next press is scheduled after the delay, provided the sequence still has its own hold.
        if (data.buttonState < memberCount(button)) {
            if (data.runCount > 0) {
                scheduleButton(button, data.buttonParam);
            }
            return;
        }
        unscheduleButton(button);
        // All members have been pressed and just the sequence's own hold remains, so the run ends
        // here and a presenter above it is told.
        if (data.runCount == 1) {
            data.runCount = 0;
            runEnded(button);
            if (GObj* presenter = data.presenter; presenter != nullptr) {
                data.presenter = nullptr;
                releaseButton(presenter);
            }
        }
        return;
    }
    // The first member to end takes the others with it.
    if (presentationStopAfter(data) == kStopAfterFirst) {
        stopPresentation(button);
    } else if (data.runCount == 0) {
        unscheduleButton(button);
    }
}

// Presses members from the stored index on until one keeps running, a delay is due, or none are
// left. With a Hide, an Animate and a Hide and no delay, the first Hide leaves the count at 1, the
// Animate raises it to 2 and the function returns; the Animate's release then schedules the rest.
void continuePresentation(GObj* presentation) {
    ButtonKindData& data = buttonData(presentation);
    if (data.runCount == 0) {
        // The sequence's own hold, which keeps it running between members.
        holdButton(presentation);
    }
    const int count = memberCount(presentation);
    while (data.buttonState >= 0 && data.buttonState < count) {
        GObj* member = listPointer<GObj>(presentation->parents, static_cast<int>(data.buttonState));
        // Advanced before the press so that it names the next member; releaseButton compares it
        // with the member count to see whether any remain.
        ++data.buttonState;
        if (isButton(member)) {
            pressButton(member, presentation);
        }
        // More than the sequence's own hold means a member is running, and its release will carry
        // the sequence on.
        if (data.runCount > 1) {
            return;
        }
        // There is no delay after the last member.
        if (data.buttonParam > 0 && data.buttonState < count) {
            scheduleButton(presentation, data.buttonParam);
            return;
        }
    }
    if (data.runCount == 1) {
        stopPresentation(presentation);
    }
}

void stopPresentation(GObj* presentation) {
    ButtonKindData& data = buttonData(presentation);
    const bool sequential = isSequential(data);
    const std::uint16_t savedFlags = data.buttonFlags;
    if (!sequential && presentationStopAfter(data) == kStopAfterFirst) {
        // Stopping members below makes them release this presentation, and with the
        // stop-after-first setting releaseButton would call back into this function for each of
        // them. The setting is taken out for the loop and restored after it.
        data.buttonFlags = static_cast<std::uint16_t>(data.buttonFlags & ~kPresentStopAfterMask);
    }
    if (sequential) {
        // Set to the end, so a release during the loop finds no members left and does not schedule
        // the next one.
        data.buttonState = memberCount(presentation);
    }
    for (GObj* member : parentsOf(presentation)) {
        // Only members started by this presentation are pressed to stop; one the user started
        // separately goes on running.
        if (isButton(member) && buttonData(member).presenter == presentation) {
            pressButton(member, nullptr);
        }
    }
    data.buttonFlags = savedFlags;
    // No member's release has ended the run, so the sequence's own hold is given back here.
    if (sequential && data.runCount == 1) {
        releaseButton(presentation);
        data.buttonState = 0;
    }
    if (isButtonScheduled(presentation)) {
        unscheduleButton(presentation);
    }
}

// Compares with the last parent only. A simultaneous presentation and an empty one answer false.
bool isLastOfSequence(const GObj* presentation, const GObj* button) {
    if (!isButton(presentation) || !isSequential(buttonData(presentation))) {
        return false;
    }
    const int count = memberCount(presentation);
    return count > 0 && listPointer<GObj>(presentation->parents, count - 1) == button;
}

void stopButtonAction(GObj* button) {
    ButtonKindData& data = buttonData(button);
    if (data.buttonType == button_type::Presentation) {
        if (isSequential(data) && isButtonScheduled(button)) {
            unscheduleButton(button);
        }
        for (GObj* member : listPointers<GObj>(button->parents)) {
            // Members are detached, not stopped: with no presenter set, their later end does not
            // release this button.
            if (isButton(member) && buttonData(member).presenter == button) {
                buttonData(member).presenter = nullptr;
            }
        }
    }
    if (soundPlayerOf(button) != nullptr) {
        stopSoundButton(button);
    }
    data.runCount = 0;
}

void setHideShowButtonMode(GObj* button, std::int32_t type) {
    ButtonKindData& data = buttonData(button);
    data.buttonType = type;
    // A label that was not typed is simply made anew for the new type. A typed one keeps its
    // wording except for the opening word, handled below.
    if (button->label.originLevel < label_origin::Typed) {
        button->label.originLevel = label_origin::FromSequence20;
        refreshObjectLabel(button, label_origin::Sequence, {}, true, false);
        return;
    }
    const std::u16string label(getObjectLabel(button, label_origin::Numbered));
    const int newSide = type == button_type::Hide ? 0 : 1;
    // Looks for the word of the other mode at the start of the label and swaps in its partner. If
    // items 18 and 19 read "Hide" and "Show", turning "Hide circle" to Show gives "Show circle".
    // The first match wins, and a label that starts with none of the words stays as it is.
    for (int item = kFirstModeWordItem; item + 1 <= kLastModeWordItem; item += 2) {
        const std::u16string_view opposite = groupStringView(kButtonLabelGroup, item + 1 - newSide);
        if (opposite.empty() || label.compare(0, opposite.size(), opposite) != 0) {
            continue;
        }
        const std::u16string_view word = groupStringView(kButtonLabelGroup, item + newSide);
        // Has to come before the text changes, while the area of the old label is still known.
        invalidateLabelRect(button);
        setUserLabel(button, std::u16string(word) + label.substr(opposite.size()), true);
        return;
    }
}

// One shown target is enough to make the button a Hide button; it becomes Show when none is shown.
// Nothing is relabelled when the type already fits.
void syncHideShowButtonMode(GObj* button) {
    bool anyShown = false;
    for (GObj* target : listPointers<GObj>(button->parents)) {
        anyShown = anyShown || target->hidden == kShown;
    }
    const std::int32_t type = anyShown ? button_type::Hide : button_type::Show;
    if (buttonData(button).buttonType != type) {
        setHideShowButtonMode(button, type);
    }
}

// Looks at the object's children for buttons of the Hide/Show types, and touches only those with
// the toggle flag.
void updateHideShowButtons(GObj* obj) {
    for (GObj* child : listPointers<GObj>(obj->children)) {
        if (!isButton(child)) {
            continue;
        }
        const ButtonKindData& data = buttonData(child);
        if ((data.buttonType == button_type::Hide || data.buttonType == button_type::Show) &&
            (data.buttonFlags & kButtonToggle) != 0) {
            syncHideShowButtonMode(child);
        }
    }
}

// The entry for every press, by the user with no presenter or by a presentation that passes
// itself. What is not a button counts as a success. Pressing a running member with a null
// presenter is also how stopPresentation ends it.
VqdErrTag pressButton(GObj* button, GObj* presenter) {
    if (!isButton(button)) {
        return kResultSuccess;
    }
    VqdErrTag result = kResultSuccess;
    switch (buttonData(button).buttonType) {
        case button_type::Hide:
        case button_type::Show:
            result = pressHideShow(button, presenter);
            break;
        case button_type::Animate:
            result = pressAnimate(button);
            break;
        case button_type::Move:
            result = pressMove(button);
            break;
        case button_type::Scroll:
            result = pressScroll(button);
            break;
        case button_type::LinkToPage:
            result = pressLinkToPage(button, presenter);
            break;
        case button_type::LinkToAddress:
            result = pressLinkToAddress(button, presenter);
            break;
        case button_type::Presentation:
            result = pressPresentation(button);
            break;
        case button_type::Sound:
        case button_type::SoundOfTwo:
            result = pressSoundButton(button);
            break;
        default:
            break;
    }
    // Linked only after the press, when it is known whether the button keeps running; one that
    // finished at once never holds the presentation. The test for an empty presenter keeps it to
    // one hold for each member's run, matching the single release in releaseButton.
    if (presenter != nullptr && buttonActionRunning(button) && buttonData(button).presenter == nullptr) {
        buttonData(button).presenter = presenter;
        holdButton(presenter);
    }
    return result;
}

}  // namespace trellion
