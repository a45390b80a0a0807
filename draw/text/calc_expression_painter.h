// The calculator's expression line on a QPainter: the dialog hands this
// painter to drawCalcExpression and installs measureCalcToken as the
// editor's measurer, so layout and drawing use the same font.
#pragma once

#include <QFont>
#include <QPainter>

#include "compute/calculator/calc_editor.h"
#include "compute/calculator/calc_editor_view.h"

namespace trellion {

// The font of the expression line (pinned so that tests see the same text).
QFont calcExpressionFont(bool italic);
// The editor's measurer on that font.
CalcTokenMetrics measureCalcToken(std::u16string_view text, bool italic);

class QtCalcPainter final : public CalcPainter {
  public:
    explicit QtCalcPainter(QPainter& painter) : painter_(painter) {}
    void fillRect(const CalcRect& rect, std::uint32_t colour) override;
    void drawToken(std::u16string_view text, int x, int baseline, bool italic, CalcTokenLook look,
                   const CalcRect& box) override;
    void drawCaret(const CalcRect& rect) override;

  private:
    QPainter& painter_;
};

}  // namespace trellion
