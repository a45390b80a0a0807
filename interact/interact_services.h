// What pointer interaction asks of the layers above it (commands, the shell)
// and of the pieces of interaction that come later (the construction tools,
// the Text and Information tools, the Marker tool). Each owner fills its
// entries at engine start-up; an empty entry does nothing or answers 0, so
// the arrow tools work on their own in tests.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/rect16.h"
#include "model/constraints/genus.h"

namespace trellion {

struct GObj;
struct Sketch;
struct UndoRecord;
struct VQDPixelBuffer;

// A tracker's protocol: point, event flags, message, its record, out shape.
using TrackerCallback = int (*)(Point16 point, int flags, int message, void** record, int* shape);
// A kind's or a tool's offer to take the pointer: with message 0 it declines
// (false) or fills the callback and record and writes a shape.
using TrackerFactory = bool (*)(GObj* obj, Point16 point, int flags, TrackerCallback* callback,
                                void** record, int* shape);

// One item of a pop-up menu the engine asks for; an empty text is a separator.
struct PopupMenuItem {
    std::u16string_view text;
    bool checked = false;
    bool enabled = true;
};

// The Properties sheet's first rows, for the engine's openers.
inline constexpr int kPropertiesObjectRow = 0;
inline constexpr int kPropertiesLabelRow = 1;

struct InteractServices {
    // The pen points the front view has gathered since the last take, added
    // to the stroke (mode -1 a stroke starts, 0 it goes on, 1 it stops);
    // false when the view takes no pen input, so the pointer's point counts.
    bool (*takeInkPoints)(std::int32_t mode);
    // The layer the freehand drawing is drawn into until it is committed:
    // the current sketch's main view's, covering what it shows; null when
    // there is none, and the Marker then draws nothing.
    VQDPixelBuffer* (*strokeLayer)();
    // The same drawing as the screen shows it, at the screen's resolution
    // (a whole number of pixels a unit), for a view on a scaled screen; null
    // on an unscaled one, where the layer above is shown as it is.
    VQDPixelBuffer* (*strokeScreenLayer)();
    // Commands: the selection summary (common genus, more than one) and the
    // selection tools' hint; the context menu for the background (null) or
    // for the selected objects; the queued command-state refresh.
    bool (*selectionSummary)(GenusId* common, bool* plural, bool* calculations);
    void (*showToolHint)();
    void (*showContextMenu)(GObj* hit, Point16 point);
    void (*flushCommandStates)();
    // Values and tables: the value entry of a parameter, the calculator on an
    // expression (function flag), one more or one fewer table entry.
    void (*editParameterValue)(GObj* parameter);
    void (*openCalculator)(GObj* expression, bool function);
    void (*addTableEntry)(GObj* table);
    void (*removeLastTableEntry)(GObj* table);
    int (*tableEntryCount)(GObj* table);
    // The shell: scroll the main view to a sketch origin, refresh the
    // document's views at once, a style metric added to the pick tolerance.
    void (*scrollMainView)(Sketch* sketch, Point16 origin);
    void (*refreshDocumentViews)(Sketch* sketch);
    double (*extraPickMargin)();
    // Active parts of objects that are not arrow-selectable (button frames,
    // a parameter's value, a live reference of a composite text).
    bool (*onActivePart)(GObj* obj, Point16 point);
    // Whether a button's action is running (hint 47 in place of 3).
    bool (*buttonActionRunning)(GObj* button);
    // Drop tracking: the topmost object under a point that carries a
    // picture (a drop may replace its picture), or null.
    GObj* (*pictureObjectAt)(Point16 point);

