// The page rows of the Properties sheet that every page shares: how many
// records each row keeps, the control that shows a record, and the row a
// button's own page has. The three modes of a row's logic: load (object to
// records), store (records to object, on OK) and revert (on Cancel).
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

namespace property_row {
inline constexpr int Object = 0;
inline constexpr int Label = 1;
inline constexpr int Animate = 6;
inline constexpr int HideShow = 7;
inline constexpr int Move = 8;
inline constexpr int Scroll = 9;
inline constexpr int Link = 10;
inline constexpr int Presentation = 11;
inline constexpr int Count = 17;
}  // namespace property_row

namespace page_mode {
inline constexpr int Load = 0;
inline constexpr int Store = 1;
inline constexpr int Revert = 2;
}  // namespace page_mode

// The records of a row (0 outside the table).
int propertyRowRecordCount(int row);
// The control that shows record `index` of a row; 0 when it has none.
int controlIdForRecord(int row, int index);
// The row of the page that belongs to the button's type; the Label row for
// a type without a page of its own.
int buttonPropertiesPage(const GObj* button);
// The help topic of a row's page (0 outside the table).
int propertyRowHelpTopic(int row);

}  // namespace trellion
