// The editor's row: beginning and ending an edit, inserting and deleting
// tokens, moving the caret, and the key states from trial compiles.
#include "compute/calculator/calc_editor.h"

#include <algorithm>
#include <cstring>

#include "compute/calculator/calc_editor_state.h"
#include "compute/expressions/expression_compiler.h"
#include "compute/expressions/expression_parents.h"
#include "core/hooks/hook_tables.h"
#include "core/memory/memory_reserve.h"

namespace trellion {

namespace {

// The one edit in progress, shared by the functions here. A second edit cannot run beside it,
// since beginCalcEdit discards the first.
CalcEditor editor;
CalcEditorServices services;

bool growCells(int extra) {
    const int wanted = editor.capacity + extra;
    if (reallocWithReserve(1, &editor.cells, sizeof(CalcCell) * static_cast<std::size_t>(wanted)) ==
        0) {
        return false;
    }
    // Raised only after the reallocation has succeeded, so a failure leaves count and capacity in
    // agreement with the old cells.
    editor.capacity = wanted;
    return true;
}

bool ensureRoom(int needed) {
    while (editor.count + needed > editor.capacity) {
        if (!growCells(kCalcCellGrowth)) {
            return false;
        }
    }
    return true;
}

// Needs a free cell and a position from 0 to the count; callers make room first. Inserting at 2 in
// a row of 5 shifts three cells. The caret is left where it was, and each caller moves it as
// needed.
void insertAt(int position, ExprToken token) {
    std::memmove(editor.cells + position + 1, editor.cells + position,
                 sizeof(CalcCell) * static_cast<std::size_t>(editor.count - position));
    editor.cells[position] = CalcCell{token};
    ++editor.count;
    editor.layoutDirty = true;
}

// Openings minus closings over the whole row, whatever their order. Function and call tokens count
// as openings: sin, 1, closing gives 0. A negative result means there are more closings than
// openings.
int openingBalance() {
    int balance = 0;
    for (int i = 0; i < editor.count; ++i) {
        if (isCalcOpening(editor.cells[i].token)) {
            ++balance;
        } else if (editor.cells[i].token == kTokenCloseParen) {
            --balance;
        }
    }
    return balance;
}

bool onlyClosingFrom(int position) {
    for (int i = position; i < editor.count; ++i) {
        if (editor.cells[i].token != kTokenCloseParen) {
            return false;
        }
    }
    // Also true when the position is the end of the row and nothing follows.
    return true;
}

std::vector<ExprToken> rowTokens() {
    std::vector<ExprToken> row(static_cast<std::size_t>(editor.count));
    for (int i = 0; i < editor.count; ++i) {
        row[static_cast<std::size_t>(i)] = editor.cells[i].token;
    }
    return row;
}

// A trial: the row up to the caret followed by `token`.
bool trialAllows(std::vector<ExprToken>& prefix, ExprToken token) {
    // Pushed for the trial and popped again, so one prefix vector serves all the trials in
    // recomputeCalcKeyStates.
    prefix.push_back(token);
    const int status = compileCalcRow(prefix.data(), static_cast<int>(prefix.size()), nullptr);
    prefix.pop_back();
    // An unfinished row is accepted too, since further typing can complete it. After 2, a plus
    // leaves an operand missing, yet the key has to be enabled.
    return status == kCompiled || status == kUnclosedOpening || status == kOperandMissing;
}

void freeEditor() {
    freeWithReserve(editor.cells);
    // Resets everything, including references, form and notation, so whatever is still needed must
    // be copied out before this.
    editor = CalcEditor{};
}

}  // namespace

CalcEditor& calcEditor() {
    return editor;
}

void setCalcEditorServices(const CalcEditorServices& replacement) {
    services = replacement;
}

const CalcEditorServices& calcEditorServices() {
    return services;
}
TRELLION_HOOK_TABLE(CalcEditorServices, calcEditorServices())

bool isCalcOpening(ExprToken token) {
    // Function and call tokens include their opening parenthesis, so only a closing one has to be
    // added or removed with them.
    return token == kTokenOpenParen || tokenClass(token) == kClassFunction ||
           tokenClass(token) == kClassCall;
}

// The anchor may lie on either side of the caret; when the two are equal nothing is selected.
int calcSelectionStart() {
    return std::min(editor.anchor, editor.caret);
}

int calcSelectionEnd() {
    return std::max(editor.anchor, editor.caret);
}

int compileCalcRow(const ExprToken* tokens, int count, int* errorPosition) {
    // CalcTokens needs a writable array, and the copy keeps the caller's row out of the compiler's
    // reach.
    std::vector<ExprToken> copy(tokens, tokens + count);
    CalcTokens row{editor.form, count, copy.data()};
    // Lets reference and call tokens be looked up by their index in the editor's list, so the list
    // must already be filled when a row is compiled.
    ParentArrayOwner owner(editor.references.data(), static_cast<int>(editor.references.size()));
    return compileExpression(-1, &row, &owner, nullptr, nullptr, errorPosition);
}

void markCalcChanged() {
    editor.previewDirty = true;
    editor.layoutDirty = true;
    editor.rememberedX = -1;
}

void takeCalcSnapshot() {
    editor.snapshotTokens = rowTokens();
    editor.snapshotAnchor = editor.anchor;
    editor.snapshotCaret = editor.caret;
}

void recomputeCalcKeyStates() {
    CalcKeyStates keys;
    int errorPosition = 0;
    const std::vector<ExprToken> row = rowTokens();
    const int status = compileCalcRow(row.data(), editor.count, &errorPosition);
    editor.compileStatus = status;
    // A row that compiles reports the position just past its last token.
    editor.errorPosition = status == kCompiled ? editor.count : errorPosition;
    keys.canDeleteBackwards = editor.caret > 0;
    // A row with open parentheses may be committed because endCalcEdit adds the missing closings.
    keys.canCommit = status == kCompiled || status == kUnclosedOpening;
    if (status == kCompileOutOfMemory) {
        // Goes back to the default states, dropping the two values set just above.
        keys = CalcKeyStates{};
    } else if ((status == kClosingWithoutOpening || status == kUnexpectedToken) &&
               errorPosition < editor.caret) {
        // Let the user repair an error before the caret.
        keys.digits = keys.decimalPoint = keys.binaryOperators = keys.minus = true;
        keys.closingParenthesis = keys.names = keys.units = true;
    } else {
        // Only the tokens before the caret take part; what follows it does not influence which
        // keys are enabled.
        std::vector<ExprToken> prefix(row.begin(), row.begin() + editor.caret);
        // One token is tried for each group of keys: 1 for the digits, plus for the binary
        // operators, pi for the names and radians for the units.
        keys.digits = trialAllows(prefix, 1);
        keys.decimalPoint = trialAllows(prefix, kTokenDecimalPoint);
        keys.binaryOperators = trialAllows(prefix, kOpAdd);
        // Minus is tried separately only where plus was refused, since it can also stand as a
        // sign.
        keys.minus = keys.binaryOperators || trialAllows(prefix, kOpSubtract);
        keys.closingParenthesis = trialAllows(prefix, kTokenCloseParen);
        keys.names = trialAllows(prefix, kTokenPi);
        keys.units = trialAllows(prefix, kTokenRadians);
    }
    if (!(keys == editor.keys)) {
        // Only raised here, never lowered. It stays up through later recomputations until
        // getCalcStatusBlock reads it.
        editor.keysChanged = true;
    }
    editor.keys = keys;
}

void removeCalcTokens(int from, int to) {
    from = std::clamp(from, 0, editor.count);
    // Clamped against the already clamped start, so a reversed range removes nothing. In a row of
    // 5, removing from 3 to 9 becomes 3 to 5 and takes two cells. The caret and the anchor end at
    // the start of the range in either case.
    to = std::clamp(to, from, editor.count);
    std::memmove(editor.cells + from, editor.cells + to,
                 sizeof(CalcCell) * static_cast<std::size_t>(editor.count - to));
    editor.count -= to - from;
    editor.anchor = editor.caret = from;
    markCalcChanged();
}

bool beginCalcEdit(const CalcEditStart& start) {
    // An edit still open is dropped without being written.
    abandonCalcEdit();
    const int count = std::max(0, start.row.count);
    editor.capacity = count + kCalcCellGrowth;
    editor.cells = static_cast<CalcCell*>(
        allocWithReserve(sizeof(CalcCell) * static_cast<std::size_t>(editor.capacity), 0));
    if (editor.cells == nullptr) {
        freeEditor();
        return false;
    }
    editor.active = true;
    editor.form = start.row.form;
    editor.functionName = start.functionName;
    editor.notation = start.notation;
    editor.keptPrecision = start.keptPrecision;
    if (start.references != nullptr) {
        editor.references = *start.references;
    }
    for (int i = 0; i < count; ++i) {
        editor.cells[i] = CalcCell{start.row.tokens[i]};
    }
    editor.count = count;
    editor.anchor = editor.caret = count;
    markCalcChanged();
    takeCalcSnapshot();
    // Compiles the row, so the form, references and cells must all be in place by now.
    recomputeCalcKeyStates();
    // Forced, because states equal to the defaults would otherwise not be reported as a change,
    // and the first reader must be told of them.
    editor.keysChanged = true;
    return true;
}

bool calcEditActive() {
    return editor.active;
}

// True only when a row was written; Cancel, an inactive editor and a failed allocation all give
// false. The tokens then belong to the caller, who frees them with freeWithReserve. The editor is
// reset on every path.
bool endCalcEdit(bool commit, CalcTokens* out, std::vector<GObj*>* references) {
    bool written = false;
    if (editor.active && commit && out != nullptr) {
        std::vector<ExprToken> row = rowTokens();
        // Close what is left open; each closing parenthesis closes one opening.
        for (std::size_t guard = row.size() + 1; guard > 0; --guard) {
            // The number of rounds is fixed at the original length plus one. Three tokens can hold
            // at most three openings, so four rounds are enough for three closings and a last
            // compile.
            if (compileCalcRow(row.data(), static_cast<int>(row.size()), nullptr) !=
                kUnclosedOpening) {
                break;
            }
            row.push_back(kTokenCloseParen);
        }
        // At least one token's room is requested, so an empty row still gets a real allocation and
        // is not taken for a failure.
        auto* tokens = static_cast<ExprToken*>(
            allocWithReserve(sizeof(ExprToken) * std::max<std::size_t>(row.size(), 1), 0));
        if (tokens != nullptr) {
            std::copy(row.begin(), row.end(), tokens);
            *out = CalcTokens{editor.form, static_cast<std::int32_t>(row.size()), tokens};
            if (references != nullptr) {
                *references = editor.references;
            }
            written = true;
        }
    }
    freeEditor();
    return written;
}

void abandonCalcEdit() {
    freeEditor();
}

bool insertCalcToken(ExprToken token) {
    if (!editor.active) {
        return false;
    }
    clearCalcTypeAhead();
    markCalcChanged();
    const bool selection = editor.anchor != editor.caret;
    // With a selection no growth is needed, since removing it frees at least one cell. Without one
    // the room is secured before the row is touched.
    if (editor.count >= editor.capacity && !selection && !growCells(kCalcCellGrowth)) {
        editor.keys = CalcKeyStates{};
        editor.keysChanged = true;
        return false;
    }
    if (token == kTokenCloseParen && !selection && editor.caret < editor.count &&
        editor.cells[editor.caret].token == kTokenCloseParen && openingBalance() == 0) {
        // Steps over the closing parenthesis that is already there instead of doubling it. With
        // the row ( 2 ) and the caret after the 2, typing a closing moves the caret from 2 to 3
        // and adds nothing.
        editor.anchor = ++editor.caret;
    } else {
        // Takes out the selection and leaves the caret at its start. With no selection it removes
        // nothing.
        removeCalcTokens(calcSelectionStart(), calcSelectionEnd());
        insertAt(editor.caret, token);
        editor.anchor = ++editor.caret;
        if (isCalcOpening(token) &&
            (editor.caret == editor.count ||
             (openingBalance() > 0 && onlyClosingFrom(editor.caret))) &&
            ensureRoom(1)) {
            // The caret is not moved, so typing goes on between the pair. A second opening typed
            // inside ( ) gives balance 1 with only a closing behind it, and the row becomes ( ( )
            // ). If there is no room, the closing is left out and the opening stands.
            insertAt(editor.caret, kTokenCloseParen);
        }
    }
    takeCalcSnapshot();
    recomputeCalcKeyStates();
    return true;
}

namespace {

void deleteOne(bool backwards) {
    int from = backwards ? editor.caret - 1 : editor.caret;
    // Covers Backspace at the start of the row and Delete at its end.
    if (from < 0 || from >= editor.count) {
        return;
    }
    int to = from + 1;
    // An opening whose closing parenthesis follows directly takes it along.
    if (isCalcOpening(editor.cells[from].token) && to < editor.count &&
        editor.cells[to].token == kTokenCloseParen && openingBalance() == 0) {
        // Done only in a balanced row, where removing the opening alone would leave a closing too
        // many.
        ++to;
    }
    removeCalcTokens(from, to);
}

void moveHorizontally(bool right, bool shift) {
    if (!shift && editor.anchor != editor.caret) {
        // Without Shift a selection first collapses to the edge in the direction of the key: with
        // 2 to 5 selected, Right puts the caret at 5 and Left at 2, with no further step.
        editor.caret = right ? calcSelectionEnd() : calcSelectionStart();
    } else {
        editor.caret = std::clamp(editor.caret + (right ? 1 : -1), 0, editor.count);
    }
    if (!shift) {
        editor.anchor = editor.caret;
    }
}

}  // namespace

void handleCalcEditKey(int key, bool shift) {
    if (!editor.active) {
        return;
    }
    if (key != kCalcKeyUp && key != kCalcKeyDown) {
        editor.rememberedX = -1;
    }
    // A name typed whole goes in before the key acts (Backspace then takes
    // it back, not the token before it).
    takeCalcTypedName();
    switch (key) {
        case kCalcKeyLeft:
        case kCalcKeyRight:
            moveHorizontally(key == kCalcKeyRight, shift);
            break;
        case kCalcKeyUp:
        case kCalcKeyDown:
            moveCalcCaretVertically(key == kCalcKeyDown ? 1 : -1, shift);
            break;
        case kCalcKeyBackspace:
        case kCalcKeyDelete:
            clearCalcTypeAhead();
            if (editor.anchor != editor.caret) {
                removeCalcTokens(calcSelectionStart(), calcSelectionEnd());
            } else {
                deleteOne(key == kCalcKeyBackspace);
            }
            // Taken for deletions only; the keys that just move the caret leave the snapshot as it
            // is.
            takeCalcSnapshot();
            break;
        case kCalcKeySelectAll:
            editor.anchor = 0;
            editor.caret = editor.count;
            break;
        case kCalcKeyHome:
        case kCalcKeyEnd:
            editor.caret = key == kCalcKeyHome ? 0 : editor.count;
            if (!shift) {
                editor.anchor = editor.caret;
            }
            break;
        default:
            return;
    }
    // Moving the caret changes the prefix used in the trials, so the key states are renewed even
    // when the row is the same.
    recomputeCalcKeyStates();
}

bool insertPendingCalcToken(GObj* obj) {
    if (!editor.active || obj == nullptr) {
        return false;
    }
    const int index = addCalcReference(obj);
    if (index < 0) {
        return false;
    }
    // A function goes in as a call, which brings its opening parenthesis, and a value as a plain
    // reference.
    return insertCalcToken(isFunctionObject(obj) ? callToken(index) : referenceToken(index));
}

// Returns the index the tokens carry. Entries are only appended and a known object keeps its
// index, because tokens already in the row would otherwise point to other objects.
int addCalcReference(GObj* obj) {
    const auto found = std::find(editor.references.begin(), editor.references.end(), obj);
    if (found != editor.references.end()) {
        return static_cast<int>(found - editor.references.begin());
    }
    // The highest index given to a new object is one below kTokenIndexMask; beyond that the object
    // is refused with -1.
    if (editor.references.size() >= static_cast<std::size_t>(kTokenIndexMask)) {
        return -1;
    }
    editor.references.push_back(obj);
    return static_cast<int>(editor.references.size()) - 1;
}

std::vector<ExprToken> calcRowTokens() {
    return rowTokens();
}

int calcTokenCount() {
    return editor.count;
}

int calcCaret() {
    return editor.caret;
}

int calcAnchor() {
    return editor.anchor;
}

void setCalcSelection(int anchor, int caret) {
    // Both ends are clamped separately and keep their order, so the caret may lie before the
    // anchor.
    editor.anchor = std::clamp(anchor, 0, editor.count);
    editor.caret = std::clamp(caret, 0, editor.count);
    recomputeCalcKeyStates();
}

std::int32_t calcForm() {
    return editor.form;
}

std::int32_t calcNotation() {
    return editor.notation;
}

const std::vector<GObj*>& calcReferences() {
    return editor.references;
}

CalcStatusBlock getCalcStatusBlock() {
    CalcStatusBlock block{editor.keys, editor.keysChanged, editor.compileStatus,
                          editor.errorPosition};
    // Cleared after the block was filled, so a change is reported to one reader only.
    editor.keysChanged = false;
    return block;
}

}  // namespace trellion
