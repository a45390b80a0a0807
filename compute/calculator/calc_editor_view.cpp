// Layout in lines, drawing, caret blink and pointer selection of the
// calculator's expression line.
#include "compute/calculator/calc_editor_view.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "compute/calculator/calc_editor.h"
#include "compute/calculator/calc_editor_state.h"
#include "compute/calculations/expression_text_services.h"
#include "compute/expressions/expression_mfs.h"
#include "compute/expressions/token_text.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/value_box_node.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

constexpr std::uint32_t kDefaultDialogColour = 0x00F0F0F0;
// Pixels the leftward probe in moveCalcCaretVertically moves at a time.
constexpr int kSearchStep = 2;

// Fallback metrics with a fixed 7 pixels per UTF-16 unit, so a four-unit text is 28 wide; italics
// make no difference here.
CalcTokenMetrics measureByCharacters(std::u16string_view text, bool) {
    return CalcTokenMetrics{7 * static_cast<int>(text.size()), 9, 3};
}

CalcTokenMetrics measureToken(std::u16string_view text, bool italic) {
    const auto measure = calcEditorServices().measureToken;
    return measure != nullptr ? measure(text, italic) : measureByCharacters(text, italic);
}

int lineTop(int line) {
    const CalcEditor& e = calcEditor();
    return e.area.top + kCalcLineInset + (line - e.firstVisibleLine) * e.lineHeight;
}

bool isLiteralToken(ExprToken t) {
    return isDigitToken(t) || t == kTokenDecimalPoint;
}

// The caret's line and x.
void caretPlace(int* line, int* x) {
    const CalcEditor& e = calcEditor();
    if (e.count == 0) {
        *line = 0;
        *x = e.area.left + kCalcLineInset;
    } else if (e.caret < e.count) {
        *line = e.cells[e.caret].line;
        *x = e.cells[e.caret].x;
    } else {
        // Behind the last token there is no cell to stand in front of, so the caret takes that
        // token's right edge. A boundary at a line break goes through the branch above and shows
        // at the start of the lower line.
        const CalcCell& last = e.cells[e.count - 1];
        *line = last.line;
        *x = last.x + last.width;
    }
}

int lastLine() {
    const CalcEditor& e = calcEditor();
    return e.count == 0 ? 0 : e.cells[e.count - 1].line;
}

void scrollToCaret() {
    CalcEditor& e = calcEditor();
    int line = 0;
    int x = 0;
    caretPlace(&line, &x);
    if (line < e.firstVisibleLine) {
        e.firstVisibleLine = line;
    } else if (line >= e.firstVisibleLine + e.visibleLines) {
        e.firstVisibleLine = line - e.visibleLines + 1;
    }
}

// Selects the number literal at the caret, with a negation before it.
void selectLiteralAtCaret() {
    CalcEditor& e = calcEditor();
    int start = e.caret;
    int end = e.caret;
    // Grow both ways from the caret, so it may stand before, inside or behind the literal.
    while (start > 0 && isLiteralToken(e.cells[start - 1].token)) {
        --start;
    }
    while (end < e.count && isLiteralToken(e.cells[end].token)) {
        ++end;
    }
    // The caret touches no digit or decimal point; the selection stays as it was.
    if (start == end) {
        return;
    }
    // A minus joins the selection only when it negates: at the start of the row, after an operator
    // or after an opening token. For "3 × −5" the minus is taken, for "3 − 5" only the 5 is.
    if (start > 0 && (e.cells[start - 1].token == kOpSubtract || e.cells[start - 1].token == kOpNegate)) {
        const int before = start - 2;
        const ExprToken t = before >= 0 ? e.cells[before].token : 0;
        const bool negation = before < 0 || tokenClass(t) == kClassOperator || isCalcOpening(t);
        if (negation) {
            --start;
        }
    }
    // The anchor goes to the left end and the caret to the right, so extending the selection later
    // keeps its start.
    e.anchor = start;
    e.caret = end;
    recomputeCalcKeyStates();
}

