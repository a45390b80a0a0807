// While a save waits for another program's save of the same file to let go
// of it, the windows keep painting: the wait runs in short slices, and each
// slice delivers what the window system asks to be painted, with the engine
// kept out. Input waits in the queue until the save is over.
#pragma once

namespace trellion {

// One slice: delivers what waits to be painted, and no input, no timer and
// no step of the engine.
void paintWhileASaveWaits();

// Made the saves' wait slice at start-up; taken back at the end.
void startPaintingWhileSavesWait();
void stopPaintingWhileSavesWait();

}  // namespace trellion
