// Keyboard shortcuts of built menu items. Each shortcut is a record naming
// the item's command id and its key: an upper-case letter is Ctrl+letter, a
// lower-case one Shift+Ctrl+letter, punctuation and arrows go with Alt, and
// '8' stands for the Delete key. Rows whose text changes with Shift held
// (state groups 5 to 7) get a second record for the Shift variant.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trellion {

inline constexpr char16_t kDeleteKey = u'8';
inline constexpr char16_t kLeftArrowKey = u'\u2190';
inline constexpr char16_t kUpArrowKey = u'\u2191';
inline constexpr char16_t kRightArrowKey = u'\u2192';
inline constexpr char16_t kDownArrowKey = u'\u2193';

struct ShortcutRecord {
    std::int32_t menuId = 0;
    char16_t key = 0;
    bool hasShiftVariant = false;
    std::int32_t variant = 0;  // 1: the Shift variant
    bool letter = false;
    bool alt = false;
    bool shiftCtrl = false;
};

// The row's default key, or 0 for none.
char16_t defaultShortcutKey(int row);

// Adds the records of one item; the item's label gains the returned text.
std::u16string addShortcutRecords(std::vector<ShortcutRecord>& records, std::int32_t menuId,
                                  int row, char16_t key);

// "\t" and the shortcut's words for the item, or nothing: the plain record,
// or for rows with a Shift variant the one of the current Shift mode.
std::u16string shortcutTextFor(std::span<const ShortcutRecord> records, std::int32_t menuId,
                               bool shiftMode);

// A key the window system binds to a command id.
struct Accelerator {
    char16_t key = 0;  // an upper-case letter, kDeleteKey or an arrow
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    std::int32_t menuId = 0;
};
// Lower-case letters and the Alt punctuation keys get none: the key filter
// finds them with the two searches below.
std::vector<Accelerator> buildAccelerators(std::span<const ShortcutRecord> records);

// The records of the installed menus.
std::span<const ShortcutRecord> installedShortcuts();

// For Ctrl with a letter 'A' to 'Z' and the Shift key's state; 0 for none.
std::int32_t findCommandForLetter(std::span<const ShortcutRecord> records, char16_t letter,
                                  bool shiftDown);
// For Alt with a key; 0 for none.
std::int32_t findCommandForKey(std::span<const ShortcutRecord> records, char16_t key);

}  // namespace trellion
