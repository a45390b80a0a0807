/*
 * Lets the page edit a copy of the button's animation entries, one entry at a time, through a
 * fixed array of records. runAnimationRow makes the copy, selects the first target and later
 * either hands the copy to the button or frees it. In between, applyAnimationRecords compares
 * Selected with Loaded to decide whether an entry fills the records or the records go into the
 * entry. Either way it ends with a word of control bits, from which followControls sets the record
 * flags and animationControlShown answers for the remaining controls.
 */
#include "dialogs/button_pages/animation_page_records.h"

#include <array>

#include "actions/entries/animation_page.h"
#include "actions/entries/entry_targets.h"
#include "dialogs/button_pages/property_rows.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

namespace ctl = animation_control;
namespace rec = animation_record;

// The unsigned 1 keeps bit(31) well defined; n has to stay within 0 to 31.
constexpr std::uint32_t bit(int n) {
    return 1u << n;
}

// The statics and groups of the page and the control bits that show them;
// the two unit texts also follow the change mode.
struct ShownControl {
    // One matching bit is enough to show the control. changeModeNot names the change mode that
    // hides it, and -1 means the mode does not matter.
    int id;
    std::uint32_t bits;
    int changeModeNot = -1;
};
// The size has to match the rows: with too few, the array still compiles and is padded with rows
// of id 0. Controls 1314 and 1327 share their bits but exclude opposite modes, so mode 0 shows
// 1314 and mode 1 shows 1327.
constexpr std::array<ShownControl, 17> kShownControls = {{
    {1330, bit(17) | bit(26) | bit(27)},
    {1329, bit(17) | bit(26) | bit(27)},
    {1133, bit(18)},
    {1324, bit(28)},
    {1312, bit(22) | bit(23)},
    {1314, bit(22) | bit(23) | bit(24), 1},
    {1327, bit(22) | bit(23) | bit(24), 0},
    {1326, bit(24)},
    {1325, bit(22) | bit(23) | bit(24)},
    {1316, bit(28)},
    {1318, bit(28)},
    {1320, bit(16)},
    {1321, bit(16)},
    {1309, bit(24) | bit(29)},
    {1328, bit(25)},
    {1331, bit(30)},
    {1332, bit(31)},
}};

// Enabled and shown go together here; Once is set apart in followControls because it can be shown
// while disabled.
std::int32_t shownWhen(std::uint32_t controls, std::uint32_t bits) {
    return (controls & bits) != 0 ? kRecordEnabled | kRecordShown : 0;
}

void fieldsToRecords(const AnimationPageFields& fields, ControlRecord* records) {
    records[rec::Direction].value = std::int32_t{fields.direction};
    records[rec::SpeedChoice].value = std::int32_t{fields.speedChoice};
    records[rec::CustomSpeed].value = fields.customSpeed;
    records[rec::Once].value = std::int32_t{fields.once ? 1 : 0};
    records[rec::ChangeMode].value = std::int32_t{fields.discrete ? 1 : 0};
    records[rec::ChangeBy].value = fields.change;
    records[rec::Seconds].value = fields.seconds;
    records[rec::DomainLow].value = fields.low;
    records[rec::DomainHigh].value = fields.high;
}

// The inverse of fieldsToRecords, which has to have filled the records first; the Loaded test in
// applyAnimationRecords sees to that. The initializers must keep the order in which
// AnimationPageFields declares its members, which is why the domain comes before the change.
AnimationPageFields recordsToFields(const ControlRecord* records) {
    return {.direction = records[rec::Direction].integer(),
            .speedChoice = records[rec::SpeedChoice].integer(),
            .customSpeed = records[rec::CustomSpeed].real(),
            .once = records[rec::Once].integer() == 1,
            .discrete = records[rec::ChangeMode].integer() == 1,
            .low = records[rec::DomainLow].real(),
            .high = records[rec::DomainHigh].real(),
            .change = records[rec::ChangeBy].real(),
            .seconds = records[rec::Seconds].real()};
}

void followControls(std::uint32_t controls, ControlRecord* records) {
    // The record holds a signed integer, so bit 31 makes the value negative; animationControls
    // casts it back and recovers the same bits.
    records[rec::Controls].value = static_cast<std::int32_t>(controls);
    records[rec::Direction].flags = shownWhen(controls, ctl::Direction);
    records[rec::SpeedChoice].flags = shownWhen(controls, ctl::SpeedMenu);
    records[rec::CustomSpeed].flags = shownWhen(controls, ctl::CustomSpeed);
    records[rec::Once].flags = ((controls & ctl::Once) != 0 ? kRecordShown : 0) |
                               ((controls & ctl::OnceEnabled) != 0 ? kRecordEnabled : 0);
    records[rec::ChangeMode].flags = shownWhen(controls, ctl::ContinuousOrDiscrete);
    records[rec::ChangeBy].flags = shownWhen(controls, ctl::Change);
    records[rec::Seconds].flags = shownWhen(controls, ctl::Seconds);
    records[rec::DomainLow].flags = shownWhen(controls, ctl::Domain);
    records[rec::DomainHigh].flags = shownWhen(controls, ctl::Domain);
}

}  // namespace

// A list reference travels in the record's integer value, and 0 stands for no list.
ListRef recordList(const ControlRecord& record) {
    return static_cast<ListRef>(record.integer());
}

