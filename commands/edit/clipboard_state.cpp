/*
 * Keeps the record of what the clipboard offers and marks the paste command group when it changes.
 * setClipboardState builds a whole new record from the shell's flags, while clearClipboardFlags
 * takes single promises out of the present one. Both go through store, which alone writes the
 * record and compares first, so repeating the same state marks nothing.
 */
#include "commands/edit/clipboard_state.h"

#include "actions/pictures/picture_kind.h"
#include "commands/commands_state.h"
#include "commands/rows/command_entries.h"
#include "model/update/command_groups.h"

namespace trellion {

namespace {

constexpr std::uint32_t kPasteGroup = commandGroupBit(5);

void store(const ClipboardState& next) {
    ClipboardState& state = commandsState().clipboard;
    if (next != state) {
        state = next;
        invalidateCommandGroups(kPasteGroup);
    }
}

}  // namespace

void setClipboardState(std::uint32_t flags, std::int32_t pictureFormatCode) {
    store({.objects = (flags & clipboard_flag::Objects) != 0,
           .unicodeText = (flags & clipboard_flag::UnicodeText) != 0,
           .ansiText = (flags & clipboard_flag::AnsiText) != 0,
           .formattedText = (flags & clipboard_flag::FormattedText) != 0,
           .picture = (flags & clipboard_flag::Picture) != 0,
           .document = (flags & clipboard_flag::Document) != 0,
           .pictureGenus = pictureGenusForFormat(pictureFormatCode)});
}

const ClipboardState& clipboardState() {
    return commandsState().clipboard;
}

// Flags can only be turned off here: Picture (0x10) drops picture and leaves the other five as
// they are. The picture genus stays too, even when the picture flag goes.
void clearClipboardFlags(std::uint32_t flags) {
    ClipboardState next = clipboardState();
    next.objects = next.objects && (flags & clipboard_flag::Objects) == 0;
    next.unicodeText = next.unicodeText && (flags & clipboard_flag::UnicodeText) == 0;
    next.ansiText = next.ansiText && (flags & clipboard_flag::AnsiText) == 0;
    next.formattedText = next.formattedText && (flags & clipboard_flag::FormattedText) == 0;
    next.picture = next.picture && (flags & clipboard_flag::Picture) == 0;
    next.document = next.document && (flags & clipboard_flag::Document) == 0;
    store(next);
}

}  // namespace trellion
