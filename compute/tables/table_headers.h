// What a table's cells show: the name heading each column and the current
// value text of a column's object.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;
struct MfsNode;

// String group 3 item 22, the heading of an iterated table's index column.
inline constexpr int kIndexHeadingItem = 22;
inline constexpr int kIndexHeadingGroup = 3;

// The object whose name heads a column of this parent: a caption that shows
// exactly one measured value stands for that value, and a value of several
// parts (not a function) for its first parent.
const GObj* tableNamedObject(const GObj* parent);
// The heading of column c (1 or more) as a new tree, or null. In an iterated
// table a name subscripted 0 or 1 is subscripted n or n+1 instead.
MfsNode* tableHeaderName(const GObj* table, std::int32_t column);
// Names every empty heading after its column; true when one changed.
bool fillEmptyTableHeaders(GObj* table);
// A name subscripted 0 or 1 is subscripted n or n+1 instead (the heading of
// a value by iteration level).
void subscriptByIterationLevel(MfsNode* name);
// The value text a cell copies from the object: its number and units, or
// "undefined". Null when memory runs out.
MfsNode* tableValueText(const GObj* obj);

}  // namespace trellion
