// A live reference held under the pointer reveals what it names: the
// object pulses, or, for a Hide or Show button, the objects the button
// would hide or show. Releasing on a button's reference presses it. The
// caption's reference tracker reaches these through the text layer's
// entries, filled at start-up.
#pragma once

namespace trellion {

struct GObj;
struct Sketch;

// Ends any reveal under way, then pulses the target (a Hide or Show
// button's distinct parents, in order). Without memory nothing pulses.
void startReferenceReveal(GObj* target);
// Frees the pulse, giving back what it changed.
void finishReferenceReveal();
// Ends the reveal, then presses the button once.
void pressReferencedButton(GObj* button);

// A sketch that stops (closed, or its page left) ends the pulses it holds.
void endSketchPulses(Sketch* sketch);

void installReferenceReveal();

}  // namespace trellion
