// The Iterate dialog's table on a QPainter: cell texts as formatted text in
// the table's text style (font 1 of the font list at the sizes the table
// asks for), and the cell backgrounds of drawIteratePreviewBackground in the
// palette's button colours.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPalette>

#include "compute/iteration/iterate_table.h"

namespace trellion {

// Light red behind the selected image cell.
inline const QColor kIterateHighlight{255, 208, 208};

// The table's font: the first of the font list.
inline constexpr int kIterateTableFont = 1;

// Measures without painting (the dialog's fit before it shows).
class IterateTableMeasurer : public IterateTablePainter {
  public:
    IterateTextSize measureText(MfsNode* text, int size) override;
    void drawCellBackground(const IterateCellRect&, bool, bool) override {}
    void drawCellText(MfsNode*, int, int, int, const IterateCellRect&) override {}
};

class QtIterateTablePainter final : public IterateTableMeasurer {
  public:
    QtIterateTablePainter(QPainter& painter, const QPalette& palette) : painter_(painter), palette_(palette) {}
    void drawCellBackground(const IterateCellRect& cell, bool inset, bool highlight) override;
    void drawCellText(MfsNode* text, int size, int x, int baseline, const IterateCellRect& clip) override;

  private:
    QPainter& painter_;
    const QPalette& palette_;
};

// Fills a cell with the button face, or an inset cell (light red when
// highlighted) with a double inset frame.
void drawIteratePreviewBackground(QPainter& painter, const QPalette& palette, const QRect& cell, bool inset,
                                  bool highlight);

}  // namespace trellion
