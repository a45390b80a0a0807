// Which coordinate system graph commands, plots and measurements use: the
// sketch's marked one, or the best other one, or a new one.
#pragma once

namespace trellion {

struct GObj;
struct Sketch;

// What a caller wants of the system it gets: each axis trigonometric (1),
// plain (0) or either (-1).
struct CoordSysWish {
    int xTrig = -1;
    int yTrig = -1;
};

// The marked system (valid and defined) unless `search`; otherwise the
// defined system other than the marked one that scores best (+1 for each
// axis as wished, +4 when shown; 6 ends the search). With `mark` the winner
// is shown (*made = 1 when it had to be), marked and its indicator shown; with
// no system at all a new fitted one is made and marked (*made = 1). Null when
// there is none and none is made. `leaving`, a system on its way out of the
// sketch, is never chosen.
GObj* chooseCoordSys(CoordSysWish wish, bool mark, bool* made, bool search,
                     const GObj* leaving = nullptr);

// The sketch's marked coordinate system, for its stored record; and marking
// one read back (false for an object that is no coordinate system).
GObj* markedCoordSysOf(const Sketch& sketch);
bool markCoordSysOf(Sketch* sketch, GObj* system);

}  // namespace trellion
