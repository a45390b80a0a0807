/*
 * Measures and places items through one shared pass, arrange(), so the height told for a width
 * matches the rows laid out at that width. The layout owns its items, and empty ones, such as
 * hidden widgets, take neither room nor spacing in a row.
 */
#include "shell/bars/motion_controller/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace trellion {

FlowLayout::FlowLayout(QWidget* parent, int spacing, int rowSpacing) : QLayout(parent), rowSpacing_(rowSpacing) {
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

// Ownership passes to the caller; the null past the end is what stops the destructor's loop.
QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    // The widest single item sets the minimum width, since the others can wrap below it.
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// One row holding everything.
QSize FlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        if (width > 0) width += spacing();
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize size = item->sizeHint();
        // A new row when this item would pass the right edge of a row that
        // holds something already.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            // Since right() is the last pixel inside, an item 40 wide at x 60 still fits an area
            // 100 wide from 0, and wraps at x 61.
            x = area.x();
            y += rowHeight + rowSpacing_;
            rowHeight = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + spacing();
        rowHeight = std::max(rowHeight, size.height());
    }
    const QMargins m = contentsMargins();
    // y already includes the top margin, but not the last row's height, which only a wrap would
    // have added.
    return y + rowHeight - rect.y() + m.bottom();
}

}  // namespace trellion
