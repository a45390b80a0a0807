// The calculator editor's one record (inside the compute folder only): the
// row being edited, caret and selection, layout, blink, type-ahead and
// preview. Every part of the editor reads and writes it here.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "compute/calculator/calc_editor.h"
#include "compute/calculator/calc_editor_view.h"
#include "compute/calculator/calc_menus.h"

namespace trellion {

// One token of the row with where the layout put it.
struct CalcCell {
    ExprToken token = 0;
    std::int32_t line = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
};

inline constexpr int kCalcCellGrowth = 20;
inline constexpr int kTypeAheadCapacity = 19;
inline constexpr int kTypeAheadDropLength = 18;
inline constexpr int kMaxCandidates = 4;
inline constexpr std::size_t kCandidateNameCapacity = 256;

// The pointer's state between press and release.
enum class CalcPointerPhase { Idle, Selecting };

struct CalcEditor {
    bool active = false;
    // The precision the edited value's caption keeps; a new one takes the
    // sketch's for its units.
    std::optional<std::int32_t> keptPrecision;
    std::int32_t form = kFormPlainCalculation;
    std::u16string functionName;
    std::int32_t notation = 0;

    CalcCell* cells = nullptr;  // allocWithReserve; capacity grows by 20
    int count = 0;
    int capacity = 0;
    std::vector<GObj*> references;

    CalcRect area;
    int lineHeight = kCalcMinLineHeight;
    int maxAscent = 0;
    int firstVisibleLine = 0;
    int visibleLines = 1;
    bool layoutDirty = true;

    int anchor = 0;
    int caret = 0;
    bool caretShown = false;
    TimeValue nextBlink = 0;
    int rememberedX = -1;  // kept over repeated up and down presses

    std::vector<ExprToken> snapshotTokens;
    int snapshotAnchor = 0;
    int snapshotCaret = 0;

    int compileStatus = 0;
    int errorPosition = 0;
    CalcKeyStates keys;
    bool keysChanged = false;

    std::u16string typeAhead;
    // The rest of a name inserted from its first characters: typing it on
    // is absorbed, so a whole name can be typed.
    std::u16string pendingTail;
    std::vector<CalcCandidate> candidates;
    TimeValue candidateDeadline = 0;
    bool candidateTimerRunning = false;

    CalcPreview preview;
    bool previewDirty = true;
    std::int64_t previewComputeSum = 0;
    TimeValue nextComputeCheck = 0;

    // The menus built for the dialog (entries never move once made).
    std::deque<CalcMenuEntry> menuEntries;

    CalcPointerPhase pointer = CalcPointerPhase::Idle;
    TimeValue lastPressTime = 0;
    int lastPressX = 0;
    int lastPressY = 0;
    bool hadPress = false;
};

CalcEditor& calcEditor();

// Shared steps of the editor's files.
void recomputeCalcKeyStates();
void takeCalcSnapshot();
bool isCalcOpening(ExprToken token);
// The selection's ends, low first.
int calcSelectionStart();
int calcSelectionEnd();
// Removes tokens [from, to) and puts the caret at `from`.
void removeCalcTokens(int from, int to);
// Compiles a row for syntax against the edit's references.
int compileCalcRow(const ExprToken* tokens, int count, int* errorPosition);
void clearCalcTypeAhead();
void markCalcChanged();
// Up (-1) and down (1) by lines, from the layout.
void moveCalcCaretVertically(int lines, bool shift);

}  // namespace trellion
