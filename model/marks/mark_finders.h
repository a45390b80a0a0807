// Finding what a transformation needs when nothing is marked: a centre for
// rotations and dilations, a mirror for reflections. What is found becomes
// the mark.
#pragma once

namespace trellion {

struct GObj;

// Kind 1 for a rotation, 2 for a dilation. The marked centre when valid and
// defined; otherwise a marked vertex or ratio point, or the point nearest the
// middle of the window (shown ones first), which becomes the centre. Null
// when the sketch has no point.
GObj* findOrMakeCentrePoint(int kind);

// The marked mirror when valid and defined; otherwise the straight or axis
// nearest the middle of the window (shown ones first), which becomes the
// mirror. Null when there is none.
GObj* findOrMarkMirror();

}  // namespace trellion
