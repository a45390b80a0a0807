// The calculator's expression editor: the engine side of the calculator
// dialog. The dialog owns the window, the keypad and the pop-up menus; the
// editor owns one token row being edited (cells, caret and selection,
// layout in lines, caret blink, keypad states, type-ahead of names, the live
// preview). There is one edit at a time, so the state is module-wide.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/expressions/expression_tokens.h"
#include "core/tasks/time_base.h"

namespace trellion {

struct GObj;

// The keypad's states, recomputed after every change from trial compiles of
// the row up to the caret followed by a token of each kind.
struct CalcKeyStates {
    bool digits = false;
    bool decimalPoint = false;
    bool binaryOperators = false;
    bool minus = false;
    bool closingParenthesis = false;
    bool names = false;
    bool units = false;
    bool canDeleteBackwards = false;
    bool canCommit = false;
    bool operator==(const CalcKeyStates&) const = default;
};

// What the dialog polls: the key states, and whether they changed since
// the last poll (reading clears it).
struct CalcStatusBlock {
    CalcKeyStates keys;
    bool changed = false;
    int compileStatus = 0;
    int errorPosition = 0;
};

// Editing keys of handleCalcEditKey.
enum CalcEditKey : int {
    kCalcKeyLeft = 2,
    kCalcKeyRight = 3,
    kCalcKeyUp = 4,
    kCalcKeyDown = 5,
    kCalcKeyBackspace = 6,
    kCalcKeyDelete = 7,
    kCalcKeySelectAll = 10,
    kCalcKeyHome = 11,
    kCalcKeyEnd = 12,
};

// The start of an edit. `references` are the objects the row's reference
// and call tokens index (0x6000 + i, 0x7000 + i); the editor keeps its own
// copy and appends to it when objects are clicked or made.
struct CalcEditStart {
    CalcTokens row;
    std::u16string functionName;
    std::int32_t notation = 0;
    const std::vector<GObj*>* references = nullptr;
    // An edited value's own precision, which its caption keeps: the preview
    // shows the value with it.
    std::optional<std::int32_t> keptPrecision;
};

// Starts an edit (ending any edit still open) and computes the key states.
bool beginCalcEdit(const CalcEditStart& start);
bool calcEditActive();
// Ends the edit. When committing, the row (with unclosed parentheses closed
// by appended closing parentheses) is written to *out, whose tokens the
// caller then owns (allocWithReserve), and the reference list to
// *references. False when nothing was written.
bool endCalcEdit(bool commit, CalcTokens* out, std::vector<GObj*>* references);

// Inserts at the caret, replacing the selection. False when refused.
bool insertCalcToken(ExprToken token);
void handleCalcEditKey(int key, bool shift);
void handleCalcCharInput(char16_t character);
// The token of an object clicked in the sketch: it joins the reference list
// (once) and is inserted as a reference or, for a function, a call.
bool insertPendingCalcToken(GObj* obj);
// Appends an object to the reference list; its index, or -1.
int addCalcReference(GObj* obj);

// The row, the caret and the selection as they stand.
std::vector<ExprToken> calcRowTokens();
int calcTokenCount();
int calcCaret();
int calcAnchor();
void setCalcSelection(int anchor, int caret);
std::int32_t calcForm();
std::int32_t calcNotation();
const std::vector<GObj*>& calcReferences();

CalcStatusBlock getCalcStatusBlock();

// The preview under the line: for a plain calculation " = value units" or
// " = undefined", for a function its left-hand side; the type-ahead's
// candidates while it has several. previewRow is the row that was
// evaluated (parentheses appended); a row still waiting for an operand has
// no value.
struct CalcPreview {
    std::u16string text;
    std::vector<ExprToken> previewRow;
    bool shown = false;
};
void updateCalcPreview();
const CalcPreview& calcPreview();

// Type-ahead: the buffer and the candidates offered.
struct CalcCandidate {
    std::u16string name;
    ExprToken token = 0;
};
std::u16string_view calcTypeAheadBuffer();
// The rest of a name inserted before it was typed whole (and the "(" after a
// function's name): the characters typed next that it takes in silence.
std::u16string_view calcPendingTail();
const std::vector<CalcCandidate>& calcCandidates();
// Whether the preview lists the candidates of a name being typed (their
// timer ran out): they show even while the row is still empty.
bool calcShowsCandidates();
// Takes the name typed so far when it is one of the candidates whole (a
// parameter c while cos also begins so): a key that cannot go on with a
// name finishes it. True when it went in.
bool takeCalcTypedName();
// Takes candidate `index` of the list the preview shows, as Tab takes the
// first. True when it went in.
bool chooseCalcCandidate(std::size_t index);

// A token's measured size on the dialog's font.
struct CalcTokenMetrics {
    int width = 0;
    int ascent = 0;
    int descent = 0;
};

// What the dialog asks of the platform: the beep of a refused character,
// the double-click time, its background colour (0x00BBGGRR) and the size of
// a token's text on its font. Empty entries: no beep, 500 ms, light grey,
// and 7 pixels a character, 9 up and 3 down.
struct CalcEditorServices {
    void (*beep)() = nullptr;
    int (*doubleClickMs)() = nullptr;
    std::uint32_t (*dialogColor)() = nullptr;
    CalcTokenMetrics (*measureToken)(std::u16string_view text, bool italic) = nullptr;
};
void setCalcEditorServices(const CalcEditorServices& services);
const CalcEditorServices& calcEditorServices();

// Ends an open edit without committing (engine shut-down, tests).
void abandonCalcEdit();

}  // namespace trellion
