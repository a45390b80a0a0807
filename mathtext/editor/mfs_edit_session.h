// The formatted-text editor: one tree edited in place inside a rectangle of a
// view, with a caret or selection, typing, key commands, templates, styles,
// cut, copy and paste, a one-level undo and redo by swapping snapshots, and
// pointer selection. Its host translates keys into command codes, installs
// the callbacks, drives the blinking and paints.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect16.h"
#include "core/styles/mfs_text_style.h"
#include "core/tasks/time_base.h"
#include "mathtext/tree/mfs_node.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

struct MfsEditSession;
struct MfsPointerTracker;

// Key command codes of mfsEditKey.
enum MfsEditCommand : int {
    kMfsKeyLeft = 2,
    kMfsKeyRight = 3,
    kMfsKeyUp = 4,
    kMfsKeyDown = 5,
    kMfsKeyBackspace = 6,
    kMfsKeyDelete = 7,
    kMfsKeyEnter = 8,
    kMfsKeyTab = 9,
    kMfsKeySelectAll = 10,
    kMfsKeyHome = 11,
    kMfsKeyEnd = 12,
    kMfsKeyAlignLeft = 13,
    kMfsKeyAlignRight = 14,
    kMfsKeyAlignCentre = 15,
    kMfsKeyAlignCentreToo = 16,
    kMfsKeyNextWord = 17,
    kMfsKeyPreviousWord = 18,
    kMfsKeyFraction = 21,
    kMfsKeySquareBrackets = 22,
    kMfsKeyParentheses = 23,
    kMfsKeyBraces = 24,
    kMfsKeySuperscript = 25,
    kMfsKeyRadical = 26,
    kMfsKeyBars = 27,
    kMfsKeySubscript = 28,
};
// A code with this bit inserts the symbol whose code is the rest.
inline constexpr int kMfsKeySymbolBit = 0x800;

inline constexpr std::int32_t kMfsCaretBlinkMs = 500;
inline constexpr std::int32_t kMfsClickPhaseMs = 250;
inline constexpr std::int32_t kMfsDoubleClickMs = 500;
inline constexpr int kMfsDoubleClickSlop = 4;
inline constexpr int kMfsScrollMargin = 10;
inline constexpr int kMfsVerticalProbeStep = 2;

struct MfsEditCallbacks {
    // Told by the pointer trackers of each step.
    void (*ownerNotify)(MfsEditSession* edit, std::intptr_t data) = nullptr;
    void (*selectionChanged)(MfsEditSession* edit, std::intptr_t data) = nullptr;
    std::intptr_t selectionData = 0;
    void (*styleChanged)(MfsEditSession* edit) = nullptr;
    // May change the tree (freeing the old one) or refuse it (0).
    int (*pasteFilter)(MfsEditSession* edit, MfsNode** tree) = nullptr;
    int (*copyFilter)(MfsEditSession* edit, MfsNode** tree) = nullptr;
    void (*ended)(MfsEditSession* edit, int reason) = nullptr;
    // The wrap width was dragged to this width (the right edge's drag).
    void (*wrapDragged)(MfsEditSession* edit, std::int32_t width) = nullptr;
};

struct MfsEditSnapshot {
    MfsNode* tree = nullptr;
    // 0: the state before the last change (undo possible); 1: the state an
    // undo left (redo possible).
    int afterUndo = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
};

struct MfsEditSession {
    DrawContext context;  // its origin is the tree's baseline point
    Rect16 rect{};        // the tree's top lies at the rectangle's top
    MfsNode* tree = nullptr;
    int snapshotWanted = 1;
    std::int32_t start = 0;
    std::int32_t end = 0;
    MfsTextStyle currentStyle{};
    MfsEditSession* self = nullptr;
    int activeEnd = 1;  // 1: the end moves; 0: the start
    TimeValue doubleClickDeadline = 0;
    Point16 lastClick{};
    int verticalMove = 0;
    std::int32_t trackedCaret = 0;
    int snapshotSuspensions = 0;
    int inactive = 0;
    int caretVisible = 0;
    Point16 caretTop{};
    Point16 caretBottom{};
    TimeValue blinkDeadline = 0;
    int rememberedX = 0;
    std::int32_t rememberedCaret = 0;
    MfsEditCallbacks callbacks;
    MfsEditSnapshot snapshot;
    MfsTextStyle pendingStyle{};
    MfsPointerTracker* tracker = nullptr;
};

// A new session over the tree (which it takes), caret at 0; null when memory
// runs out (the tree stays the caller's).
MfsEditSession* newMfsEditSession(const Rect16& rect, MfsNode* tree, const DrawContext& context);
// Ends the session and hands the tree back.
MfsNode* endMfsEdit(MfsEditSession* edit, int reason);

void setMfsSelection(std::int32_t start, MfsEditSession* edit, std::int32_t end);
void selectAllMfs(MfsEditSession* edit);
// The last position of the tree.
std::int32_t mfsEditCaretCount(MfsEditSession* edit);
void mfsEditKey(MfsEditSession* edit, int command, bool extend);

