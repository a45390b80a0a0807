// The shared functions that most kinds' behaviour tables point to.
#pragma once

#include "core/rect16.h"
#include "model/objects/dpoint.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {

struct GObj;
struct RecordTransfer;

// Slot 3 and slot 7 of kinds that show and hit nothing.
void drawNothing(DrawContext* context, GObj* obj);
bool hitNothing(Point16 point, GObj* obj);

// Slot 6: re-lays out the object's text through its category's updater; a
// custom-tool given is left alone.
void leavePrintModeDefault(GObj* obj);

// Slot 7: the point lies in the screen box, edges included.
bool boxHitTest(Point16 point, GObj* obj);
// Slot 8: the screen box meets the rectangle.
bool boxMeetsRect(const Rect16& rect, GObj* obj);

// Slot 11: the position record of a text-like object is its screen box.
inline constexpr std::size_t kBoxPositionRecordSize = 8;
int readGObjRecordDefault(RecordTransfer& transfer, GObj* obj);

// Slot 13: same kind, head and genus, a copy of the parent list and the
// construction data shared (never freed by the copy). The copy is in no
// sketch and no child list. Null when memory runs out.
GObj* gobjShallowCopy(GObj* obj);

// Slot 15: moves the image's box so that its centre is the mapped centre of
// the object's box.
void moveBoxWithCentre(GObj* obj, GObj* image, const void* params, TransformMath math);

// Slot 18.
bool yesFunction(const GObj* obj);
bool noFunction(const GObj* obj);

// Slot 19.
float unitOpacity(const GObj* obj);

// Slot 21.
int pathStyleFlags(const GObj* obj);
int interiorStyleFlags(const GObj* obj);
int pointStyleFlags(const GObj* obj);

// Slot 29. Called with a null object for the kind's own class.
int colourClass2(const GObj* obj);
int colourClass3(const GObj* obj);
int colourClass6(const GObj* obj);

// Slot 31: an anchor on the object's box, pulled into the sketch's window
// when it lies outside. 1 when the anchor lies in the window (never for
// placement 2).
bool defaultLabelAnchor(GObj* obj, int placement, Point16& out);
bool centreLabelAnchor(GObj* obj, int placement, Point16& out);

}  // namespace trellion
