// A caption's references on the screen: the box of each, the one under the
// pointer, the frames around those pressed, and the tracker that follows a
// press on one (revealing its target for a moment, or pressing a button it
// names). Also the text kind's own parts: a caption shows its whole text.
#pragma once

#include <cstdint>

#include "core/rect16.h"

namespace trellion {

struct DrawPort;
struct GObj;
struct KindPartOps;

// The text kind's parts: none to choose, the caption's own tree.
extern const KindPartOps kTextPartOps;

// The screen box of reference `index` of a laid-out caption: the node's box
// in its tree, moved to the text's origin (box origin, margins, the root's
// ascent). False when there is none or the tree needs layout.
bool liveRefRect(int index, GObj* caption, Rect16* rect);
// The first reference whose box holds the point and whose target is not a
// caption.
bool compositeTextPartRect(GObj* caption, Point16 point, GObj** target, int* index);
// A parameter's edit box is its value reference, index 7 of its display.
inline constexpr int kValueReferenceIndex = 7;
// Whether the point lies in the edit box of a parameter that shows one in the
// sketch; *index (may be null) is then the value reference's index.
bool hitParameterValue(GObj* obj, Point16 point, int* index);
// A rounded frame around each reference shown pressed.
void drawHighlightedRefs(GObj* caption, DrawPort* port);

struct ReferenceTracker {
    GObj* caption = nullptr;
    GObj* target = nullptr;
    int index = -1;
    bool inside = false;
};
// A press on a reference of the caption; false (nothing started) when none
// is under the point.
bool beginReferenceTracker(GObj* caption, Point16 point, ReferenceTracker* tracker);
// While pressed: the reference shows pressed and its target highlighted
// while the pointer stays in its box.
void moveReferenceTracker(ReferenceTracker* tracker, Point16 point);
// Release (or cancel): the press look goes; a release inside presses a
// button target once; the reveal ends.
void endReferenceTracker(ReferenceTracker* tracker, Point16 point, bool released);

}  // namespace trellion
