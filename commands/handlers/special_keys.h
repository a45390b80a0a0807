// The sketch's special keys that the keyboard commands call directly:
// Escape's cascade and the page keys.
#pragma once

namespace trellion {

// Ends the first of: an open text edit, the information balloons, a
// freehand stroke, a pending tool action or a tool other than the default
// one; else deselects everything, or stops the motions, or erases the
// traces.
void onEscapeKey();

inline constexpr int kNextPage = 0;
inline constexpr int kPreviousPage = 1;
inline constexpr int kLastPage = 2;
inline constexpr int kFirstPage = 3;
// Asks the front document to switch pages; beeps when the page stays.
void goToRelativePage(int which);

}  // namespace trellion
