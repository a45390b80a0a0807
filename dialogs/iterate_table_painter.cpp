/*
 * Measures and paints the cells of the iterate table with Qt. The measurer and the painter build
 * their font through the same function, so a width or ascent measured for a size fits the text
 * drawn at that size. Cell rectangles arrive with exclusive right and bottom edges and are
 * converted before Qt draws or clips with them.
 */
#include "dialogs/iterate_table_painter.h"

#include <QFontMetrics>

namespace trellion {

namespace {

QString qText(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A QRect built from two points counts the second corner as inside, hence the minus one: left 0
// and right 10 give columns 0 to 9, a width of 10.
QRect cellRect(const IterateCellRect& cell) {
    return QRect(QPoint(cell.left, cell.top), QPoint(cell.right - 1, cell.bottom - 1));
}

}  // namespace

QFont iterateTableFont(int size) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(size);
    return font;
}

IterateTextSize IterateTableMeasurer::measureText(std::u16string_view text, int size) {
    const QFontMetrics metrics(iterateTableFont(size));
    return {metrics.horizontalAdvance(qText(text)), metrics.ascent(), metrics.descent()};
}

void drawIteratePreviewBackground(QPainter& painter, const QPalette& palette, const QRect& cell, bool inset,
                                  bool highlight) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(cell);
    const QColor face = palette.color(QPalette::Button);
    if (!inset) {
        painter.fillRect(cell, face);
        painter.restore();
        return;
    }
    painter.fillRect(cell, highlight ? kIterateHighlight : face);
    // Outer frame dark above and left, light below and right; the inner one
    // the shadow and the 3-D light.
    auto frame = [&painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        // Drawn after the dark lines, so the light colour takes the bottom-left and top-right
        // corners that both pairs share.
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    frame(cell, palette.color(QPalette::ButtonText), palette.color(QPalette::Light));
    frame(cell.adjusted(1, 1, -1, -1), palette.color(QPalette::Dark), palette.color(QPalette::Midlight));
    painter.restore();
}

void QtIterateTablePainter::drawCellBackground(const IterateCellRect& cell, bool inset, bool highlight) {
    drawIteratePreviewBackground(painter_, palette_, cellRect(cell), inset, highlight);
}

void QtIterateTablePainter::drawCellText(std::u16string_view text, int size, int x, int baseline,
                                         const IterateCellRect& clip) {
    painter_.save();
    painter_.setClipRect(cellRect(clip));
    painter_.setFont(iterateTableFont(size));
    painter_.setPen(palette_.color(QPalette::ButtonText));
    // The point given to drawText is the start of the baseline, not the top of the text.
    painter_.drawText(QPoint(x, baseline), qText(text));
    painter_.restore();
}

}  // namespace trellion