// UTF-8 from the plain-text writer as UTF-16; a broken sequence ends it.
std::u16string widenUtf8(const std::string& bytes) {
    std::u16string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // Number of continuation bytes the lead byte announces; -1 marks a byte from 0x80 to 0xBF,
        // which cannot start a character.
        const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        // The last byte needed is at i + extra and must lie inside the string; what was converted
        // so far is kept.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= bytes.size()) {
            break;
        }
        // The shift leaves just the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or
        // 3 continuation bytes. E2 82 AC thus gives 2, then 0x82, then 0x20AC.
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        // Code points above the 16-bit range need a surrogate pair: 0x1D703 leaves 0xD703, which
        // is written as D835 DF03.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace

std::u16string calcReferenceName(GObj* obj) {
    // A value is read by the name its caption shows ("m CA" for a length
    // named after its segment); an object without one by its label.
    std::u16string name;
    if (MfsNode* tree = buildObjectNameMfs(obj, nullptr, kNoNounForm, false)) {
        // The writer runs twice: without a buffer it returns the length, then it fills the string
        // sized from that. The tree belongs to this function and is freed once the text is out.
        std::string bytes(writeMfsPlainText(tree, nullptr, nullptr), '\0');
        writeMfsPlainText(tree, bytes.data(), nullptr);
        freeMfsTree(tree);
        name = widenUtf8(bytes);
    }
    return name.empty() ? std::u16string(getObjectLabel(obj, 1)) : name;
}

// Takes the same name tree as calcReferenceName but keeps its formatting, falling back to the
// quoted label when no markup results.
std::u16string calcReferenceMarkup(GObj* obj) {
    std::u16string markup;
    if (MfsNode* tree = buildObjectNameMfs(obj, nullptr, kNoNounForm, false)) {
        MfsWriteOptions options;
        markup.resize(writeMfsMarkup(tree, nullptr, &options));
        writeMfsMarkup(tree, markup.data(), &options);
        freeMfsTree(tree);
    }
    if (!markup.empty()) return markup;
    // An object without a name shown by its label, as plain text.
    std::u16string text;
    for (char16_t c : getObjectLabel(obj, 1)) {
        // An apostrophe would end the quoted text early, so it gets a backslash: A' becomes
        // <T'A\''>.
        if (c == u'\'') text += u'\\';
        text += c;
    }
    return u"<T'" + text + u"'>";
}

// Wrapping and line height both depend on the area, so the next layoutCalcExpression has to
// measure again.
void setCalcTextArea(const CalcRect& area) {
    calcEditor().area = area;
    calcEditor().layoutDirty = true;
}

std::u16string calcCellText(int index) {
    const CalcEditor& e = calcEditor();
    if (index < 0 || index >= e.count) {
        return {};
    }
    const ExprToken t = e.cells[index].token;
    const int c = tokenClass(t);
    if (t == kTokenVariable) {
        return getFunctionVariableNames(e.form).independent;
    }
    if (c == kClassReference || c == kClassCall) {
        const std::size_t i = static_cast<std::size_t>(tokenIndex(t));
        std::u16string text;
        // A token whose index has no reference gives an empty name; a call still shows its
        // parenthesis.
        if (i < e.references.size()) {
            text = calcReferenceName(e.references[i]);
        }
        return c == kClassCall ? text + u"(" : text;
    }
    bool named = false;
    std::u16string text = tokenToText(t, true, &named);
    // The spaces belong to the cell, so they count in its measured width and in hit-testing.
    if (c == kClassOperator) {
        return u" " + text + u" ";
    }
    return text;
}

namespace {

// Works on the numeric range of the token codes, so the operators from kOpAdd to kOpPower must
// stay together.
bool isBinaryOperator(ExprToken t) {
    return t >= kOpAdd && t <= kOpPower;
}

}  // namespace

