/*
 * Labels the selected objects, choosing by their number between a reset of the label counters, the
 * Properties sheet and a dialog. For several objects, a state string carries the sequence from one
 * label to the next, and the dialog's example steps through the same function as the command, so
 * both give the same labels. The command first collects old and new labels and counters in one
 * record, then hands it to the undo list, whose callback applies either side.
 */
#include "commands/labels/label_multiple.h"

#include <algorithm>
#include <vector>

#include "commands/rows/command_entries.h"
#include "commands/undo/undo_list.h"
#include "core/alerts/alert_presenter.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "core/text/string_groups.h"
#include "interact/interact_services.h"
#include "mathtext/labels/label_sequences.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// Null until a dialog is set; the command then does nothing for several objects. The pointer is
// not owned here.
LabelMultipleDialogs* installedDialogs = nullptr;

constexpr int kResetTextGroup = 17;
constexpr int kResetTitleItem = 144;
constexpr int kResetMessageItem = 145;
constexpr int kMarkerGroup = 3;
constexpr int kMarkerItem = 52;
// In UTF-16 units; longer first labels are cut to this before they are used.
constexpr std::size_t kPatternLimit = 75;
constexpr int kExampleCount = 5;
// Undo name of string group 8: "Change".
constexpr std::int32_t kChangeUndoName = 28;

bool isAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
// Letters of other scripts count as letters, and count on as "Z" does.
bool isLetter(char16_t c) {
    return isAsciiLetter(c) || c >= 0x80;
}

// Divides the part of a state that counts from the fixed suffix behind it.
std::u16string marker() {
    return std::u16string(groupStringView(kMarkerGroup, kMarkerItem));
}

// "=" + the pattern with the marker before its closing subscript brackets.
std::u16string stateFromPattern(std::u16string_view pattern) {
    // For "P[1]" the end moves back from 4 to 3, giving "=P[1", the marker and then "]", so that
    // the number inside the brackets counts.
    std::size_t end = pattern.size();
    while (end > 0 && pattern[end - 1] == u']') --end;
    std::u16string state = u"=";
    state += pattern.substr(0, end);
    state += marker();
    state += pattern.substr(end);
    return state;
}

// Moves the last letter or number one step on: "A" becomes "B", "P1" becomes "P2" and "Z" becomes
// "Z1". A letter never carries into the one before it.
void advance(std::u16string& base) {
    if (base.empty()) {
        base.push_back(u'1');
        return;
    }
    char16_t& last = base.back();
    if ((last >= u'A' && last < u'Z') || (last >= u'a' && last < u'z')) {
        ++last;
        return;
    }
    if (!isDigit(last)) {
        base += u'1';
        return;
    }
    // Trailing nines turn to zeros until a digit can take the carry: "P19" becomes "P10" and then
    // "P20".
    std::size_t i = base.size();
    while (i > 0 && base[i - 1] == u'9') {
        base[i - 1] = u'0';
        --i;
    }
    if (i > 0 && isDigit(base[i - 1])) {
        ++base[i - 1];
    } else {
        // Without a digit to carry into, the number grows by one place: "P99" is now "P00" with i
        // at 1, which becomes "P10" and, with the added zero, "P100". At least one nine was turned
        // here, so base[i] exists.
        base[i] = u'1';
        base += u'0';
    }
}

// In each pair, index 0 is the state before the command and 1 the state after, so one side number
// selects a whole version.
struct LabelChange {
    GObj* obj;
    std::u16string text[2];  // 0 before, 1 after
    std::int32_t level[2];
    std::int32_t shown[2];
};

using LabelCounters = decltype(Sketch::labelCounters);

// The labels and the document's label counters before (0) and after (1).
struct LabelChanges {
    Sketch* sketch;
    std::vector<LabelChange> changes;
    LabelCounters counters[2];
};

void applyLabels(LabelChanges& record, int side) {
    for (LabelChange& change : record.changes) {
        change.obj->label.originLevel = change.level[side];
        setObjectLabel(change.text[side], change.obj, true);
        if (change.obj->label.showLabel != change.shown[side]) {
            showObjectLabel(change.obj, change.shown[side] != 0, nullptr, true);
        }
    }
    // The counters come last, so that whatever the label calls above do to them is overwritten.
    record.sketch->labelCounters = record.counters[side];
}

// The undo list owns the record once it is pushed, and messages 0 and 1 free it. Message 2 puts
// the old side back, 3 applies the new one, and other numbers only fill in the undo name.
int labelUndo(void* data, int message, UndoCallbackName* name) {
    auto* record = static_cast<LabelChanges*>(data);
    switch (message) {
        case 0:
        case 1:
            delete record;
            return 0;
        case 2:
            applyLabels(*record, 0);
            return 0;
        case 3:
            applyLabels(*record, 1);
            return 0;
        default:
            if (name != nullptr) name->action = kChangeUndoName;
            return 0;
    }
}

std::vector<GObj*> selectionOldestFirst() {
    std::vector<GObj*> objects;
    ListRef list = 0;
    int count = 0;
    // The pointers are copied out before the list is freed. A nonzero result leaves the vector
    // empty.
    if (selectionToList(0, &count, true, nullptr, &list) != 0) {
        for (GObj* obj : listPointers<GObj>(list)) objects.push_back(obj);
        freeList(&list);
    }
    return objects;
}

// The first object's typed label, else the label its sequence gives next
// (without moving the sketch's counters on).
std::u16string startingPattern(GObj* obj) {
    if (obj->label.originLevel > 2) return std::u16string(labelText(obj->label));
    Sketch* sketch = currentSketch();
    const auto counters = sketch->labelCounters;
    std::u16string next = nextAutoLabel(labelSequenceOf(obj));
    sketch->labelCounters = counters;
    return next;
}

}  // namespace

