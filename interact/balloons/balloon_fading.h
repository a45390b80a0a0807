// The timed life of information balloons on the sketch heartbeat: fading
// out in ten steps (300 ms each when dismissed, 50 ms when closed), text
// that grows or shrinks in 75 ms steps, and a pointer that goes when the
// described object moves away from the anchor.
#pragma once

#include <cstdint>

namespace trellion {

struct InfoBalloon;
struct Sketch;

// The current sketch's balloons: every idle one starts a 300 ms-step fade;
// those counting up from below 0 move one step up.
void fadeAllBalloons();
// Closes the sketch's balloons: at once (freed), or each giving its target
// back and fading out in 50 ms steps.
void closeAllBalloons(Sketch* sketch, bool atOnce);
// Closes one balloon with its 50 ms-step fade.
void closeBalloon(InfoBalloon* balloon);
// A press or the balloon's menu keeps it: opacity 1, not fading.
void cancelBalloonFade(InfoBalloon* balloon);
// Starts the text's size change towards `size`.
void startBalloonTextSize(InfoBalloon* balloon, std::int16_t size);

// The heartbeat's balloon step; 1 while balloons still animate.
int tickBalloonFade(Sketch* sketch);

}  // namespace trellion