std::u16string calcPreviewCellText(int index) {
    std::u16string text = calcCellText(index);
    const CalcEditor& e = calcEditor();
    if (index < 0 || index >= e.count || tokenClass(e.cells[index].token) != kClassReference) {
        return text;
    }
    const auto at = static_cast<std::size_t>(tokenIndex(e.cells[index].token));
    // Zero means the reference's shown name has no top-level operator that its neighbours could
    // split.
    const ExprToken shown = at < e.references.size() ? shownDefinitionOperator(e.references[at]) : 0;
    if (shown == 0) {
        return text;
    }
    const ExprToken before = index > 0 ? e.cells[index - 1].token : 0;
    const ExprToken after = index + 1 < e.count ? e.cells[index + 1].token : 0;
    // The last argument tells the side: 0 when the reference is the left operand of the operator,
    // 1 when it is the right one. Either neighbour alone is enough to ask for parentheses.
    bool wrap = isBinaryOperator(after) && needsParentheses(after, shown, 0);
    if (before == kOpSubtract) {
        // A minus with no operand before it negates.
        const ExprToken twoBefore = index > 1 ? e.cells[index - 2].token : 0;
        const bool negation = index == 1 || isBinaryOperator(twoBefore) || isCalcOpening(twoBefore);
        wrap = wrap || needsParentheses(negation ? kOpNegate : kOpSubtract, shown, 1);
    } else if (isBinaryOperator(before)) {
        // With a preceding operator other than minus there is no double meaning, so it is tested
        // as it stands.
        wrap = wrap || needsParentheses(before, shown, 1);
    } else if (index > 0 && !isCalcOpening(before)) {
        // Side by side: a product.
        wrap = wrap || needsParentheses(kOpMultiply, shown, 1);
    }
    return wrap ? u"(" + text + u")" : text;
}

// Measures and wraps only when the layout is dirty, but scrolls and sets each cell's y on every
// call, because the caret can move without the row changing. Does nothing while the editor is
// inactive.
void layoutCalcExpression() {
    CalcEditor& e = calcEditor();
    if (!e.active) {
        return;
    }
    if (e.layoutDirty) {
        const int left = e.area.left + kCalcLineInset;
        const int right = e.area.right - kCalcLineInset;
        int maxDescent = 0;
        e.maxAscent = 0;
        int x = left;
        int line = 0;
        for (int i = 0; i < e.count; ++i) {
            CalcCell& cell = e.cells[i];
            CalcTokenMetrics m = measureToken(calcCellText(i), cell.token == kTokenE);
            if (tokenClass(cell.token) == kClassReference) {
                // Drawn as a value box: the name stays clear of the frame.
                m.width += 2 * kValueBoxPadX;
                m.ascent += kValueBoxPadY;
                m.descent += kValueBoxPadY;
            }
            // A token that would cross the right edge starts a new line. With left 2 and right
            // 100, a 20-wide token at x 90 moves to x 2 of the next line. The second condition
            // keeps a token wider than the area at its line start instead of leaving an empty line
            // before it.
            if (x + m.width > right && x > left) {
                ++line;
                x = left;
            }
            cell.x = x;
            cell.line = line;
            cell.width = m.width;
            cell.ascent = m.ascent;
            cell.descent = m.descent;
            x += m.width;
            maxDescent = std::max(maxDescent, m.descent);
            e.maxAscent = std::max(e.maxAscent, m.ascent);
        }
        const int areaHeight = e.area.bottom - e.area.top;
        // Every token stands on one baseline, so the line holds the tallest
        // ascent over the deepest descent.
        e.lineHeight = std::max(kCalcMinLineHeight, e.maxAscent + maxDescent + 2);
        // A low area caps the height, so 12 pixels allow at most 8, and the floor of 1 keeps the
        // divisions by lineHeight here and in calcPositionAt from dividing by zero.
        e.lineHeight = std::max(1, std::min(e.lineHeight, areaHeight - 4));
        // Only whole lines count: an area 40 high with lines of 14 shows 36 / 14 = 2. At least one
        // line is visible, which scrollToCaret relies on.
        e.visibleLines = std::max(1, (areaHeight - 2 * kCalcLineInset) / e.lineHeight);
        e.layoutDirty = false;
    }
    scrollToCaret();
    // These y values depend on firstVisibleLine, so they are set after the scroll.
    for (int i = 0; i < e.count; ++i) {
        e.cells[i].y = lineTop(e.cells[i].line);
    }
}

int calcLineHeight() {
    return calcEditor().lineHeight;
}

int calcLineCount() {
    return lastLine() + 1;
}

int calcFirstVisibleLine() {
    return calcEditor().firstVisibleLine;
}

// The top is worked out from the current scroll position; an index outside the row gives an
// all-zero rectangle.
CalcRect calcCellRect(int index) {
    const CalcEditor& e = calcEditor();
    if (index < 0 || index >= e.count) {
        return {};
    }
    const CalcCell& c = e.cells[index];
    const int top = lineTop(c.line);
    return CalcRect{c.x, top, c.x + c.width, top + e.lineHeight};
}

