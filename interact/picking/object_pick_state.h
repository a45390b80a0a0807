// The module state of picking objects for a dialog: the one highlighted
// object with what it takes to give it back, and the one dialog's picking
// callbacks with its current target.
#pragma once

#include <cstdint>
#include <vector>

namespace trellion {

struct GObj;
struct Sketch;

// What highlighting changed on an object, so that it can be undone.
struct HighlightRecord {
    GObj* object = nullptr;
    std::int32_t hiddenBefore = 0;
    // The label was shown only for the highlight.
    bool labelShownForHighlight = false;
    // The highlight bit was set before the highlight.
    bool wasHighlighted = false;
    // The highlight was drawn (not while highlight changes were locked).
    bool applied = false;
};

// The dialog's callbacks; any may be absent but accept.
struct ObjectPickCallbacks {
    int (*accept)(GObj* obj, int mode, void* data) = nullptr;
    void (*commit)(GObj* target, GObj* textObject, int mode, void* data, void* out) = nullptr;
    void (*hoverChanged)(GObj* previous, GObj* target, int mode, void* data) = nullptr;
    void (*nothingHit)(GObj* firstRejected, GObj* none, int mode, void* data, void* out) = nullptr;
    void (*rejected)(GObj* firstRejected, int mode, void* data) = nullptr;
};

struct ObjectPickState {
    ObjectPickCallbacks callbacks;
    void* data = nullptr;
    int mode = 0;
    // A live reference inside a text object can be picked by itself.
    bool partsMode = false;
    GObj* target = nullptr;
    GObj* textObject = nullptr;
    int partIndex = -1;
    // The target this module set the highlight bit on, and the text object
    // whose highlighted-part list it extended (with the index it added).
    GObj* highlightedTarget = nullptr;
    GObj* extendedText = nullptr;
    int extendedIndex = -1;
    GObj* firstRejected = nullptr;
    GObj* lastReportedRejected = nullptr;
};

struct HighlightLock {
    const Sketch* sketch = nullptr;
    int count = 0;
};

struct HighlightState {
    HighlightRecord current;
    // The sketches whose highlight changes are held back, with their counts.
    std::vector<HighlightLock> locks;
    // Highlights replaced while changes were locked, given back once the
    // lock ends.
    std::vector<HighlightRecord> pendingRestore;
};

}  // namespace trellion
