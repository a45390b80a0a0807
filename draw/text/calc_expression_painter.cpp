/*
 * Measures and draws the tokens, boxes and caret of a calculator expression with Qt. Measuring and
 * drawing both take their font from calcExpressionFont, so the advances used for layout match the
 * drawn text. QtCalcPainter only borrows its painter and leaves the font, pen and contents it set
 * behind.
 */
#include "draw/text/calc_expression_painter.h"

#include <QFontMetrics>
#include <QString>

namespace trellion {

namespace {

constexpr int kFontPixels = 13;

QColor colourOf(std::uint32_t bgr) {
    // Red sits in the lowest byte: 0x0000FF gives pure red and 0xFF0000 pure blue.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QString qtext(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QFont calcExpressionFont(bool italic) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(kFontPixels);
    font.setItalic(italic);
    return font;
}

CalcTokenMetrics measureCalcToken(std::u16string_view text, bool italic) {
    const QFontMetrics metrics(calcExpressionFont(italic));
    return CalcTokenMetrics{metrics.horizontalAdvance(qtext(text)), metrics.ascent(),
                            metrics.descent()};
}

void QtCalcPainter::fillRect(const CalcRect& rect, std::uint32_t colour) {
    // Right and bottom are exclusive, so left 10 and right 30 give a width of 20.
    painter_.fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                      colourOf(colour));
}

void QtCalcPainter::drawToken(std::u16string_view text, int x, int baseline, bool italic,
                              CalcTokenLook look, const CalcRect& box) {
    const QRect area(box.left, box.top, box.right - box.left, box.bottom - box.top);
    QColor ink = Qt::black;
    switch (look) {
        case CalcTokenLook::Selected:
            painter_.fillRect(area, QColor(0, 0, 128));
            ink = Qt::white;
            break;
        case CalcTokenLook::Error:
            ink = QColor(192, 0, 0);
            break;
        case CalcTokenLook::ValueBox:
            painter_.setPen(QColor(128, 128, 128));
            // A one-pixel outline covers one pixel more than the rectangle's width and height, so
            // both shrink by one to stay inside the box.
            painter_.drawRect(area.adjusted(0, 0, -1, -1));
            break;
        case CalcTokenLook::Plain:
            break;
    }
    painter_.setFont(calcExpressionFont(italic));
    // Set after the switch, because the value box has left its grey pen in the painter.
    painter_.setPen(ink);
    painter_.drawText(x, baseline, qtext(text));
}

void QtCalcPainter::drawCaret(const CalcRect& rect) {
    painter_.fillRect(QRect(rect.left, rect.top, 1, rect.bottom - rect.top), Qt::black);
}

}  // namespace trellion