int calcPositionAt(int x, int y) {
    const CalcEditor& e = calcEditor();
    if (e.count == 0) {
        return 0;
    }
    const int relative = y - (e.area.top + kCalcLineInset);
    const int line = (relative < 0 ? -1 : relative / e.lineHeight) + e.firstVisibleLine;
    if (line < 0) {
        return 0;
    }
    if (line > lastLine()) {
        return e.count;
    }
    int position = -1;
    for (int i = 0; i < e.count; ++i) {
        const CalcCell& c = e.cells[i];
        if (c.line < line) {
            continue;
        }
        // The point lies right of every cell middle on its line, so the boundary before the next
        // line's first cell is the nearest.
        if (c.line > line) {
            return i;
        }
        // The middle of a cell decides the side: for x 20 and width 10, a point at 24 falls before
        // the token and one at 25 after it.
        if (x < c.x + c.width / 2) {
            return i;
        }
        position = i + 1;
    }
    return position < 0 ? e.count : position;
}

void moveCalcCaretVertically(int lines, bool shift) {
    CalcEditor& e = calcEditor();
    layoutCalcExpression();
    int line = 0;
    int x = 0;
    caretPlace(&line, &x);
    // The x is kept over successive vertical moves, so passing through a short line doesn't lose
    // the column. A negative value means none is remembered; a press in the expression line resets
    // it.
    if (e.rememberedX < 0) {
        e.rememberedX = x;
    }
    const int target = line + lines;
    // Moving beyond the first or last line goes to the very start or end of the row.
    if (target < 0) {
        e.caret = 0;
    } else if (target > lastLine()) {
        e.caret = e.count;
    } else {
        const int y = lineTop(target) + 1;
        // Search leftwards for a token under the remembered position.
        int found = -1;
        // On a line that ends left of the remembered x, the probe walks back until it meets the
        // last token. With the line ending at 60 and x at 90, it hits at 58 and, being in the
        // right half, lands behind that token.
        for (int probe = e.rememberedX; probe >= e.area.left && found < 0; probe -= kSearchStep) {
            for (int i = 0; i < e.count; ++i) {
                const CalcCell& c = e.cells[i];
                if (c.line == target && probe >= c.x && probe < c.x + c.width) {
                    found = probe < c.x + c.width / 2 ? i : i + 1;
                    break;
                }
            }
        }
        e.caret = found >= 0 ? found : calcPositionAt(e.rememberedX, y);
    }
    if (!shift) {
        e.anchor = e.caret;
    }
}

void drawCalcExpression(CalcPainter& painter) {
    CalcEditor& e = calcEditor();
    if (!e.active) {
        return;
    }
    layoutCalcExpression();
    const std::uint32_t colour = calcEditorServices().dialogColor != nullptr
                                     ? calcEditorServices().dialogColor()
                                     : kDefaultDialogColour;
    painter.fillRect(e.area, colour);
    const int selStart = calcSelectionStart();
    const int selEnd = calcSelectionEnd();
    // Compile statuses 0, 1 and 6 draw no error tail; the rest mark every visible unselected token
    // from errorPosition on.
    const bool failed = e.compileStatus != 0 && e.compileStatus != 1 && e.compileStatus != 6;
    for (int i = 0; i < e.count; ++i) {
        const CalcCell& c = e.cells[i];
        if (c.line < e.firstVisibleLine || c.line >= e.firstVisibleLine + e.visibleLines) {
            continue;
        }
        CalcTokenLook look = CalcTokenLook::Plain;
        // The order sets the priority: selection covers the error look, and both cover the value
        // box.
        if (i >= selStart && i < selEnd) {
            look = CalcTokenLook::Selected;
        } else if (failed && i >= e.errorPosition) {
            look = CalcTokenLook::Error;
        } else if (tokenClass(c.token) == kClassReference) {
            look = CalcTokenLook::ValueBox;
        }
        const CalcRect box = calcCellRect(i);
        // Layout widened reference cells by the padding on both sides, so their text starts one
        // padding in.
        const int textX = tokenClass(c.token) == kClassReference ? c.x + kValueBoxPadX : c.x;
        // All tokens of a line share one baseline, set by the tallest ascent of the whole row: a
        // box top of 12 and an ascent of 11 put it at 24.
        painter.drawToken(calcCellText(i), textX, box.top + 1 + e.maxAscent, c.token == kTokenE,
                          look, box);
    }
    if (e.caretShown && selStart == selEnd) {
        painter.drawCaret(calcCaretRect());
    }
}

