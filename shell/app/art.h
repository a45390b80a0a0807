// The program's own pictures (resources/art): Toolbox images, cursors and
// the program icon, drawn from SVG at the size and pixel ratio asked for.
#pragma once

#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QString>

namespace trellion {

// `name` without folder or ".svg"; a null pixmap when there is no such picture.
QPixmap artPixmap(const QString& name, int size, qreal devicePixelRatio = 1.0);
// The Toolbox image of tool t (1 to 17), plain or with the drop-down mark,
// with its disabled form.
// In high contrast the image is drawn in the system's text colour and has no
// separate disabled form.
QIcon toolIcon(int tool, bool dropDown);
// Whether the system asks for high contrast. Qt has no such query; the
// desktops' high-contrast schemes give the window and its text pure black and
// pure white, one on the other, which no ordinary scheme does. The Toolbox
// reads the setting from the application's palette as it is made and at
// every change of the system's colours or style, then applies its images
// again. The text bars have no high-contrast images.
bool highContrastPalette(const QPalette& palette);
void setHighContrastImages(bool on);
bool highContrastImages();
QIcon programIcon();

}  // namespace trellion
