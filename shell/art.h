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
QIcon toolIcon(int tool, bool dropDown);
QIcon programIcon();

}  // namespace trellion
