// The Properties sheet's data: per page row a block of control records that
// the row's logic fills from the object (load), writes back on OK or before
// a switch to another object (store) and undoes on Cancel (revert); which
// rows apply to which object; and the live callback that applies some rows
// while the sheet is open. One sheet at a time uses them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "dialogs/button_pages/property_rows.h"
#include "dialogs/framework/control_record.h"
#include "mathtext/labels/label_undo.h"

namespace trellion {

struct GObj;
struct Sketch;

struct PropertyRecords {
    // Empty while the row does not apply.
    std::array<std::vector<ControlRecord>, property_row::Count> blocks;
    // The row whose page is made active when the pages are built.
    int pageToShow = 0;

    ControlRecord* row(int r) {
        auto& block = blocks[static_cast<std::size_t>(r)];
        return block.empty() ? nullptr : block.data();
    }
};

// What rows keep between load and store or revert, and the sheet's state
// between openings.
struct PropertiesState {
    PropertyRecords records;
    // The object the records hold (row 0's record 0) and the one a pick or
    // a menu chose to switch to (its record 1).
    struct {
        GObj* current = nullptr;
        GObj* switchTo = nullptr;
    } objects;
    // The object the opener marked as just made: its hidden state and a
    // plot's domain change without undo, and its Hidden box is disabled.
    GObj* explicitObject = nullptr;
    // Whether the sheet stored on an object other than the one just made:
    // such a store is held by no undo step, so it marks the document.
    bool storedOnOther = false;
    Sketch* sketch = nullptr;
    int reopenRow = 0;
    bool nothingStored = true;
    // The names as they stood when the sheet opened, with what a switch to
    // another object stored on the one it left, and the sketch's step count
    // at the last store: cancelled with no step since, the names the sheet
    // gave only to show objects are taken back.
    LabelStates namesAtStore;
    std::uint32_t stepsAtStore = 0;
    std::u16string labelAtLoad;
    std::vector<GObj*> parents;
    std::vector<GObj*> children;
    float opacityAtLoad = 1.0f;
    std::int32_t frameAtLoad = 0;
    std::int32_t smoothingAtLoad = 0;
};

PropertiesState& propertiesState();

namespace property_row {
inline constexpr int Marker = 2;
inline constexpr int Opacity = 3;
inline constexpr int Plot = 4;
inline constexpr int Value = 5;
inline constexpr int Iteration = 12;
inline constexpr int Parameter = 13;
inline constexpr int Table = 14;
inline constexpr int Axis = 15;
inline constexpr int Function = 16;
}  // namespace property_row

// Row 0's records that hold the object and the object to switch to.
inline constexpr int kObjectRecord = 0;
inline constexpr int kSwitchRecord = 1;

// Whether a page row applies to the object in the current sketch.
bool propertyPageApplies(int row, GObj* obj);
// The object the records were loaded for.
GObj* propertiesObject();
// Fills the records for the object and selects it alone; false when memory
// runs out.
bool loadPropertyRecords(GObj* obj, int row);
// Store (commit) or revert every applicable row.
void finishPropertyRecords(bool commit);
void freePropertyRecords();
// After every save of a page; nonzero asks the pages to reload.
int applyPropertiesLive(void* records);
// Whether the current sketch is a custom tool's.
bool inToolSketch();
// Whether the object is one of the givens of the custom tool whose sketch
// is current (the tool's other objects are not).
bool isToolSketchGiven(const GObj* obj);

}  // namespace trellion
