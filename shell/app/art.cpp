/*
 * Renders SVG pictures from the linked-in resources into pixmaps and builds icons from them. Both
 * icon functions go through artPixmap, which registers the resources before it reads. One shared
 * flag selects the high-contrast images; toolIcon reads it only while building, so icons made
 * before setHighContrastImages keep their old look until requested again.
 */
#include "shell/app/art.h"

#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

// The pictures are compiled into a static library: their registration must be called by name.
static void initArtResources() {
    // Q_INIT_RESOURCE does not work inside a namespace, so this function stays at global scope.
    Q_INIT_RESOURCE(art);
}

// The static local runs the registration once, on the first call; later calls cost only a check.
static void loadArtResources() {
    static const bool loaded = [] {
        initArtResources();
        return true;
    }();
    (void)loaded;
}

namespace trellion {

QPixmap artPixmap(const QString& name, int size, qreal devicePixelRatio) {
    loadArtResources();
    QSvgRenderer renderer(QStringLiteral(":/art/%1.svg").arg(name));
    if (!renderer.isValid()) return {};
    // Size is in logical pixels: 40 at ratio 2.0 gives an 80-pixel square, which the ratio set
    // below makes display as 40.
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

namespace {
bool highContrast = false;

// The picture's coverage in the system's text colour.
QPixmap inTextColour(const QPixmap& pixmap) {
    QPixmap recoloured(pixmap.size());
    recoloured.setDevicePixelRatio(pixmap.devicePixelRatio());
    recoloured.fill(Qt::transparent);
    QPainter painter(&recoloured);
    painter.drawPixmap(0, 0, pixmap);
    // SourceIn keeps the alpha already drawn and replaces its colour, so soft edges survive the
    // fill.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(recoloured.rect(), QPalette().color(QPalette::WindowText));
    return recoloured;
}
}  // namespace

bool highContrastPalette(const QPalette& palette) {
    // The mask drops the alpha byte, so opaque white, 0xFFFFFFFF, compares equal to 0xFFFFFF.
    const QRgb window = palette.color(QPalette::Active, QPalette::Window).rgb() & 0xFFFFFFu;
    const QRgb text = palette.color(QPalette::Active, QPalette::WindowText).rgb() & 0xFFFFFFu;
    return (window == 0xFFFFFFu && text == 0) || (window == 0 && text == 0xFFFFFFu);
}

void setHighContrastImages(bool on) {
    highContrast = on;
}

bool highContrastImages() {
    return highContrast;
}

QIcon toolIcon(int tool, bool dropDown) {
    // Tool 3 with the drop-down mark gives "tool-03-menu".
    const QString base = QStringLiteral("tool-%1%2").arg(tool, 2, 10, QChar(u'0')).arg(dropDown ? "-menu" : "");
    QIcon icon;
    if (highContrast) {
        for (qreal ratio : {1.0, 2.0}) icon.addPixmap(inTextColour(artPixmap(base, 40, ratio)), QIcon::Normal);
        return icon;
    }
    for (qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(artPixmap(base, 40, ratio), QIcon::Normal);
        icon.addPixmap(artPixmap(base + QStringLiteral("-disabled"), 40, ratio), QIcon::Disabled);
    }
    return icon;
}

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 32, 64, 128}) icon.addPixmap(artPixmap(QStringLiteral("trellion"), size));
    return icon;
}

}  // namespace trellion
