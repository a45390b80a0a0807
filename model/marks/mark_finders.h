// Finding what a transformation needs when nothing is marked: a centre for
// rotations and dilations, a mirror for reflections. What is found becomes
// the mark.
#pragma once

namespace trellion {

struct GObj;

// Kind 1 for a rotation, 2 for a dilation. The marked centre when valid and
// defined; otherwise a marked vertex or ratio point, or the point nearest the
// middle of the window (shown ones first), or a new free point there, which
// becomes the centre; a hidden one is shown with undo. Null when no point
// can be made.
GObj* findOrMakeCentrePoint(int kind);

// The marked mirror when valid and defined; otherwise the straight or axis
// nearest the middle of the window (shown ones first, a hidden one shown with
// undo), which becomes the mirror. Null when there is none.
GObj* findOrMarkMirror();

}  // namespace trellion
