// What creating, hiding, recomputing and drawing objects ask of the modules
// above the object model: labels, marks, motions, intersection caches, the
// comparisons of construction data that only the owning families know, the
// shell's refreshes and the colour list. Each module fills its entries at
// engine start-up; an empty entry does nothing (or answers "no"), which keeps
// creation correct on its own: a duplicate that cannot be recognised is
// simply made again.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "model/gobj.h"

namespace trellion {

struct DrawContext;
struct Sketch;

struct ObjectServices {
    // Labels: the automatic label of a new object, releasing a label's text
    // and tree, placing a label after a compute, measuring a label
    // whose width is not known yet, and painting a separate label.
    void (*setupAutomaticLabel)(GObj* obj);
    void (*releaseLabel)(ObjectLabel* label);
    void (*placeLabel)(GObj* obj);
    void (*measureLabel)(GObj* obj);
    void (*paintLabel)(DrawContext* context, GObj* obj);
    // The style fields of new objects from the preference defaults.
    void (*defaultObjectStyle)(GObjHead* head);
    // The caption style of text and value objects follows their label style.
    void (*setCaptionStyle)(GObj* obj, const MfsTextStyle& style);

    // Marks take note of objects entering the sketch and forget destroyed ones.
    void (*marksNoteInsert)(GObj* obj);
    void (*marksForget)(GObj* obj);
    // Motions and button actions that involve the object stop.
    void (*stopObjectActivity)(GObj* obj);
    // Hide/show buttons that control the object refresh their state.
    void (*refreshHideShowButtons)(GObj* obj);
    void (*freeIntersectionCache)(GObj* obj);

    // Duplicate search. Whether the candidate already is the intersection
    // that the construction computes from the two parents; whether two
    // objects carry equal data by their transformation layout, equal
    // expression tokens, equal path-marker properties; the angle of a
    // rotation by a fixed angle, read from its construction data.
    bool (*intersectionMatches)(std::int32_t constraint, GObj* candidate, GObj* first,
                                GObj* second);
    bool (*sameTransformationData)(const GObj* obj, ListRef data);
    bool (*sameExpressionTokens)(const GObj* obj, void* kindArgument);
    bool (*sameMarkerProperties)(const GObj* obj, void* kindArgument);
    bool (*fixedRotationAngle)(std::int32_t constraint, ListRef data, double* radians);
    // The construction tools look for duplicates among the objects a batch made.
    void (*noteCreatedObjects)(GObj* const* objects, int count);

    // The colour list of the drawing layer: its count and colours.
    int (*colourListCount)();
    GObjColor (*colourListEntry)(int index);

    // The box of the in-place text edit under way, false when none.
    bool (*activeTextEditBox)(const Sketch* sketch, Rect16* box);
    // The shell refreshes scroll bars and views at the next idle pass.
    void (*scheduleDeferredRefresh)(Sketch* sketch);
    // The view clears its off-screen layers (traces are erased).
    void (*clearViewLayers)(Sketch* sketch);
    // The display metric of sampler cells in pixels.
    int (*samplerCellMetric)();
};

ObjectServices& objectServices();
// Empties every entry (engine shut-down, tests).
void resetObjectServices();

}  // namespace trellion
