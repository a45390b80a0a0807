/*
 * Paints a colour as a menu icon, with one pixmap for each state and pixel ratio. colorSwatch
 * draws in logical units on a pixmap sized in device pixels, and colorSwatchIcon gathers the
 * variants so that Qt can pick one by mode and ratio.
 */
#include "shell/menus/color_swatch.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/port/immediate_mode/gdi_objects.h"

namespace trellion {

QPixmap colorSwatch(std::uint32_t colorRef, bool enabled, bool highlighted, double ratio) {
    // Written as a negation so that NaN falls back to 1 as well as zero and negative ratios.
    if (!(ratio > 0))
        ratio = 1.0;
    QPixmap pixmap(static_cast<int>(std::lround(kSwatchWidth * ratio)),
                   static_cast<int>(std::lround(kSwatchHeight * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QColor fill = qColorFromRef(colorRef);
    QColor pen = Qt::black;
    if (!enabled) {
        const int grey = 0xC0;
        // One part colour to two parts grey: a channel of 0 becomes 384 / 3 = 128, and 255 becomes
        // 639 / 3 = 213.
        fill = QColor((fill.red() + 2 * grey) / 3, (fill.green() + 2 * grey) / 3, (fill.blue() + 2 * grey) / 3);
        pen = QColor(grey, grey, grey);
    }
    QPainter painter(&pixmap);
    const QRect swatch(12, 1, kSwatchWidth - 4 - 12, kSwatchHeight - 2);
    painter.fillRect(swatch, fill);
    const int width = highlighted ? 3 : 1;
    painter.setPen(QPen(pen, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path, so the rectangle is inset to keep the stroke inside the swatch:
    // width 3 takes 1 off the left and top and 2 off the right and bottom, width 1 takes 0 and 1.
    painter.drawRect(swatch.adjusted(width / 2, width / 2, -(width + 1) / 2, -(width + 1) / 2));
    return pixmap;
}

QIcon colorSwatchIcon(std::uint32_t colorRef) {
    std::vector<double> ratios{1.0};
    for (const QScreen* screen : QGuiApplication::screens())
        if (std::find(ratios.begin(), ratios.end(), screen->devicePixelRatio()) == ratios.end())
            ratios.push_back(screen->devicePixelRatio());
    QIcon icon;
    for (const double ratio : ratios) {
        icon.addPixmap(colorSwatch(colorRef, true, false, ratio), QIcon::Normal);
        icon.addPixmap(colorSwatch(colorRef, false, false, ratio), QIcon::Disabled);
        icon.addPixmap(colorSwatch(colorRef, true, true, ratio), QIcon::Active);
    }
    return icon;
}

}  // namespace trellion