std::uint32_t animationControls(const ControlRecord* records) {
    return static_cast<std::uint32_t>(records[rec::Controls].integer());
}

GObj* selectedAnimationTarget(const ControlRecord* records) {
    const int selected = records[rec::Selected].integer();
    int count = 0;
    listCount(recordList(records[rec::Targets]), &count);
    // Selected counts from 1, so with three targets 1 to 3 are valid and 0 or 4 gives null. An
    // empty target list gives null for every value.
    if (selected < 1 || selected > count)
        return nullptr;
    return listPointer<GObj>(recordList(records[rec::Targets]), selected - 1);
}

std::vector<ControlRecord> animationPageDefaults() {
    using namespace record_type;
    // The position of each record is its index in animation_record, so a new record has to be
    // added at the same place in both. The ninth, for instance, is Once at index 8.
    std::vector<ControlRecord> records = {makeControlRecord(kListRecordType, 0),
                                          makeControlRecord(Integer, 0),
                                          makeControlRecord(kListRecordType, 0),
                                          makeControlRecord(Integer, 0),
                                          makeControlRecord(Integer, 3),
                                          makeControlRecord(Choice, 0),
                                          makeControlRecord(Choice, 0),
                                          makeControlRecord(Real, 0),
                                          makeControlRecord(Check, 3),
                                          makeControlRecord(RadioGroup, 3),
                                          makeControlRecord(Real, 0),
                                          makeControlRecord(Real, 0),
                                          makeControlRecord(Real, 0),
                                          makeControlRecord(Real, 0)};
    records[rec::ChangeMode].maximum = 1;
    records[rec::Once].maximum = 1;
    return records;
}

int applyAnimationRecords(ControlRecord* records) {
    const ListRef entries = recordList(records[rec::Entries]);
    GObj* target = selectedAnimationTarget(records);
    // There is no list once Store or Revert has cleared the record, and then nothing is touched.
    if (entries == 0 || target == nullptr)
        return 0;
    const int index = records[rec::Selected].integer() - 1;
    if (index >= animationEntryCount(entries))
        return 0;
    AnimationEntry entry = animationEntryAt(entries, index);
    std::uint32_t controls = animationControls(records);
    int answer = 0;
    // With Selected 3 and Loaded 1, entry 2 is read into the records and Loaded becomes 3; the
    // next call finds them equal and writes the records to entry 2. Without this test, the
    // previous target's settings would overwrite the newly selected entry.
    if (records[rec::Loaded].integer() != index + 1) {
        AnimationPageFields fields;
        answer = applyAnimationEntry(target, &entry, &fields, true, &controls);
        fieldsToRecords(fields, records);
        records[rec::Loaded].value = std::int32_t{index + 1};
    } else {
        AnimationPageFields fields = recordsToFields(records);
        answer = applyAnimationEntry(target, &entry, &fields, false, &controls);
        // The entry was changed in a local variable, so it has to be put back into the list. This
        // is the page's copy; the button's own entries stay as they are until Store.
        setAnimationEntryAt(entries, index, entry);
    }
    followControls(controls, records);
    return answer;
}

void runAnimationRow(int mode, GObj* button, ControlRecord* records) {
    ListRef copy = recordList(records[rec::Entries]);
    if (mode == page_mode::Store) {
        // The button takes over the copy and its old list is freed first. Clearing the record
        // leaves the list with one owner, and a second Store finds 0 and does nothing.
        if (copy != 0) {
            freeList(&button->constructionData);
            button->constructionData = copy;
            records[rec::Entries].value = std::int32_t{0};
        }
        return;
    }
    if (mode == page_mode::Revert) {
        freeList(&copy);
        records[rec::Entries].value = std::int32_t{0};
        return;
    }
    // Any mode other than Store and Revert loads. The sync precedes the reading of the entries, so
    // the copy is made from the button's data after it.
    syncAnimationUnitFlags(button);
    // The record refers to the button's own parents list, not to a copy, so Revert frees the
    // entries alone.
    records[rec::Targets].value = static_cast<std::int32_t>(button->parents);
    records[rec::Targets].flags = 3;
    const std::vector<AnimationEntry> entries = animationEntriesOf(button->constructionData);
    if (newAnimationEntryList(entries, &copy) == 0)
        return;
    records[rec::Entries].value = static_cast<std::int32_t>(copy);
    // No selection matches 0, so the call at the end reads the first entry instead of writing
    // unset records over it.
    records[rec::Loaded].value = std::int32_t{0};
    int count = 0;
    listCount(button->parents, &count);
    records[rec::Selected].value = std::int32_t{1};
    records[rec::Selected].maximum = count;
    applyAnimationRecords(records);
}

bool animationControlShown(int controlId, const ControlRecord* records) {
    const std::uint32_t controls = animationControls(records);
    const ControlRecord& changeMode = records[rec::ChangeMode];
    for (const ShownControl& each : kShownControls) {
        if (each.id != controlId)
            continue;
        if ((controls & each.bits) == 0)
            return false;
        if (each.changeModeNot < 0)
            return true;
        // The mode counts only while its own record is shown; when the target offers no choice of
        // mode, neither unit text appears.
        return (changeMode.flags & kRecordShown) != 0 && changeMode.integer() != each.changeModeNot;
    }
    return false;
}

}  // namespace trellion
