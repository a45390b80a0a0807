// Tables as text: a cell's plain text (minus signs as hyphens, so negative
// values read as numbers), its numeric prefix, and the whole table as
// tab-separated lines for the clipboard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trellion {

struct GObj;
struct MfsNode;

// Cells this long (in characters) or longer are not read as numbers and are
// copied as an ellipsis.
inline constexpr std::size_t kLongCellCharacters = 512;

// The plain text of a tree as UTF-8, each minus sign a hyphen-minus.
std::string tablePlainText(const MfsNode* tree);
// The leading run of number characters ("01234567890.-^,*+e"); empty when
// the text does not start with one.
std::string_view numericPrefix(std::string_view text);
// Characters (not bytes) of UTF-8 text.
std::size_t utf8CharacterCount(std::string_view text);

// 1 with *value set when the cell's numeric prefix parses as a number.
int cellNumber(std::int32_t row, std::int32_t column, double* value, const GObj* table);
// 1 when some entry cell of the column is numeric.
int tableColumnIsNumeric(const GObj* table, std::int32_t column);
// Rows 1.. and columns 1.. as text, cells split by the separator, each row
// ended by "\r\n", zero-terminated; the caller frees it with
// freeWithReserve. Null when memory runs out.
char* tableToText(const GObj* table, char separator);

}  // namespace trellion
