// What the object model asks of the subsystems above it: views, motion,
// pointer tracking, text editing, commands and undo. Each module fills its
// entries at engine start-up; an empty entry does nothing (or answers 0), so
// the model works on its own in tests and tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/memory/list_arena.h"
#include "core/rect16.h"

namespace trellion {

struct DrawContext;
struct GObj;
struct GObjHead;
struct MfsNode;
struct MfsTextStyle;
struct ObjectLabel;
struct Sketch;
struct UndoRecord;
struct UndoRecordHeader;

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
    // At once (freed), or each with its fade-out.
    void (*closeAllBalloons)(Sketch* sketch, bool atOnce);
    void (*showPendingStatusPrompt)();
    void (*updateMotionModeFlags)();
    void (*endActiveModesExcept)(std::int32_t keepMask);
    void (*cancelShellRefresh)();
    void (*markCommandGroupsDirty)(std::uint32_t groups);
    void (*freeUndoHistory)(Sketch* sketch);
    // The end of a road of input on `page`, whose current undo record was
    // `since` when the road began: the steps it recorded are taken back when
    // the work they started was stopped (see stopped_change.h).
    void (*takeBackStoppedChange)(Sketch* page, UndoRecord* since);
    // The last hold on `page` let go (take_back_hold.h), whatever became of
    // the change: the Redo steps set aside when it recorded its first step
    // are freed, unless the take-back put them back.
    void (*takeBackHoldsEnded)(Sketch* page);
    // Whether the user stopped the long work of what just ran (an Escape
    // waiting after its last progress step counts): a drag step or a motion
    // tick whose work was stopped is taken back.
    bool (*changeWorkStopped)();
    // Stops the work of what runs now, as Escape during it would.
    void (*stopChangeWork)();
    void (*sketchNameChanged)(Sketch* sketch);
    // The undo record of a drag or motion: it saves the state of the objects
    // that will move. 0 on success.
    int (*recordMotionUndo)(GObj* const* objects, int count, std::int32_t undoName);
    // The pointer's displacement in screen units since the press, by which
    // the text-like objects of a drag move; false when there is none.
    bool (*screenMoveDisplacement)(double* dx, double* dy);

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

    // Creating, hiding, recomputing and drawing objects. An empty entry
    // keeps creation correct on its own: a duplicate that cannot be
    // recognised is simply made again.
    //
    // Labels: the automatic label of a new object, releasing a label's text
    // and tree, placing a label after a compute, measuring a label
    // whose width is not known yet, and painting a separate label.
    void (*setupAutomaticLabel)(GObj* obj);
    void (*releaseLabel)(ObjectLabel* label);
    // An object was added at the end of the current sketch's chain.
    void (*objectAppended)(const GObj* obj);
    void (*placeLabel)(GObj* obj);
    void (*measureLabel)(GObj* obj);
    void (*paintLabel)(DrawContext* context, GObj* obj);
    // An object whose frame takes its label's size (a button) lays the frame
    // out again when its label changed since; true for such objects. Walks
    // on the user-interface thread call it before they read the bounds, so
    // that no band of a pass in bands writes bounds the others read.
    bool (*settleLabelFrame)(GObj* obj);
    // A polygon's genus changed: its derived label and its children's are
    // made again.
    void (*relabelAfterGenusChange)(GObj* obj);
    // A point took children (a split or a merge, done or undone): the texts
    // among them that show its label are built again.
    void (*refreshTextsShowing)(GObj* obj);
    // The sketch's document has changes to save.
    void (*markDocumentModified)(Sketch* sketch);
    // The style fields of new objects from the preference defaults.
    void (*defaultObjectStyle)(GObjHead* head);
    // The caption style of text and value objects follows their label style.
    void (*setCaptionStyle)(GObj* obj, const MfsTextStyle& style);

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
    // The construction tools look for duplicates among the objects a batch
    // made: the existing dotted objects they coincide with, which the batch's
    // record draws dashed.
    std::vector<GObj*> (*noteCreatedObjects)(GObj* const* objects, int count);

    // The colour list of the drawing layer: its count and colours.
    int (*colourListCount)();
    std::uint32_t (*colourListEntry)(int index);

