// The sketch's information balloons as a list and as overlays: opening one
// (its text by describe mode, laid out and placed), bringing one to the
// front, freeing one, the link hover, and the balloon under a point.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/rect16.h"
#include "interact/balloons/info_balloon.h"

namespace trellion {

struct GObj;
struct LiveRegion;
struct Sketch;

// The current sketch's first (front-most) balloon, or null.
InfoBalloon* firstBalloon(const Sketch* sketch);
// The front-most balloon of the current sketch whose frame holds the point,
// with the link region under it (null when none).
InfoBalloon* balloonAtPoint(Point16 point, LiveRegion** link);

// Opens a balloon on the object in the describe mode (freeing the object's
// other balloons): anchored at the given anchors (up to five, tried in order)
// or, without them, unanchored at the visible rectangle's quadrant centres.
// `avoid` is the frame of the balloon a link was followed from. Null when
// it cannot be made.
InfoBalloon* describeObjectInBalloon(GObj* obj, int describeMode,
                                     std::span<const Point16> anchors, const Rect16* avoid);
// A help balloon (string group 25 item `item`) placed from the centres of
// the visible rectangle's two left quadrants.
InfoBalloon* showHelpBalloon(int item);
// Lays the text out again at the balloon's text size, keeping its anchor
// and direction.
void relayoutBalloon(InfoBalloon* balloon);

void bringBalloonToFront(InfoBalloon* balloon);
void invalidateBalloon(const InfoBalloon* balloon);
// Unlinks and frees it; the target gets its hidden state back unless kept.
void freeBalloon(InfoBalloon* balloon);

// The link hover: clears the sketch's current one, then (with a balloon and
// a link) highlights the link's object and styles the link for the state.
void setBalloonHover(InfoBalloon* balloon, LiveRegion* link, int state);

// The frames of the balloons other than `except`, for placement.
std::vector<Rect16> otherBalloonFrames(const InfoBalloon* except);

}  // namespace trellion
