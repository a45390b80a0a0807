/*
 * Turns a menu item's key character into shortcut records, and reads such records back as label
 * text, accelerators and command ids. The case of a letter carries the modifiers, so 'S' and 's'
 * are different shortcuts. Records are appended item by item; where two claim the same key, the
 * accelerator table and both searches let the later one win, so the order of the vector matters.
 * Nothing is stored here: the functions work on the records passed in.
 */
#include "commands/menus/shortcuts.h"

#include <string_view>

#include "commands/rows/command_rows.h"
#include "core/text/string_groups.h"

namespace trellion {

namespace {
// Items of the menu-word group.
namespace word {
constexpr int Ctrl = 0;
constexpr int ShiftCtrl = 1;
constexpr int Alt = 2;
constexpr int Shift = 3;
constexpr int Up = 52;
constexpr int Down = 53;
constexpr int Left = 54;
constexpr int Right = 55;
constexpr int Delete = 56;
}  // namespace word

constexpr int kShortcutLetterItem = 0;
constexpr int kSelectParentsRow = 49;
constexpr int kSelectChildrenRow = 50;

bool isUpper(char16_t c) {
    return c >= u'A' && c <= u'Z';
}
bool isLower(char16_t c) {
    return c >= u'a' && c <= u'z';
}
bool isArrow(char16_t c) {
    return c >= kLeftArrowKey && c <= kDownArrowKey;
}
bool isAltKey(char16_t c) {
    return isArrow(c) || std::u16string_view(u"+-/=?[]`").find(c) != std::u16string_view::npos;
}

std::u16string_view menuWord(int item) {
    return groupStringView(kMenuWordGroup, item);
}

std::u16string keyName(char16_t key) {
    switch (key) {
        case kLeftArrowKey:
            return std::u16string(menuWord(word::Left));
        case kUpArrowKey:
            return std::u16string(menuWord(word::Up));
        case kRightArrowKey:
            return std::u16string(menuWord(word::Right));
        case kDownArrowKey:
            return std::u16string(menuWord(word::Down));
        default:
            return std::u16string(1, key);
    }
}

// kDeleteKey is tested first because, being the digit '8', it would otherwise reach the last
// branch and read as Shift with 8.
std::u16string recordText(const ShortcutRecord& record) {
    std::u16string text = u"\t";
    const char16_t key = record.key;
    if (key == kDeleteKey) {
        text += menuWord(word::Delete);
    } else if (isUpper(key)) {
        if (record.variant == 1) {
            text += menuWord(word::Shift);
        }
        text += menuWord(word::Ctrl);
        text += key;
    } else if (isLower(key)) {
        text += menuWord(word::ShiftCtrl);
        // The lower case only encodes Shift, so 's' is shown as 'S'.
        text += static_cast<char16_t>(key - u'a' + u'A');
    } else if (record.alt) {
        text += menuWord(word::Alt);
        text += keyName(key);
    } else {
        text += menuWord(word::Shift);
        text += key;
    }
    return text;
}
}  // namespace

// Two rows get their arrows in code, ahead of the lookup. Other rows index a string with one
// character per row, in which a space means no key; rows outside the string give 0.
char16_t defaultShortcutKey(int row) {
    if (row == kSelectParentsRow) {
        return kUpArrowKey;
    }
    if (row == kSelectChildrenRow) {
        return kDownArrowKey;
    }
    const std::u16string_view letters = groupStringView(kToolMenuAndTemplateGroup, kShortcutLetterItem);
    if (row < 0 || static_cast<std::size_t>(row) >= letters.size()) {
        return 0;
    }
    const char16_t key = letters[static_cast<std::size_t>(row)];
    return key == u' ' ? 0 : key;
}

std::u16string addShortcutRecords(std::vector<ShortcutRecord>& records, std::int32_t menuId,
                                  int row, char16_t key) {
    const CommandRow* rowRecord = commandRow(row);
    const bool shiftVariant =
        rowRecord != nullptr && rowRecord->group >= 5 && rowRecord->group <= 7;
    ShortcutRecord record{.menuId = menuId,
                          .key = key,
                          .hasShiftVariant = shiftVariant,
                          .variant = 0,
                          .letter = isUpper(key) || isLower(key),
                          .alt = isAltKey(key),
                          .shiftCtrl = isLower(key)};
    records.push_back(record);
    // The copy differs only in variant and the flipped shiftCtrl. Key 'C' on such a row thus leads
    // to two accelerators, Ctrl+C and Shift+Ctrl+C, with the same command id.
    if (shiftVariant) {
        record.variant = 1;
        record.shiftCtrl = !record.shiftCtrl;
        records.push_back(record);
    }
    // The label starts out with the plain record's text: with a variant that is the last but one,
    // say index 5 of 7, otherwise the last.
    return recordText(records[records.size() - (shiftVariant ? 2 : 1)]);
}

std::u16string shortcutTextFor(std::span<const ShortcutRecord> records, std::int32_t menuId,
                               bool shiftMode) {
    for (const ShortcutRecord& record : records) {
        if (record.menuId != menuId) {
            continue;
        }
        // Items without a Shift variant keep their one text whatever shiftMode says.
        if (record.hasShiftVariant ? record.variant == (shiftMode ? 1 : 0) : record.variant == 0) {
            return recordText(record);
        }
    }
    return {};
}

std::vector<Accelerator> buildAccelerators(std::span<const ShortcutRecord> records) {
    std::vector<Accelerator> table;
    for (const ShortcutRecord& record : records) {
        Accelerator key{.key = record.key, .ctrl = true, .menuId = record.menuId};
        if (isArrow(record.key)) {
            // Assigning a fresh value also drops the ctrl set above. Arrows carry the alt flag
            // too, so this test must come before the one that skips Alt keys.
            key = {.key = record.key, .alt = true, .menuId = record.menuId};
        } else if (isUpper(record.key)) {
            key.shift = record.variant == 1;
        } else if (isLower(record.key) || record.alt) {
            continue;
        }
        bool merged = false;
        for (Accelerator& existing : table) {
            if (existing.key == key.key && existing.ctrl == key.ctrl &&
                existing.shift == key.shift && existing.alt == key.alt) {
                // A repeated combination keeps its place in the table but takes the later record's
                // command, in line with the backward searches below.
                existing.menuId = key.menuId;
                merged = true;
                break;
            }
        }
        if (!merged) {
            table.push_back(key);
        }
    }
    return table;
}

std::int32_t findCommandForLetter(std::span<const ShortcutRecord> records, char16_t letter,
                                  bool shiftDown) {
    if (!isUpper(letter)) {
        return 0;
    }
    // Shifted letters are stored in lower case, so Shift with 'S' looks for 's'.
    const char16_t key = shiftDown ? static_cast<char16_t>(letter - u'A' + u'a') : letter;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->key == key && it->letter && it->shiftCtrl == shiftDown) {
            return it->menuId;
        }
    }
    return 0;
}

// Only arrows and the Alt punctuation carry the alt flag, so a letter or '8' gives 0 here. The
// search runs backwards so that the last record added wins.
std::int32_t findCommandForKey(std::span<const ShortcutRecord> records, char16_t key) {
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->key == key && it->alt) {
            return it->menuId;
        }
    }
    return 0;
}

}  // namespace trellion
