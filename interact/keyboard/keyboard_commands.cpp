/*
 * Routes key presses to the front sketch, characters through onSketchChar and other keys through
 * onSketchSpecialKey. Both make that sketch current for the duration and answer 1 when the key was
 * used, or 0 when there is no front sketch or nothing took the key. An open text edit comes before
 * every command except Escape. Otherwise keys act on the selection, the pages or the tool palette,
 * often through InteractServices entries, which may be empty and so are tested before they are
 * called.
 */
#include "interact/keyboard/keyboard_commands.h"

#include "compute/parameters/parameters.h"
#include "compute/sampling/sample_runs/stopped_change.h"
#include "interact/interact_state.h"
#include "interact/keyboard/caption_stacking.h"
#include "interact/keyboard/nudge.h"
#include "interact/keyboard/tab_to_next.h"
#include "interact/pointer/pointer_tracking.h"
#include "interact/toolbox/current_tool.h"
#include "interact/toolbox/tool_palette.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

constexpr int kIterationDepthMode = 2;
// A table of 4 entries may drop to 3; a table of 3 keeps them and the key only beeps.
constexpr int kLeastEntriesToRemove = 4;

bool isParameter(const GObj* obj) {
    return genusIsA(obj->genus, genus::ScalarParameter) ||
           genusIsA(obj->genus, genus::DistanceParameter) ||
           genusIsA(obj->genus, genus::AngleParameter);
}

// "+" and "-" on the selection.
bool stepSelection(Sketch* sketch, bool up) {
    const InteractServices& services = interactServices();
    bool parameters = false;
    bool iterations = false;
    bool applied = false;
    for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked; obj = obj->nextSelected) {
        if (isParameter(obj)) {
            // Only noted here, because stepSelectedParameters after the loop handles the selection
            // in one call; calling it for each object would step the parameters several times.
            // Iteration depth is treated the same way.
            parameters = true;
        } else if (obj->kind == kind::Sampler) {
            if (services.scaleSamplerCount != nullptr && services.scaleSamplerCount(obj, up)) {
                recomputeDependents(obj);
                applied = true;
            }
        } else if (obj->kind == kind::IterateImage || obj->constraint == constraint::IteratedValuesTable) {
            iterations = true;
        } else if (obj->constraint == constraint::UserTabulation) {
            if (up && services.addTableEntry != nullptr) {
                services.addTableEntry(obj);
                applied = true;
            } else if (!up && services.tableEntryCount != nullptr && services.removeLastTableEntry != nullptr &&
                       services.tableEntryCount(obj) >= kLeastEntriesToRemove) {
                services.removeLastTableEntry(obj);
                applied = true;
            } else if (!up) {
                mfsEditBeep();
            }
        }
    }
    // An answer of 0 counts as success here, unlike the bool services around it.
    if (parameters && stepSelectedParameters(up ? 1 : 0) == 0) {
        applied = true;
    }
    if (iterations && services.changeIterationDepth != nullptr &&
        services.changeIterationDepth(0, up ? 1 : -1)) {
        applied = true;
    }
    return applied;
}

int handleChar(Sketch* sketch, char16_t character) {
    const InteractServices& services = interactServices();
    if (isTextEditActive()) {
        typeIntoTextEdit(&character, 1);
        return 1;
    }
    if (character == u'!') {
        return services.changeIterationDepth != nullptr && services.changeIterationDepth(kIterationDepthMode, 0) ? 1
                                                                                                                 : 0;
    }
    // With nothing selected, "+" and "-" go on to the button shortcuts; with a selection they stop
    // here, even when nothing could be stepped.
    if ((character == u'+' || character == u'-') && sketch->firstSelected != nullptr) {
        return stepSelection(sketch, character == u'+') ? 1 : 0;
    }
    return services.pressButtonsByShortcut != nullptr && services.pressButtonsByShortcut(character) ? 1 : 0;
}

GObj* onlySelected(const Sketch* sketch) {
    GObj* head = sketch->firstSelected;
    return head != nullptr && head != kUnlinked && head->nextSelected == nullptr ? head : nullptr;
}

// Once the pointer has settled, Shift+Enter ends with the pile, even when stackCaptions answers 0.
// Plain Enter tries the next parameter edit before it presses a button that is selected alone.
int enterKey(Sketch* sketch, bool shift) {
    if (shift && settlePointerForCommand()) {
        return stackCaptions();
    }
    if (startNextParameterEdit()) {
        return 1;
    }
    GObj* only = onlySelected(sketch);
    auto press = interactServices().pressButton;
    return only != nullptr && only->kind == kind::Button && press != nullptr && press(only) ? 1 : 0;
}

