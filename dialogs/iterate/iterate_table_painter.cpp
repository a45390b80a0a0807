/*
 * Measures and paints the Iterate dialog's table for the layout code, which calls in through the
 * IterateTablePainter interface. Measuring lays a text out against a throwaway image; painting
 * fills a cell and then lays its text over it. Both take their style from tableContext, so a text
 * is measured in the style it is drawn in. The text trees belong to the caller and are marked
 * dirty before each use, so that no layout from another size is reused.
 */
#include "dialogs/iterate/iterate_table_painter.h"

#include <QImage>

#include "dialogs/controls/image_port.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

namespace {

// A cell's right and bottom lie just outside it, while this QRect constructor takes the last pixel
// inside. Left 10 and right 20 give corners 10 and 19, a width of 10.
QRect cellRect(const IterateCellRect& cell) {
    return QRect(QPoint(cell.left, cell.top), QPoint(cell.right - 1, cell.bottom - 1));
}

// The table's text style at a size, in a colour.
DrawContext tableContext(DrawPort* port, int size, const QColor& colour) {
    DrawContext context;
    context.port = port;
    // Colour parts are stored one higher than their value, so black is 1, 1, 1 and a full 255 is
    // 256.
    context.style = MfsTextStyle{static_cast<std::int16_t>(kIterateTableFont),
                                 static_cast<std::int16_t>(size),
                                 1,
                                 1,
                                 1,
                                 1,
                                 1,
                                 static_cast<std::int16_t>(colour.red() + 1),
                                 static_cast<std::int16_t>(colour.green() + 1),
                                 static_cast<std::int16_t>(colour.blue() + 1),
                                 0};
    context.opacity = 1.0f;
    return context;
}

}  // namespace

// The 1 by 1 image only gives the layout a port; no text is drawn on it. The overhang is added so
// that the reported width covers it.
IterateTextSize IterateTableMeasurer::measureText(MfsNode* text, int size) {
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    ImagePort port(&scratch);
    const DrawContext context = tableContext(port.port(), size, Qt::black);
    markMfsTreeDirty(text);
    layoutMfsTree(context, text);
    return {text->width + text->overhang, text->ascent, text->descent};
}

void drawIteratePreviewBackground(QPainter& painter, const QPalette& palette, const QRect& cell, bool inset,
                                  bool highlight) {
    painter.save();
    // The frames are one-pixel lines, which antialiasing could smear over neighbouring pixels.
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
        // The bottom and right lines come second, so their colour wins at the two corners they
        // share with the top and left lines.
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

void QtIterateTablePainter::drawCellText(MfsNode* text, int size, int x, int baseline, const IterateCellRect& clip) {
    const QRect area = cellRect(clip);
    // A picture without pixels cannot be painted on, so an empty clip ends here.
    if (area.isEmpty()) return;
    // The text is drawn on a clear picture of the clip, which then goes over
    // the cell's background.
    // At the screen's resolution: drawn at 1 and scaled, the text blurs.
    const double ratio =
        painter_.device() != nullptr ? painter_.device()->devicePixelRatioF() : 1.0;
    QImage picture = screenImage(area.size(), ratio, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        ImagePort port(&picture, ratio);
        DrawContext context = tableContext(port.port(), size, palette_.color(QPalette::ButtonText));
        // The picture starts at the clip's corner, so positions are shifted by it: x 50 in a clip
        // whose left is 40 becomes 10.
        context.originX = static_cast<std::int16_t>(x - area.left());
        context.originY = static_cast<std::int16_t>(baseline - area.top());
        markMfsTreeDirty(text);
        drawMfsTree(context, text, nullptr);
    }
    // The block above has already destroyed the port, so nothing is still drawing on the picture
    // when it is finished and copied.
    finishScreenImage(&picture, ratio);
    painter_.drawImage(area.topLeft(), picture);
}

}  // namespace trellion
