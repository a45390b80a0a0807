// The kind slots of measurements: setting up their display from a value
// format, freeing and copying their data, and the stored value-format record
// that follows their caption record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trellion {

struct GObj;
struct RecordTransfer;

// The value-format record: u16 length (6), u16 name mode, u16 precision,
// padded to a multiple of 4. Beside a headerless caption it is u32 0, u16 1,
// u16 precision (at most 4), and reads back with the name from the template.
inline constexpr std::size_t kValueFormatLength = 6;
inline constexpr std::size_t kValueFormatStored = 8;
inline constexpr std::int32_t kLargestPrecision = 5;

// Slot 9: with an object, its display from the ValueFormat (made for the
// object's row when null): the caption, style, position, precision, name
// mode and custom name pass to the object. Without one, only frees the
// format's trees. False when no caption can be made.
bool initMeasureCaption(GObj* obj, void* format);
// Slot 10.
void freeMeasureData(GObj* obj);
// Slot 13: a copy that shares the parents' data and shows no name of its own.
GObj* copyMeasureShallow(GObj* obj);
// Slot 17: the caption record (holding the custom name in name mode 2, else
// an empty caption: the displayed caption is built again from the value),
// then the value-format record. Reading clamps the precision to 5 and a name
// mode above 2 to 3. Results: those of the caption record; 40 when the
// value-format record is missing or short; 100 when memory runs out.
int streamMeasureData(RecordTransfer& transfer, GObj* obj);

void installMeasureKind();

}  // namespace trellion