    // The box of the in-place text edit under way, false when none.
    bool (*activeTextEditBox)(const Sketch* sketch, Rect16* box);
    // Whether the user pressed Escape or clicked during an animation.
    bool (*checkUserInterrupt)();
    // An object carrying the last mark set (a tool playback's objects) was
    // destroyed, left the sketch or came back (the mark event).
    void (*playbackMarkEvent)(GObj* obj, int markEvent);
    // The shell refreshes scroll bars and views at the next idle pass.
    void (*scheduleDeferredRefresh)(Sketch* sketch);
    // The part of the sketch's window the user can see, in sketch
    // coordinates: a frame larger than the room its docked panes leave it,
    // or running past the screen, hides the rest. False when it is unknown.
    bool (*visibleWindowPart)(const Sketch* sketch, Rect16* part);
    // The parts of the sketch's window that panes and bars floating above it
    // cover, at most `capacity` of them, in sketch coordinates; the count.
    int (*coveredWindowParts)(const Sketch* sketch, Rect16* parts, int capacity);
    // The view clears its off-screen layers (traces are erased).
    void (*clearViewLayers)(Sketch* sketch);
    // The display metric of sampler cells in pixels.
    int (*samplerCellMetric)();

    // Axes: the ten tick-label templates that the tick drawing keeps for
    // each axis (freed with the axis, reset after a style or scale change),
    // the extent of the widest tick label, and the screen rectangle of
    // labelled tick n (false for tick 0 and while none can be made).
    void (*freeAxisTemplates)(GObj* axis);
    void (*resetAxisTemplates)(GObj* axis);
    void (*measureAxisLabelExtent)(GObj* axis, std::int32_t* width, std::int32_t* height);
    bool (*axisTickLabelRect)(GObj* axis, std::int32_t index, Rect16* rect);

    // The undo list of the command layer: a record with room for the
    // sub-records, whose payload the caller fills from *firstSubrecord (null
    // when memory runs out); and linking it after the current position.
    // Without them nothing is recorded and every step still succeeds.
    UndoRecord* (*newUndoRecord)(const UndoRecordHeader& header, int subrecordCount,
                                 std::size_t payloadBytes, std::byte** firstSubrecord);
    void (*pushUndoRecord)(UndoRecord* record, int perform);
    // The sub-record of an expression's redefinition (type 15): it holds the
    // other definition, which applying it swaps in, in either direction.
    int (*swapObjectStates)(std::byte* payload, std::size_t length);
    // A sampler's domain sub-record (type 9), both ways.
    int (*swapLocusUndo)(std::byte* payload, std::size_t length);
    void (*freeObjectStates)(std::byte* payload, std::size_t length);
    // The sub-records of captions: a text edit (type 14), which swaps in the
    // other tree, parents and part records, and a margin change (type 20).
    int (*swapCaptionText)(std::byte* payload, std::size_t length);
    void (*freeCaptionEditRecord)(std::byte* payload, std::size_t length);
    int (*moveCaptionMargin)(std::byte* payload, std::size_t length);
    // State of its own that a dependent may change while a motion runs (a
    // locus's domain widens to a driver dragged past its end): appended to
    // the motion's record as sub-records that exchange it both ways.
    void (*appendMotionStateUndo)(GObj* obj, std::vector<std::byte>& payload);
    // The label sub-records (types 35 and 36): the labels and counters they
    // hold are put back, and freed with the record. A replay first meets the
    // side it leaves, and notes it.
    void (*applyLabelStates)(std::byte* payload, std::size_t length);
    void (*noteLabelStates)(std::byte* payload, std::size_t length);
    void (*freeLabelStates)(std::byte* payload, std::size_t length);
    // A step that names objects on the way outside a command (a drag): the
    // labels it gives join the undo record it pushes. The opened watch is
    // handed back to be closed once the step ends.
    void* (*openLabelWatch)();
    void (*closeLabelWatch)(void* watch);
    // A parameter's value in display units (false for other objects), and
    // setting it without undo; the undo of a motion saves and exchanges it.
    bool (*parameterValue)(const GObj* obj, double* value);
    void (*setParameterValue)(GObj* obj, double value);
};

ModelServices& modelServices();
// A change of what a save writes of the sketch that no undo step holds (a
// depth or a sample count stepped, a table's periodic rows, snapping turned
// on): the document is marked modified (the rule is written beside
// isDocumentModified). Nothing for a sketch that is no part of a document.
void markChangeWithoutUndo(Sketch* sketch);
// Empties every entry (engine shut-down, tests).
void resetModelServices();

}  // namespace trellion