int pageKey(int which) {
    if (auto go = interactServices().goToPage) {
        go(which);
    }
    return 1;
}

int handleSpecialKey(Sketch* sketch, int code, bool shift) {
    const InteractServices& services = interactServices();
    // Escape is tested before the text edit, so it is not passed on as an edit key. A running
    // glide uses it up, and a second Escape is needed to reach escapeKey.
    if (code == key_code::Escape) {
        if (isStackingCaptions()) {
            finishStackingCaptions();
        } else if (services.escapeKey != nullptr) {
            services.escapeKey();
        }
        return 1;
    }
    if (isTextEditActive()) {
        textEditSpecialKey(code, shift ? kEditShiftModifier : 0);
        return 1;
    }
    switch (code) {
        case key_code::Left:
        case key_code::Right:
        case key_code::Up:
        case key_code::Down:
            // A nudge in progress claims further arrow presses, with or without Shift, so no
            // second nudge starts and the tool does not change during it.
            if (isNudging()) {
                return 1;
            }
            if (!settlePointerForCommand()) {
                return 0;
            }
            if (shift) {
                // Left and Right stay within the tool's group, Up and Down walk the main palette:
                // Shift+Left passes false and true, Shift+Down true and false.
                cyclePaletteTools(code == key_code::Right || code == key_code::Down,
                                  code == key_code::Left || code == key_code::Right);
                return 1;
            }
            return nudgeSelection(code);
        case key_code::Backspace:
        case key_code::Delete:
            return settlePointerForCommand() && services.deleteSelection != nullptr && services.deleteSelection() ? 1
                                                                                                                 : 0;
        case key_code::Enter: return enterKey(sketch, shift);
        case key_code::Tab: return tabToNextObject(shift);
        case key_code::Home: return pageKey(page_step::First);
        case key_code::End: return pageKey(page_step::Last);
        case key_code::PageUp: return pageKey(page_step::Previous);
        case key_code::PageDown: return pageKey(page_step::Next);
        default: return 0;
    }
}

// Entries are numbered from 1 and the count stops at the first number getPaletteEntry refuses, so
// it relies on there being no gaps.
int enabledEntryCount(int group) {
    int n = 0;
    PaletteEntryInfo info;
    while (getPaletteEntry(n + 1, group, &info)) {
        ++n;
    }
    return n;
}

// Carries a step of one past either end to the other: with a count of 6, 7 becomes 1 and 0 becomes
// 6.
int wrapped(int member, int count) {
    return member > count ? 1 : member < 1 ? count : member;
}

}  // namespace

int onSketchChar(char16_t character) {
    Sketch* front = frontSketch();
    if (front == nullptr) {
        return 0;
    }
    CurrentSketchScope scope(front);
    // Escape during the work the key starts takes its change back.
    const StoppedChangeWatch stopped(front);
    const int handled = handleChar(front, character);
    if (handled) {
        // Forgetting the last point keeps the next move at the same place from being passed over
        // as a repeat, since the key may have changed what lies there.
        pointerState().lastPoint = kNoPointerPoint;
    }
    return handled;
}

int onSketchSpecialKey(int code, bool shift) {
    Sketch* front = frontSketch();
    if (front == nullptr) {
        return 0;
    }
    CurrentSketchScope scope(front);
    const StoppedChangeWatch stopped(front);
    const int handled = handleSpecialKey(front, code, shift);
    if (handled) {
        pointerState().lastPoint = kNoPointerPoint;
    }
    return handled;
}

void cyclePaletteTools(bool forward, bool withinGroup) {
    PalettePosition at;
    if (!currentPalettePosition(&at)) {
        return;
    }
    const int step = forward ? 1 : -1;
    if (withinGroup) {
        if (at.group == 0) {
            return;
        }
        selectPaletteTool(at.group, wrapped(at.member + step, enabledEntryCount(at.group)), false);
        return;
    }
    const int count = enabledEntryCount(0);
    // A group's number doubles as its entry in the main palette: from group 3, member 2, a step
    // forward tries entry 4.
    int n = at.group != 0 ? at.group : at.member;
    for (int tries = 0; tries < count; ++tries) {
        n = wrapped(n + step, count);
        PaletteEntryInfo info;
        if (!getPaletteEntry(n, 0, &info)) {
            return;
        }
        if (info.tool != tool::CustomButton) {
            selectPaletteTool(0, n, false);
            return;
        }
        // This entry stands for the last custom tool. When there is none the loop steps on to the
        // next entry, and the limit of count tries ends it if no entry can be chosen.
        auto again = interactServices().chooseLastCustomTool;
        if (again != nullptr && again()) {
            return;
        }
    }
}

}  // namespace trellion
