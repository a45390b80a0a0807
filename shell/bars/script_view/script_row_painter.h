// The rows of the Script View as pictures: each row's formatted text laid out
// in the list's text style, measured once when the list is filled, and drawn
// on the window colour with its state (a done row tinted, the next row
// framed) or as a separator line.
#pragma once

#include <QImage>
#include <QSize>
#include <vector>

#include "interact/tools/script_rows.h"

namespace trellion {

struct DrawPort;
struct MfsNode;
struct Sketch;

class ScriptRowTexts {
  public:
    ScriptRowTexts() = default;
    ~ScriptRowTexts();
    ScriptRowTexts(const ScriptRowTexts&) = delete;
    ScriptRowTexts& operator=(const ScriptRowTexts&) = delete;

    // Takes the tool's rows and lays their texts out at the size (points),
    // on the port (null: the measuring port).
    void fill(Sketch* tool, int textSize, DrawPort* port = nullptr);
    void clear();
    int count() const { return static_cast<int>(rows_.size()); }
    const ScriptRow& row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
    // The row's formatted text as laid out (null for a separator).
    const MfsNode* text(int index) const { return trees_[static_cast<std::size_t>(index)]; }
    // Laid-out width, and ascent + descent + 4 (a separator: 4).
    QSize size(int index) const { return sizes_[static_cast<std::size_t>(index)]; }
    int widest() const;
    // The row at the width, in the state; `dragged` shows it highlighted. At
    // `ratio` device pixels a pixel (the screen's), with that pixel ratio.
    QImage paint(int index, int width, int state, bool dragged, double ratio = 1.0) const;
    // The row's text drawn on the port with its baseline at (x, baseline);
    // its ascent (0 for a separator).
    int ascent(int index) const;
    void draw(DrawPort* port, int index, int x, int baseline) const;

  private:
    std::vector<ScriptRow> rows_;
    std::vector<MfsNode*> trees_;
    std::vector<QSize> sizes_;
    int textSize_ = 12;
};

// The tint of a done row, ANDed into it, and the frame of the next row.
inline constexpr unsigned kDoneRowTint = 0x99CCFF;    // RGB(153, 204, 255)
inline constexpr unsigned kNextRowFrame = 0xFF8080;   // RGB(255, 128, 128)
inline constexpr int kNextRowFrameWidth = 3;

}  // namespace trellion