    // Construction tools 4 to 11, 14 and 16: press, move in mode 5, the
    // release acting as a click, a double click (true when consumed), hover,
    // and stopping the tool (mode 5 ends).
    void (*toolPress)(int flags, Point16 point);
    void (*toolMove)(int flags, Point16 point);
    void (*toolClick)(int flags, Point16 point);
    bool (*toolDoubleClick)(int flags, Point16 point);
    void (*toolHover)(int flags, Point16 point);
    void (*stopTool)();
    // The Text tool and the in-place edit: a press (double for the second
    // of a double click), a press while an edit is open, the caption frame's
    // moves (modes 6 and 7) and release (released 0 when cancelled), hover.
    void (*textToolPress)(Point16 point, bool isDouble);
    void (*textEditPress)(int flags, Point16 point);
    void (*captionFrameMove)(int flags, Point16 point);
    void (*captionFrameRelease)(int flags, Point16 point, bool released);
    void (*textHover)(int flags, Point16 point);
    // The Information tool: press, moves in mode 8, release, hover; the
    // balloon under a point (right-button menu, shape 22).
    void (*informationPress)(int flags, Point16 point);
    void (*informationMove)(int flags, Point16 point);
    void (*informationRelease)(int flags, Point16 point, bool released);
    void (*informationHover)(int flags, Point16 point);
    bool (*balloonAt)(Point16 point);
    void (*balloonMenu)(Point16 point);
    // The shell: a pop-up menu at the pointer, answering the chosen item's
    // index (-1: none); the parts of the sketch's main view that floating
    // windows cover, in sketch coordinates (at most `capacity`, the count).
    int (*trackPopupMenu)(const PopupMenuItem* items, int count, Point16 point);
    int (*coveringWindowRects)(Sketch* sketch, Rect16* out, int capacity);
    // The Marker tool's object under a point and its tracker factory.
    GObj* (*markerObjectAt)(Point16 point);
    TrackerFactory markerTracker;
    // Finishes the Marker's freehand stroke in progress (ending its mode).
    void (*finishFreehandStroke)();
    // Kinds' click trackers (value fields, buttons, caption margins).
    TrackerFactory kindTracker;
    // Ends every active mode except those in the mask (motions kept).
    void (*endActiveModesExcept)(std::int32_t keepMask);
    // Whether motions are active (a still marquee is evaluated again).
    bool (*motionsActive)();

    // The tool palette: tell the toolbox the palette changed (queued, so it
    // redraws after the change is complete); end one active mode (balloons,
    // a pending tool action, the Marker's stroke); restart the tick count of
    // new path markers; prepare a construction tool's or a custom tool's
    // construction (false: it cannot begin); choose the last listed custom
    // tool again (false when there is none).
    void (*postToolboxUpdate)();
    void (*endActiveMode)(int mode);
    void (*resetMarkerTicks)();
    bool (*prepareToolConstruction)(int tool);
    bool (*prepareCustomTool)(Sketch* toolSketch);
    bool (*chooseLastCustomTool)();
    // The undo records pushed after `since` become one (a drag and the
    // merge at its end); 0, or 100 when memory runs out.
    int (*joinUndoRecordsSince)(Sketch* sketch, UndoRecord* since);

    // The keyboard: Escape's cascade; the Delete command when its row is
    // enabled (false: not run); the first, last, previous or next page; a
    // sampler's sample count one step up or down and the selection's
    // iteration depth (mode, delta), each true when it changed; buttons
    // pressed by their shortcut, or one button pressed (true when pressed);
    // the arrow keys held now, from the shell's key events (true when any).
    void (*escapeKey)();
    bool (*deleteSelection)();
    void (*goToPage)(int which);
    bool (*scaleSamplerCount)(GObj* sampler, bool up);
    bool (*changeIterationDepth)(int mode, int delta);
    bool (*pressButtonsByShortcut)(char16_t character);
    bool (*pressButton)(GObj* button);
    bool (*heldArrowKeys)(int* dx, int* dy);

    // The Properties sheet on an object, on the page of the given row (0
    // Object, 1 Label, ...); -1 (a just-made button, on its own page) and 4
    // (a just-made plot) open it on an object that was just made, whose
    // hidden state and domain then record no undo step. True when it was
    // closed with OK. The Text tool's text
    // object into which a link can be inserted under a point, and its choice
    // menu, which installs its own tracker (false when declined; *shape its
    // pointer).
    bool (*openProperties)(GObj* obj, int page);
    GObj* (*pickTextObject)(Point16 point, int flags);
    bool (*popupTextChoiceMenu)(GObj* obj, Point16 point, int flags, int* shape);

    // A tool's labelled givens found no match: tells the user which objects
    // the tool assumes. `givens` are the tool sketch's givens in order and
    // `resolution` their matches (null: none). True when a message was shown.
    bool (*askForMissingGivens)(Sketch* tool, const GObj* const* givens, GObj* const* resolution, int count);
};

InteractServices& interactServices();
void resetInteractServices();

}  // namespace trellion
