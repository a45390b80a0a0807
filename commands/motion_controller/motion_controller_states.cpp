/*
 * Works out which motion controls are enabled, pressed or disabled, and the texts that go with the
 * target. A refresh builds a complete new set of states from the census, compares it with the
 * stored set and reports the entries that differ through the update service. The speed and target
 * entries can also be reported while their state stays the same, because their texts may have
 * changed. The target label is derived from the stored target state, so the states have to be
 * computed before it is asked for.
 */
#include "commands/motion_controller/motion_controller_states.h"

#include "actions/motions/motion_controller.h"
#include "commands/commands_state.h"
#include "commands/motion_controller/motion_speed_text.h"
#include "commands/state_programs/selection_census.h"
#include "core/text/string_groups.h"
#include "mathtext/labels/label_reading.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/object_text/object_names.h"
#include "model/objects/queries/gobj_relations.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// The kind and the label, as the Animate dialog names the object: an
// object without a label of its own gets the one it would be shown with
// (the next letter of its sequence), never its number.
std::u16string targetName(const GObj* obj) {
    refreshLabelToLevel(obj, label_origin::Derived);
    return kindAndLabelText(obj, kNounTitle);
}

// Without an update service the new state is still stored; only the notice is dropped.
void updateControl(int entry) {
    if (const auto update = commandServices().updateMotionControllerEntry) {
        update(entry);
    }
}

// Sets an entry at once and tells the bar, whether or not it changed.
void applyNow(MotionControllerStates& states, int entry, std::uint8_t value) {
    // Stored before the update call, so that an update reading the states or the target label sees
    // the new value.
    states.state[entry] = value;
    updateControl(entry);
}

}  // namespace

MotionControllerStates& motionControllerStates() {
    return commandsState().motionController;
}

void computeMotionControllerStates(const SelectionCensus& census) {
    using namespace motion_control;
    using namespace census_flag;
    MotionControllerStates& states = motionControllerStates();
    std::array<std::uint8_t, Count> next;
    // Everything starts disabled, so the branches below name only the controls they turn on.
    next.fill(kControlDisabled);
    const bool selected = census.count >= 1;
    if (census.flag(NoSketch)) {
        // Nothing more: every control stays disabled.
    } else if (census.flag(MotionsRunning)) {
        // With nothing selected the controls act on all motions, which the pressed Target stands
        // for. A selection without a marked motion can at most be animated.
        if (census.flag(SomeMotionMarked) || !selected) {
            next[Stop] = kControlEnabled;
            next[Speed] = kControlEnabled;
            next[Animate] = census.flag(AllMotionMarked) ? kControlDisabled : kControlEnabled;
            next[Target] = selected ? kControlEnabled : kControlPressed;
        } else if (census.flag(SomeAnimatable)) {
            next[Animate] = kControlEnabled;
            next[Target] = kControlEnabled;
        }
        if (census.flag(MotionsPaused)) {
            next[Pause] = kControlPressed;
            // Pausing takes Speed away again, and Faster and Slower with it, since they copy it
            // below; Reverse stays disabled as well.
            next[Speed] = kControlDisabled;
        } else {
            next[Pause] = kControlEnabled;
            if (next[Speed] == kControlEnabled) {
                MotionSpeedValues speeds;
                if (!getMotionSpeedValues(selected, &speeds)) {
                    next[Speed] = kControlDisabled;
                } else {
                    // The text is rebuilt only when the pair of rates changes. It must be in place
                    // before applyNow, which is called directly because Speed may already be
                    // enabled and the closing loop would then see no difference.
                    if (speeds.lowest != states.shownLowest || speeds.highest != states.shownHighest) {
                        states.shownLowest = speeds.lowest;
                        states.shownHighest = speeds.highest;
                        states.speedText = formatMotionSpeedText(speeds.lowest, speeds.highest);
                        applyNow(states, Speed, kControlEnabled);
                    }
                    next[Reverse] = speeds.reversible ? kControlEnabled : kControlDisabled;
                }
            }
        }
    } else if (census.flag(SomeAnimatable)) {
        next[Animate] = kControlEnabled;
        next[Target] = kControlEnabled;
    }
    // The target's label follows the selection.
    if (next[Target] == kControlEnabled) {
        // Reported on every refresh while enabled, as another selection can change the label but
        // not the state. The state is stored here, so the closing loop does not report it twice.
        applyNow(states, Target, kControlEnabled);
    }
    // Copied only now, after the pause and the failed speed query have had their say on Speed.
    next[Faster] = next[Speed];
    next[Slower] = next[Speed];
    for (int entry = 0; entry < Count; ++entry) {
        if (next[entry] != states.state[entry]) {
            applyNow(states, entry, next[entry]);
        }
    }
}

MotionTargetLabel motionTargetLabel() {
    const std::uint8_t state = motionControllerStates().state[motion_control::Target];
    const auto text = [](int item) {
        return std::u16string(groupStringView(kMotionControllerTextGroup, item));
    };
    if (state == kControlPressed) {
        return {text(motion_text::AllMotions), text(motion_text::AllMotions)};
    }
    if (state != kControlEnabled) {
        return {text(motion_text::NoTarget), text(motion_text::NoTarget)};
    }
    const SelectionCensus& census = selectionCensus();
    const Sketch* sketch = currentSketch();
    // The stored state can be enabled while the census or sketch has nothing to name; the label is
    // then empty.
    if (census.count == 0 || sketch == nullptr) {
        return {};
    }
    MotionTargetLabel label;
    label.nounOnly = text(motion_text::TargetPrefix) +
                     kindNounText(census.commonGenus, census.count > 1, kNounTitle);
    label.text = label.nounOnly;
    const GObj* only = sketch->firstSelected;
    // The null and kUnlinked tests must precede isAnimatableGObj, which needs a real object. Two
    // selected objects, or one that cannot be animated, keep the noun alone.
    if (census.count == 1 && only != nullptr && only != kUnlinked && isAnimatableGObj(only)) {
        label.text = text(motion_text::TargetPrefix) + targetName(only);
    }
    return label;
}

std::u16string motionTargetItemText(const GObj* target) {
    constexpr std::size_t kMostUnits = 40;
    std::u16string text = targetName(target);
    if (text.size() > kMostUnits) {
        // Counts UTF-16 units: a text of 45 loses its last 5.
        text.resize(kMostUnits);
    }
    return text;
}

}  // namespace trellion
