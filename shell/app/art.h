// The program's own pictures (resources/art): Toolbox images, cursors and
// the program icon, drawn from SVG at the size and pixel ratio asked for.
#pragma once

#include <QIcon>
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
// Whether the system asks for high contrast. Qt has no such query, so the
// flag is set from outside (off by default); the Toolbox follows it when it
// applies its images again. The text bars have no high-contrast images.
void setHighContrastImages(bool on);
bool highContrastImages();
QIcon programIcon();

}  // namespace trellion
