// Which copies of an iterated or traced shape a screen pass draws. A hundred
// thousand copies may lie a fraction of a pixel apart, and each drawn again
// only darkens the edges the copies before it drew: a copy whose defining
// points all lie within an eighth of a pixel of the last copy drawn, in its
// colour, is passed over (the last copy of all is always drawn, so the
// family ends where it ends), and so is a copy whose box misses the pass's
// frame cut to a band's rows. Which copies repeat is decided before the cut,
// alike in every band. On paper every copy is drawn.
#pragma once

#include <vector>

#include "draw/port/draw_port.h"
#include "draw/port/segment_clip.h"
#include "model/objects/color_ref.h"

namespace trellion {

// The pass's frame cut to its band's rows; empty in a pass with no frame.
DeviceRect passDrawingArea(const DrawPort* port);

class CopyFilter {
  public:
    explicit CopyFilter(const DrawPort* port);
    // Whether the copy with these defining coordinates repeats the last copy
    // drawn; otherwise it becomes the last drawn.
    bool repeats(const double* key, int count, ColorRef colour, bool lastCopy);
    // Whether a box, widened by what a stroke may reach, misses the area.
    bool outside(double left, double top, double right, double bottom) const;
    // Whether the segment from p to q, so widened, misses the area.
    bool misses(PointD p, PointD q) const;

  private:
    DeviceRect area_;
    bool cut_ = false;
    bool all_ = false;
    bool seen_ = false;
    std::vector<double> drawn_;
    ColorRef colour_ = 0;
};

}  // namespace trellion