void insertMfsText(MfsEditSession* edit, const char16_t* text, std::int32_t length);
// Inserts the node (taken) over the selection. The slots are texts "?" of a
// template: where typing goes on with an empty selection, where it goes on
// when a selection moved into the template, and the slot that receives it.
// 0 when it could not be inserted (the node is freed).
int insertMfsNode(MfsEditSession* edit, MfsNode* node, MfsNode* caretSlot,
                  MfsNode* selectionCaretSlot, MfsNode* selectionSlot);
// Lays out, normalises and inserts a tree (taken); beeps when it cannot.
int insertMfsTree(MfsEditSession* edit, MfsNode* tree);
void deleteMfsSelection(MfsEditSession* edit, std::int32_t start, std::int32_t end);
void applyMfsEditStyle(const MfsTextStyle& style, MfsEditSession* edit);
void clearMfsPendingStyle(MfsEditSession* edit);
void setMfsEditInactive(MfsEditSession* edit, bool inactive);

// The undo snapshot.
void takeMfsEditSnapshot(MfsEditSession* edit, bool suspendable);
void swapMfsEditSnapshot(MfsEditSession* edit, int afterUndo);
bool canSwapMfsEditSnapshot(const MfsEditSession* edit, int redo);
void suspendMfsEditSnapshots(MfsEditSession* edit, bool on);

// The caret, drawn by inverting the view's XOR device context.
void showMfsCaret(MfsEditSession* edit);
void eraseMfsCaret(MfsEditSession* edit);
void blinkMfsCaret(MfsEditSession* edit);
void drawMfsEdit(MfsEditSession* edit);
void drawMfsEditWithBackground(MfsEditSession* edit);
// How far to scroll so that the caret line and a margin show; false when not
// at all.
bool mfsCaretScrollDelta(MfsEditSession* edit, const Rect16& visible, Point16* shift);

// Lays the tree out and puts its baseline below the rectangle's top.
void placeMfsEditTree(MfsEditSession* edit);
// The current style again, then the style callback.
void refreshMfsCurrentStyle(MfsEditSession* edit);
// The default system beep, through the hook the shell installs.
void mfsEditBeep();

// Clipboard texts: UTF-8, zero-terminated, the length counting the zero.
struct MfsClipText {
    char* bytes = nullptr;
    std::size_t length = 0;
};
struct MfsClipTexts {
    MfsClipText markup;  // quoted runs, the "VQD400MfsFormat" bytes
    MfsClipText plain;
    MfsClipText asciiPlain;
};
void freeMfsClipTexts(MfsClipTexts* texts);
// 1 with the texts; 0 for an empty selection (cut: nothing happens; copy
// beeps) or a failure (beeps).
int cutMfsSelection(MfsClipTexts* texts, MfsEditSession* edit);
int copyMfsSelection(MfsClipTexts* texts, MfsEditSession* edit);
// Markup (UTF-8, else 8-bit text in the system's code page) or plain UTF-8
// text, `length` bytes at most, ending earlier at a zero byte. 0 when nothing
// was inserted (it beeps).
int pasteIntoMfsEdit(const char* text, MfsEditSession* edit, std::size_t length, bool isMarkup);
// A normalised copy; 0, or 2 when memory runs out.
int copyMfsResult(const MfsNode* tree, MfsNode** copy);
// 8-bit text as a tree: one run, or left-aligned lines (CR, LF, CR LF and
// LF CR each end one), an empty slot for an empty line. Null for no memory.
MfsNode* mfsFromPlainText(const char* bytes, std::size_t length, int encoding);

// Pointer trackers: the host feeds the moves and the release of a press that
// attached one. The session owns its current tracker.
struct MfsPointerTracker {
    void (*move)(MfsPointerTracker* tracker, Point16 point) = nullptr;
    void (*release)(MfsPointerTracker* tracker, Point16 point) = nullptr;
    void (*releaseHook)(MfsPointerTracker* tracker) = nullptr;  // frees it
    MfsEditSession* edit = nullptr;
    void (*notify)(MfsEditSession* edit, std::intptr_t data) = nullptr;
    std::intptr_t data = 0;
    bool dragging = false;
    TimeValue clickDeadline = 0;
    bool wordMode = false;
    std::int32_t anchorStart = 0;
    std::int32_t anchorEnd = 0;
    Point16 press{};
    std::int32_t wrapWidth = 0;
    int edgeOffset = 0;
};
// A press in the text: the caret (or, with extend, the moving end) goes to
// the point; within the double-click time and distance of the last click it
// selects whole units.
int attachMfsEditOwner(MfsEditSession* edit, Point16 point, bool extend,
                       void (*notify)(MfsEditSession*, std::intptr_t), std::intptr_t data,
                       MfsPointerTracker** tracker);
// A press on the rectangle's right edge: dragging it sets the wrap width.
int attachMfsClickOwner(MfsPointerTracker** tracker, MfsEditSession* edit, Point16 point);
void moveMfsPointer(MfsEditSession* edit, Point16 point);
void releaseMfsPointer(MfsEditSession* edit, Point16 point);

}  // namespace trellion
