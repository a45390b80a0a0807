// Delete: the selection and everything that depends on it leave the sketch
// as one undo step. What leaves is collected first and recorded before
// anything is taken out, so a record that cannot be made leaves the sketch
// untouched.
#pragma once

#include <vector>

namespace trellion {

struct GObj;

// Appends to `chain` what Delete takes along with `root` and that is not in
// it yet: every dependent before the object it depends on, then the parents
// the object's construction owns. Nothing leaves the sketch; objects out of
// the sketch are skipped. Works without recursion, however deep the tree.
void collectObjectTree(GObj* root, std::vector<GObj*>& chain);

// Takes the selected objects and their trees out of the current sketch with
// one "Delete" record. 0 (also when nothing is selected: no record), 100 when
// the record cannot be made (nothing changes), 1 when the user declined to
// stop a tool playback.
int deleteSelection();

}  // namespace trellion