CalcRect calcCaretRect() {
    const CalcEditor& e = calcEditor();
    int line = 0;
    int x = 0;
    caretPlace(&line, &x);
    const int top = lineTop(line);
    return CalcRect{x, top, x + 1, top + e.lineHeight};
}

bool calcCaretShown() {
    return calcEditor().caretShown;
}

bool blinkCalcCaret(TimeValue now) {
    CalcEditor& e = calcEditor();
    if (!e.active) {
        return false;
    }
    bool redraw = false;
    // A selection hides the caret; a redraw is due only if it was showing.
    if (e.anchor != e.caret) {
        redraw = e.caretShown;
        e.caretShown = false;
    } else if (now >= e.nextBlink) {
        e.caretShown = !e.caretShown;
        // Counted from now rather than from the missed deadline, so a late timer call toggles once
        // and doesn't catch up with several quick blinks.
        e.nextBlink = addMillisToTime(now, kCalcCaretBlinkMs);
        redraw = true;
    }
    // The deadline fires once: the flag drops, and the preview is renewed further down in this
    // same call.
    if (e.candidateTimerRunning && now >= e.candidateDeadline) {
        e.candidateTimerRunning = false;
        e.previewDirty = true;
    }
    // Comparing the sum of the compute counts shows whether a referenced object recomputed without
    // watching each one. Function forms skip this check.
    if (!isFunctionForm(e.form) && !e.previewDirty) {
        std::int64_t sum = 0;
        for (GObj* obj : e.references) {
            sum += obj->computeCount;
        }
        e.previewDirty = sum != e.previewComputeSum;
    }
    if (e.previewDirty) {
        updateCalcPreview();
        redraw = true;
    }
    return redraw;
}

void trackCalcSelection(int x, int y, bool shift, TimeValue time) {
    CalcEditor& e = calcEditor();
    if (!e.active) {
        return;
    }
    // Hit-testing reads the cell boxes, so they must be current before calcPositionAt runs.
    layoutCalcExpression();
    const int doubleClickMs = calcEditorServices().doubleClickMs != nullptr
                                  ? calcEditorServices().doubleClickMs()
                                  : kCalcDefaultDoubleClickMs;
    const bool second = e.hadPress && time <= addMillisToTime(e.lastPressTime, doubleClickMs) &&
                        std::abs(x - e.lastPressX) < kCalcDoubleClickSlop &&
                        std::abs(y - e.lastPressY) < kCalcDoubleClickSlop;
    // A completed pair clears the flag, so a third quick press starts a new pair instead of
    // counting as another second press.
    e.hadPress = !second;
    e.lastPressTime = time;
    e.lastPressX = x;
    e.lastPressY = y;
    // With a selection present, a second press acts like a plain one. When the literal is selected
    // the function returns before entering the Selecting phase, so this press starts no drag.
    if (second && e.anchor == e.caret) {
        selectLiteralAtCaret();
        return;
    }
    e.caret = calcPositionAt(x, y);
    if (!shift) {
        e.anchor = e.caret;
    }
    e.rememberedX = -1;
    e.pointer = CalcPointerPhase::Selecting;
    recomputeCalcKeyStates();
}

// Only the caret follows the pointer; the anchor stays where the press put it, and the key states
// wait for the release.
void moveCalcPointer(int x, int y) {
    CalcEditor& e = calcEditor();
    if (e.pointer != CalcPointerPhase::Selecting) {
        return;
    }
    e.caret = calcPositionAt(x, y);
}

void releaseCalcPointer() {
    CalcEditor& e = calcEditor();
    if (e.pointer != CalcPointerPhase::Selecting) {
        return;
    }
    e.pointer = CalcPointerPhase::Idle;
    recomputeCalcKeyStates();
}

bool calcPointerDown() {
    return calcEditor().pointer == CalcPointerPhase::Selecting;
}

}  // namespace trellion
