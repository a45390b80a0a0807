// The sketch the engine works on (the current sketch) and the sketch of the
// active document window (the front sketch). Almost every entry into the
// engine makes the wanted sketch current and restores the previous one
// afterwards; CurrentSketchScope does both.
#pragma once

#include <cstdint>

namespace trellion {

struct DocumentRecord;
struct SketchPreferences;
struct Sketch;

Sketch* currentSketch();
DocumentRecord* currentDocument();
Sketch* frontSketch();
DocumentRecord* frontDocument();
// Whether the current sketch is the front sketch.
bool currentIsFront();
std::uint32_t activationCounter();

// Makes the sketch current (null is allowed) and hands the live list arena
// over: the outgoing sketch keeps the arena that was live, the incoming one's
// becomes live. The geometry's display units follow the incoming sketch. Returns the previous
// current sketch, also stored through `previous` when that is not null.
Sketch* setCurrentSketch(Sketch* sketch, Sketch** previous = nullptr);

class CurrentSketchScope {
  public:
    explicit CurrentSketchScope(Sketch* sketch) : previous_(setCurrentSketch(sketch)) {}
    ~CurrentSketchScope() { setCurrentSketch(previous_); }
    CurrentSketchScope(const CurrentSketchScope&) = delete;
    CurrentSketchScope& operator=(const CurrentSketchScope&) = delete;
    Sketch* previous() const { return previous_; }

  private:
    Sketch* previous_;
};

// Makes the current sketch the front one.
void activateFrontSketch();
// For a front sketch that is going away: no sketch is front any more.
void dropFrontSketch();

// The preferences in force: the current sketch's copy, the global block for a
// custom-tool sketch, null without a current sketch.
SketchPreferences* sketchPrefs();

// Brings the geometry's display units in line with the current sketch's
// units, after they changed.
void refreshDisplayUnits();

// Whether some object of the current sketch is defined and not hidden.
bool sketchHasShownGObj();

// Engine shut-down and tests: no current or front sketch, counters cleared.
void resetCurrentSketchState();

}  // namespace trellion
