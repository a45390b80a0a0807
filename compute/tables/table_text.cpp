/*
 * Turns table cells into text and numbers. tablePlainText supplies the text, numericPrefix cuts it
 * to the leading run of number characters, and cellNumber parses that run; tableColumnIsNumeric
 * and tableToText build on these for a whole column and the whole table. Nothing is cached here,
 * so each question about a cell writes its text out again.
 */
#include "compute/tables/table_text.h"

#include <cstring>

#include "compute/expressions/number_entry.h"
#include "compute/tables/table_data.h"
#include "core/memory/memory_reserve.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/markup/mfs_plain_text.h"

namespace trellion {

namespace {

constexpr std::string_view kNumberCharacters = "01234567890.-^,*+e";
constexpr std::string_view kEllipsisUtf8 = "\xE2\x80\xA6";
constexpr std::string_view kLineEnd = "\r\n";

// The text of a cell as it is copied: long cells as an ellipsis, cells that
// start with a number cut to the number.
std::string copiedCellText(const MfsNode* tree) {
    std::string text = tablePlainText(tree);
    if (utf8CharacterCount(text) >= kLongCellCharacters) {
        return std::string(kEllipsisUtf8);
    }
    const std::string_view prefix = numericPrefix(text);
    // A cell reading "12.5 cm" is copied as "12.5"; text without such a prefix is copied whole.
    if (!prefix.empty()) {
        text.resize(prefix.size());
    }
    return text;
}

}  // namespace

std::string tablePlainText(const MfsNode* tree) {
    if (tree == nullptr) {
        return {};
    }
    MfsWriteOptions options;
    options.flags = kMfsWriteHyphenMinus;
    // The first call only counts bytes, the second fills the string. The flags are set again so
    // that both run alike, whatever the first left in them.
    std::string text(writeMfsPlainText(tree, nullptr, &options), '\0');
    options.flags = kMfsWriteHyphenMinus;
    writeMfsPlainText(tree, text.data(), &options);
    return text;
}

std::string_view numericPrefix(std::string_view text) {
    const std::size_t end = text.find_first_not_of(kNumberCharacters);
    // A lone "-" or "e" passes too, so a non-empty result is not yet a number; in cellNumber,
    // parseNumberEntry decides.
    return text.substr(0, end == std::string_view::npos ? text.size() : end);
}

std::size_t utf8CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char byte : text) {
        // Continuation bytes have 10 as their top two bits and are skipped, so the three bytes of
        // an ellipsis count as one character.
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

int cellNumber(std::int32_t row, std::int32_t column, double* value, const GObj* table) {
    const TableData& data = tableData(table);
    // Positions outside the table answer 0, as empty cells do, so callers need no bounds check of
    // their own.
    if (row < 0 || row >= data.rowCount || column < 0 || column >= data.columnCount) {
        return 0;
    }
    const std::string text = tablePlainText(tableCell(data, row, column).tree);
    if (utf8CharacterCount(text) >= kLongCellCharacters) {
        return 0;
    }
    const std::string_view prefix = numericPrefix(text);
    if (prefix.empty()) {
        return 0;
    }
    // The prefix is ASCII, so each byte is one unit.
    const std::u16string wide(prefix.begin(), prefix.end());
    int decimals = 0;
    return parseNumberEntry(wide.data(), wide.size(), &decimals, value);
}

int tableColumnIsNumeric(const GObj* table, std::int32_t column) {
    const TableData& data = tableData(table);
    for (std::int32_t r = kFirstEntryRow; r < data.rowCount; ++r) {
        double value = 0;
        if (cellNumber(r, column, &value, table) != 0) {
            return 1;
        }
    }
    return 0;
}

char* tableToText(const GObj* table, char separator) {
    const TableData& data = tableData(table);
    std::string text;
    for (std::int32_t r = kHeaderRow; r < data.rowCount; ++r) {
        for (std::int32_t c = 1; c < data.columnCount; ++c) {
            if (c > 1) {
                text += separator;
            }
            text += copiedCellText(tableCell(data, r, c).tree);
        }
        text += kLineEnd;
    }
    auto* out = static_cast<char*>(allocWithReserve(text.size() + 1, 0));
    if (out != nullptr) {
        // The extra byte copies the string's own terminating zero.
        std::memcpy(out, text.data(), text.size() + 1);
    }
    return out;
}

}  // namespace trellion