// With an empty state and the pattern "P[1]", the base is "P[1" and the suffix "]". The call
// returns "P[1]" and stores "P[2" as the base, so the next call returns "P[2]" whatever pattern it
// is given.
std::u16string nextLabelInSequence(std::u16string& state, std::u16string_view pattern) {
    const std::u16string mark = marker();
    if (state.empty() || state.front() != u'=' || state.find(mark) == std::u16string::npos) {
        state = stateFromPattern(pattern);
    }
    const std::size_t at = state.find(mark);
    std::u16string base = state.substr(1, at - 1);
    const std::u16string suffix = state.substr(at + mark.size());
    // A base that ends in neither a letter nor a digit gets a number to count with: "P-" gives
    // "P-1", then "P-2".
    if (base.empty() || (!isLetter(base.back()) && !isDigit(base.back()))) base += u'1';
    std::u16string label = base;
    label += suffix;
    advance(base);
    state.assign(1, u'=');
    state += base;
    state += mark;
    state += suffix;
    return label;
}

std::u16string labelSequenceExample(std::u16string_view pattern) {
    // The test also holds for an empty pattern, which therefore gives no example either.
    if (std::all_of(pattern.begin(), pattern.end(), [](char16_t c) { return c == u' '; })) return {};
    std::u16string state;
    std::u16string out = u"Example: ";
    for (int i = 0; i < kExampleCount; ++i) {
        if (i > 0) out += u", ";
        out += nextLabelInSequence(state, pattern);
    }
    out += u"\u2026";
    return out;
}

void setLabelMultipleDialogs(LabelMultipleDialogs* dialogs) {
    installedDialogs = dialogs;
}

LabelMultipleDialogs* labelMultipleDialogs() {
    return installedDialogs;
}

// One object: its label shown when it has one, then the Properties sheet on
// its Label page.
void labelOneObject(GObj* obj) {
    if (obj->label.originLevel > 2 && !isObjectLabelShown(obj)) showObjectLabel(obj, true, nullptr, true);
    invalidateCommandGroups(commandGroupBit(1) | commandGroupBit(14));
    if (const auto open = interactServices().openProperties) open(obj, kPropertiesLabelRow);
}

void resetNextLabelsCommand() {
    Sketch* sketch = currentSketch();
    AlertPresenter* presenter = alertPresenter();
    if (sketch == nullptr || presenter == nullptr)
        return;
    const MessageBoxRequest question{groupStringView(kResetTextGroup, kResetTitleItem),
                                     groupStringView(kResetTextGroup, kResetMessageItem),
                                     kAlertButtonYes | kAlertButtonNo, false};
    // Any answer other than Yes leaves the counters as they are.
    if (presenter->showPlainMessageBox(question) == kAlertButtonYes)
        resetLabelCounters(sketch);
    invalidateCommandGroups(commandGroupBit(1) | commandGroupBit(14));
}

std::int32_t labelMultipleCommand(std::int32_t) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) return 0;
    const std::vector<GObj*> objects = selectionOldestFirst();
    if (objects.empty()) {
        resetNextLabelsCommand();
        return 0;
    }
    if (objects.size() == 1) {
        labelOneObject(objects.front());
        return 0;
    }
    if (installedDialogs == nullptr || objects.size() < 2) return 0;
    LabelMultipleState state;
    // The oldest selected object supplies the proposal, whatever the order of selection.
    state.firstLabel = startingPattern(objects.front()).substr(0, kFirstLabelCapacity);
    state.showLabels = true;
    // Cuts the label to the limit and allows OK only when it holds something other than spaces. It
    // runs before the dialog opens, on each change, and once more after OK, so that the text used
    // below has met both rules.
    const auto apply = [](LabelMultipleState& shared) {
        if (shared.firstLabel.size() > kPatternLimit) shared.firstLabel.resize(kPatternLimit);
        shared.okEnabled = std::any_of(shared.firstLabel.begin(), shared.firstLabel.end(),
                                       [](char16_t c) { return c != u' '; });
    };
    apply(state);
    if (!installedDialogs->runLabelMultiple(state, apply, labelSequenceExample)) return 0;
    apply(state);
    if (!state.okEnabled) return 0;
    // The counters are saved before the loop, which may move them on.
    auto* record = new LabelChanges{sketch, {}, {sketch->labelCounters, {}}};
    std::u16string sequence;
    for (GObj* obj : objects) {
        // With the check box off, each object keeps its present label visibility rather than
        // having its label hidden.
        LabelChange change{obj, {std::u16string(labelText(obj->label)), {}}, {obj->label.originLevel, label_origin::Typed},
                           {obj->label.showLabel, state.showLabels ? 1 : obj->label.showLabel}};
        change.text[1] = nextLabelInSequence(sequence, state.firstLabel);
        // A label the object's own sequence would have given next is used
        // up there too, so that a later object does not get it again.
        const LabelCounters counters = sketch->labelCounters;
        // Asking for the automatic label moves the counters on, so they are put back unless that
        // label is the one just given.
        if (nextAutoLabel(labelSequenceOf(obj)) != change.text[1]) sketch->labelCounters = counters;
        record->changes.push_back(std::move(change));
    }
    record->counters[1] = sketch->labelCounters;
    // The counters return to their old values here, and the record moves them on together with the
    // labels when the push applies side 1.
    sketch->labelCounters = record->counters[0];
    // Done by the record itself, so that undo and redo replay the same steps.
    pushCallbackUndo(labelUndo, true, record);
    return 0;
}

}  // namespace trellion
