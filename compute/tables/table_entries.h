// The rows of a user table: adding an entry (now, or periodically as the
// values change), removing the last one, and the compute that keeps the
// live last row following the values.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

// One more entry row, which takes the current values. 0 when memory runs
// out (the table is left as it was).
int addTableEntry(GObj* table);
// Removes the last entry; 0 when fewer than 4 rows (one entry) remain.
int removeLastTableEntry(GObj* table);

// Periodic adding: `count` entries, one at most every `periodMs` (0: at
// every change of a value). A count of 0 stops it.
void setTablePeriodicAdding(GObj* table, std::int32_t count, std::int32_t periodMs);
// Takes the periodic task out of the task list (freeing the table, taking it
// out of its sketch).
void stopTablePeriodicTask(GObj* table);
// Whether a period runs: entries wait for its end.
bool tablePeriodicTaskQueued(const GObj* table);

// Every column of the last row from its object's current value; with
// `onlyChanged` only the columns whose object recomputed since.
bool fillLastTableRow(GObj* table, bool onlyChanged);

// The compute of user tables.
void computeUserTabulation(GObj* table, GObj* const* parents);

}  // namespace trellion
