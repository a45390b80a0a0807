/*
 * Works out what the Undo and Redo rows show. evalUndoRedoRow picks a text number, a state, the
 * command argument and whether the row is enabled, from the open text editor if there is one and
 * otherwise from the current sketch's records. formatUndoMenuText turns a text number into words:
 * it looks up the record itself and hands its action, hidden word and noun to the marker expander
 * as three arguments.
 */
#include "commands/undo/undo_menu_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "commands/undo/undo_list.h"
#include "commands/undo/undo_record.h"
#include "commands/undo/undo_redo_command.h"
#include "core/text/string_groups.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/object_text/object_descriptions.h"
#include "model/creation/undo_records.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
constexpr int kHiddenName = 0;
constexpr std::size_t kMenuTextUnits = 255;

// The name a callback record gives itself (its first sub-record).
bool callbackName(UndoRecord* record, UndoCallbackName* name) {
    const UndoPayload payload = undoRecordPayload(record);
    const std::byte* first = payload.first;
    std::size_t length = payload.length;
    // The labels from before a step come first; the step's own sub-records follow.
    if (length >= sizeof(std::uint32_t) &&
        undoSubrecordType(readUndoSubrecordWord(first)) == undo_type::LabelsBefore) {
        // The stored length leaves out the header word, so stepping over the labels adds it back.
        const std::size_t skip =
            sizeof(std::uint32_t) + undoSubrecordLength(readUndoSubrecordWord(first));
        // Refused before the subtraction below, because length is unsigned and would wrap.
        if (skip > length) {
            return false;
        }
        first += skip;
        length -= skip;
    }
    if (length < sizeof(std::uint32_t) ||
        undoSubrecordType(readUndoSubrecordWord(first)) != undo_type::Callback) {
        return false;
    }
    void* data = nullptr;
    UndoCallbackProc procedure = nullptr;
    const std::byte* body = first + sizeof(std::uint32_t);
    std::memcpy(&data, body, sizeof data);
    std::memcpy(&procedure, body + sizeof data, sizeof procedure);
    return procedure != nullptr && procedure(data, 4, name) == 0;
}
}  // namespace

std::u16string formatUndoMenuText(const Sketch* sketch, int text, int which) {
    UndoRecord* record = which == 0 ? currentUndoRecord(sketch) : redoUndoRecord(sketch);
    std::u16string action;
    bool hidden = false;
    std::int32_t noun = kNoNoun;
    if (record) {
        const std::uint16_t index = undoRecordAction(record);
        hidden = (index & kHiddenActionBit) != 0;
        noun = undoRecordNoun(record);
        const std::u16string_view inlineName = undoRecordInlineName(record);
        UndoCallbackName described;
        // An inline text wins over an action number, and the callback is asked only when both are
        // absent. Its answer then replaces the header's hidden bit and noun too.
        if (!inlineName.empty()) {
            action = inlineName;
        } else if ((index & 0x7FFF) != 0) {
            action = groupStringView(kUndoNameGroup, index & 0x7FFF);
        } else if (callbackName(record, &described)) {
            action = groupStringView(kUndoNameGroup, described.action & 0x7FFF);
            hidden = described.hidden;
            noun = described.noun;
        }
    }
    // The arguments hold bare addresses, so action and hiddenWord must stay alive and unchanged
    // until the expansion is done.
    const std::u16string hiddenWord(hidden ? groupStringView(kUndoNameGroup, kHiddenName)
                                           : std::u16string_view{});
    static const char16_t kNothing[] = u"";
    std::array<CaretArg, 3> args{};
    args[0] = {6, reinterpret_cast<std::intptr_t>(action.c_str()), 0};
    args[1] = {6, reinterpret_cast<std::intptr_t>(hiddenWord.c_str()), 0};
    // Code 5 gives genus 5 / 2 + 1 = 3 and plural 5 & 1 = 1. The calculation nouns are tested
    // first because they would pass the >= 0 test too; a negative code fills the gap with empty
    // text.
    args[2] = noun >= kCalculationsUndoNoun ? nounMarkerArg(0, (noun & 1) != 0, true)
              : noun >= 0                   ? CaretArg{2, noun / 2 + 1, noun & 1}
                                            : CaretArg{6, reinterpret_cast<std::intptr_t>(kNothing), 0};
    const std::u16string pattern(groupStringView(kCommandMenuTextGroup, text));
    std::array<char16_t, kMenuTextUnits + 1> out{};
    const std::size_t length =
        expandCaretMarkers(out.data(), args.data(), pattern.c_str(), 3, out.size());
    // The cut keeps the copy inside the array even if the returned length is larger.
    std::u16string result(out.data(), std::min(length, kMenuTextUnits));
    // A record without a noun leaves the pattern's last gap empty.
    while (!result.empty() && result.back() == u' ') {
        result.pop_back();
    }
    return result;
}

UndoRowState evalUndoRedoRow(int parameter, bool shiftMenuMode) {
    const bool redo = parameter == 1;
    UndoRowState result;
    result.text = redo ? kRedoText : kUndoText;
    result.argument = parameter;
    Sketch* sketch = currentSketch();
    if (sketch) {
        // An open text editor decides alone: the sketch's records are not looked at and the text
        // stays the plain one.
        MfsEditSession* edit = openTextEditor(sketch);
        if (edit) {
            result.state = 0;
            result.enabled = canSwapMfsEditSnapshot(edit, redo ? 1 : 0);
        } else if (redo ? redoUndoRecord(sketch) : currentUndoRecord(sketch)) {
            result.text = redo ? kRedoNamedText : kUndoNamedText;
            result.enabled = true;
        }
    }
    // Shift leaves enabled as found above, so the row can read Redo All and still be disabled. The
    // redo bit is kept: 0x1 | 0x200 = 0x201.
    if (shiftMenuMode) {
        result.text = redo ? kRedoAllText : kUndoAllText;
        result.state = 0;
        result.argument |= kUndoRedoAllBit;
    } else if (!result.enabled) {
        result.text = redo ? kRedoText : kUndoText;
        result.state = 0;
    }
    return result;
}

}  // namespace trellion
