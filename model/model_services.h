// What the object model asks of the subsystems above it: views, motion,
// pointer tracking, text editing, commands and undo. Each module fills its
// entries at engine start-up; an empty entry does nothing (or answers 0), so
// the model works on its own in tests and tools.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;
struct MfsNode;
struct Sketch;

struct ModelServices {
    // Heartbeat steps. The motion tick answers whether motions go on; the
    // balloon step whether a balloon is fading; the drop tracking (which does
    // nothing unless the pointer is tracking a drop) whether it is active;
    // the fade groups whether one ran.
    int (*runMotionTick)(Sketch* sketch);
    void (*fadeTraces)(Sketch* sketch);
    int (*blinkCaret)(Sketch* sketch);
    int (*runButtonTimers)(Sketch* sketch);
    int (*stepBalloonFade)(Sketch* sketch);
    int (*trackDrop)(Sketch* sketch);
    int (*runFadeGroups)(Sketch* sketch);
    // Fills the label counters of a new sketch.
    void (*resetLabelCounters)(Sketch* sketch);
    // Whether the sketch is the one its document's views show.
    bool (*isViewSketch)(Sketch* sketch);
    void (*requestViewRedraw)(Sketch* sketch, bool immediate);

    // Stopping and activating sketches.
    void (*stopSoundButtons)(Sketch* sketch);
    void (*stopPointerActivity)(Sketch* sketch);
    void (*stopAllMotions)(Sketch* sketch);
    void (*invalidateDocumentViews)(Sketch* sketch);
    void (*closeAllBalloons)(Sketch* sketch);
    void (*showPendingStatusPrompt)();
    void (*updateMotionModeFlags)();
    void (*endActiveModesExcept)(std::int32_t keepMask);
    void (*cancelShellRefresh)();
    void (*markCommandGroupsDirty)(std::uint32_t groups);
    void (*freeUndoHistory)(Sketch* sketch);
    void (*sketchNameChanged)(Sketch* sketch);

    // Drawing metrics: the pick allowance of the object's line width, in
    // sketch units.
    double (*lineWidthAllowance)(const GObj* obj);
    // The pen width of the object's line width, and the radius and outline
    // width of its point size, in pixels.
    double (*penWidth)(const GObj* obj);
    void (*pointMetrics)(const GObj* obj, double* radius, double* outlineWidth);
    // Whether a picture may be driven by a motion controller.
    bool (*pictureAnimatable)(const GObj* picture);
    // The drawing layer a sampler stores in its own data.
    std::int32_t (*samplerLayer)(const GObj* obj);

    // Live references in formatted text: draw a node plain (0), hovered (1)
    // or pressed (2); highlight the object a node stands for; the pointer
    // shape (link or arrow).
    void (*drawReferenceNode)(MfsNode* node, int state);
    GObj* (*referenceNodeObject)(MfsNode* node);
    void (*setHighlightedObject)(GObj* obj, bool highlighted);
    void (*setLinkCursor)(bool link);
};

ModelServices& modelServices();
// Empties every entry (engine shut-down, tests).
void resetModelServices();

}  // namespace trellion
