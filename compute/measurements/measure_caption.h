// The displayed text of calculations and parameters: the name, the equals
// sign, the value and its units, with the value rewritten in place after each
// compute by the number formatting of the text layer.
#pragma once

namespace trellion {

struct GObj;
struct MfsNode;

// The display slots of a value object's caption.
inline constexpr int kCaptionNameSlot = 0;
inline constexpr int kCaptionUnitSlot = 1;
inline constexpr int kCaptionValueGroupSlot = 2;
inline constexpr int kCaptionValueSlot = 4;
// A parameter with an edit box shows its value inside this box.
inline constexpr int kCaptionValueBoxSlot = 7;
inline constexpr int kCaptionSlotCount = 8;

// Builds the caption tree again: "<H<%N><%1xC>>" with the name part, then
// " = ", the value and the units (when the value has units). False when it
// could not (the old tree stays).
bool buildMeasureCaption(GObj* obj);
// After a compute: builds the caption when it has none or the units changed,
// then writes the value (as a fraction of π where that applies) or
// "undefined" into it, hiding the units of an undefined value, and lets the
// kind's text category know.
void refreshMeasureCaption(GObj* obj);

// The value group is a choice whose shown alternative is not linked to it as
// a child: a change marked inside the alternative is passed on to the group,
// so that the caption's layout reaches it.
void markValueGroupForLayout(GObj* obj);

// The name part of the caption (what "<%N>" gives) appended to `parent`, by
// the name mode: the caption template expanded, nothing, the custom name or
// the current label (a given of the tool being applied is named by its
// label). A markup reader result.
int measureNameMfs(const GObj* obj, MfsNode* parent);
// The caption template (string group 6) expanded for the object, empty for a
// template that names no item; null when it cannot be expanded.
MfsNode* measureTemplateNameMfs(const GObj* obj);

}  // namespace trellion
