// The logic of the Object, Label, Opacity, Table, Axis and Function rows of the Properties sheet
// between an object and its records: defaults, load, store and revert.
#pragma once

#include <vector>

#include "dialogs/framework/control_record.h"

namespace trellion {

struct GObj;

// The default records of a row that is not a button's.
std::vector<ControlRecord> propertyRowDefaults(int row);
void runPropertyRow(int mode, GObj* obj, int row, ControlRecord* records);
// The opacity row applied while the sheet is open: the frame option and the
// opacity at once, the opacity read back as the object clamped it.
void applyOpacityLive(GObj* obj, ControlRecord* records);
// The function row's smoothing applied while the sheet is open.
void applySmoothingLive(GObj* obj, ControlRecord* records);

// Object row records.
namespace object_record {
inline constexpr int Hidden = 2;
inline constexpr int HiddenAtLoad = 3;
inline constexpr int Parents = 4;
inline constexpr int Children = 5;
inline constexpr int Selectable = 6;
inline constexpr int Description = 7;
}  // namespace object_record

namespace label_record {
inline constexpr int Text = 0;
inline constexpr int Shown = 1;
inline constexpr int Style = 2;
inline constexpr int UseLabel = 3;
inline constexpr int UseLabelText = 4;
}  // namespace label_record

inline constexpr int kLabelCapacity = 256;

}  // namespace trellion
