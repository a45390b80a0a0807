// The calculator editor's expression line: laying the tokens out in lines
// inside the dialog's text area, drawing them through a painter the dialog
// supplies, the caret blink on the dialog's timer, and the pointer as a
// press/move/release state machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/tasks/time_base.h"

namespace trellion {

struct GObj;

struct CalcRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const CalcRect&) const = default;
};

inline constexpr int kCalcMinLineHeight = 12;
inline constexpr int kCalcLineInset = 2;
inline constexpr int kCalcCaretBlinkMs = 500;
inline constexpr int kCalcDoubleClickSlop = 5;
inline constexpr int kCalcDefaultDoubleClickMs = 500;

void setCalcTextArea(const CalcRect& area);
// Lays the cells out (when the row changed) and scrolls to the caret.
void layoutCalcExpression();
int calcLineHeight();
int calcLineCount();
int calcFirstVisibleLine();
// The box of cell i (after layout).
CalcRect calcCellRect(int index);
// The display text of cell i: operators with a space each side, functions
// and calls with "(", references by label, the variable by its name.
std::u16string calcCellText(int index);
// Cell i as the preview writes it: as calcCellText, with a value named by a
// definition (t − (a + b)) in parentheses where the operators around it would
// otherwise split that definition.
std::u16string calcPreviewCellText(int index);
// The text a reference to the object is drawn with: the name its value shows.
std::u16string calcReferenceName(GObj* obj);
// The same name as formatted-text markup, for the menus: a subscript stays
// one.
std::u16string calcReferenceMarkup(GObj* obj);
// The token boundary (0…count) nearest a point.
int calcPositionAt(int x, int y);

enum class CalcTokenLook { Plain, Selected, Error, ValueBox };

class CalcPainter {
  public:
    virtual ~CalcPainter() = default;
    virtual void fillRect(const CalcRect& rect, std::uint32_t colour) = 0;
    // `baseline` is the y of the text's baseline.
    virtual void drawToken(std::u16string_view text, int x, int baseline, bool italic,
                           CalcTokenLook look, const CalcRect& box) = 0;
    virtual void drawCaret(const CalcRect& rect) = 0;
};
// Fills the area with the dialog's colour and draws the visible lines, the
// selection, the error tail, value boxes and (when shown) the caret.
void drawCalcExpression(CalcPainter& painter);

// The caret: toggled every 500 ms while nothing is selected; also redoes
// the preview when the referenced objects recomputed or the type-ahead's
// timer ran out. True when the dialog should redraw.
bool blinkCalcCaret(TimeValue now);
bool calcCaretShown();
CalcRect calcCaretRect();

// A press in the expression line: the caret goes to the nearest boundary
// (with Shift the selection extends from the anchor). A second press within
// the double-click time, less than 5 pixels away and with nothing selected
// selects the number literal at the caret with a negation before it.
void trackCalcSelection(int x, int y, bool shift, TimeValue time);
// While the button is down, moving extends the selection.
void moveCalcPointer(int x, int y);
void releaseCalcPointer();
bool calcPointerDown();

}  // namespace trellion
