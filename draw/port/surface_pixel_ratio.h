// How many device pixels a surface gives each pixel of the drawing's own.
//
// A view on a scaled screen paints its image at the screen's resolution: its
// device context maps the sketch onto 1.25, 1.5 or 2 device pixels a unit,
// and what is one pixel at 1 (a pen's width, the half-pixel offset of the
// anti-aliased layer, a one-pixel line's place) becomes that many device
// pixels there, so that the sketch looks as it does unscaled; so do the
// view's trace layers, at the ratio rounded up. Pictures, printers, exports
// and the Marker's open drawing paint at 1, and so does any surface nobody
// gave a ratio.
//
// A ratio holds while its scope lives; the scopes are few (a view's image,
// its trace layers, the bands and the drag pictures drawn for it), and a surface without one
// costs a single read to ask about.
#pragma once

namespace trellion {

class Surface;

class SurfacePixelRatio {
  public:
    // A ratio of 1 (or none that is positive) gives the surface none.
    SurfacePixelRatio(const Surface* surface, double ratio);
    ~SurfacePixelRatio();
    SurfacePixelRatio(const SurfacePixelRatio&) = delete;
    SurfacePixelRatio& operator=(const SurfacePixelRatio&) = delete;

  private:
    int slot_ = -1;
};

// 1 for a surface without a scope.
double surfacePixelRatio(const Surface* surface);

}  // namespace trellion
