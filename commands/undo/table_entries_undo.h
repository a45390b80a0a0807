// Adding and removing table entries (Add Table Data, Remove Table Data, a
// double click or the arrow keys on a table) as one undo step each: the
// document is changed, and undo gives back the rows as they were.
#pragma once

namespace trellion {

struct GObj;

// Runs `change` on the user table and, when it changed the table's rows or
// its periodic adding, pushes one record, named Change and the table's noun. Answers what
// `change` answered.
bool changeTableEntriesWithUndo(GObj* table, bool (*change)(GObj* table));

// The first selected object when it is a user table, else null.
GObj* selectedUserTable();

}  // namespace trellion
