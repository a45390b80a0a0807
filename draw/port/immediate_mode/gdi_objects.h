// Fonts, pens and brushes of the immediate-mode layer, as handles.
//
// Handles are created and deleted explicitly, as the port's object stack
// expects; counts of created and live objects let callers check that caches
// and level sweeps do what they promise.
#pragma once

#include <QBrush>
#include <QFont>
#include <QPen>

#include "core/styles/mfs_text_style.h"
#include "model/objects/color_ref.h"

namespace trellion {

enum class GdiObjectType { Font, Pen, Brush };

struct GdiObject {
    GdiObjectType type;
    QFont font;
    QPen pen;
    QBrush brush;
    bool stock = false;
};

// Pen styles understood by createPen.
inline constexpr int kPenSolid = 0;
inline constexpr int kPenNull = 5;

GdiObject* createFont(const QFont& font);
GdiObject* createPen(int style, int width, ColorRef color);
GdiObject* createSolidBrush(ColorRef color);
// Deletes a created object; stock objects and null are ignored.
void deleteObject(GdiObject* object);

enum class StockObject { BlackPen, NullPen, BlackBrush, NullBrush, WhiteBrush, SystemFont };
GdiObject* stockObject(StockObject which);

struct GdiObjectCounts {
    int created = 0;
    int live = 0;
};
GdiObjectCounts gdiObjectCounts();

QColor qColorFromRef(ColorRef color, int alpha = 255);

}  // namespace trellion
