// The glide of a point merged from the menu: 25 steps 20 ms apart on the
// engine task list, each moving the point a 25th of the way to its target,
// then the merge itself. A free picture merged onto a point glides the same
// way, its box moving until its centre is on the point, and is then centred
// there. A pending glide is finished at once by any command
// that starts meanwhile; the user's interrupt ends the glide early (the merge
// still happens); freeing the sketch drops it.
#pragma once

namespace trellion {

struct GObj;
struct Sketch;

// 0: the glide is under way and the merge will follow. `point` is a point
// (merged into the target point) or a free picture (centred on it).
int startPointGlide(GObj* point, GObj* target);
// Carries out a pending glide's merge now; its result, 0 when none.
int finishPointGlide();
// Drops the sketch's glide without merging.
void stopPointGlide(Sketch* sketch);
bool pointGlideActive();
void resetPointGlide();

}  // namespace trellion
