#include "dialogs/doc_options/doc_opt_list_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace trellion {
namespace {

// The band is 4 pixels high: 2 above the line and 2 below.
constexpr int kBandHalf = 2;

}  // namespace

int dragDestination(int source, int target, int count) {
    if (source < 0 || target < 0 || source >= count || target > count) return -1;
    if (target == source || target == source + 1) return -1;
    return source < target ? target - 1 : target;
}

CDocOptListBox::CDocOptListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
}

int CDocOptListBox::dropPosition(QPoint point) const {
    const QModelIndex at = indexAt(point);
    if (at.isValid()) return at.row();
    if (count() == 0) return -1;
    const QRect last = visualItemRect(item(count() - 1));
    if (point.y() > last.bottom() && point.y() <= last.bottom() + last.height()) return count();
    return -1;
}

void CDocOptListBox::setMark(int position) {
    if (position == mark_) return;
    mark_ = position;
    viewport()->update();
}

void CDocOptListBox::cancelDrag() {
    dragging_ = false;
    source_ = -1;
    setMark(-1);
    viewport()->unsetCursor();
}

void CDocOptListBox::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    source_ = event->button() == Qt::LeftButton && at.isValid() ? at.row() : -1;
    pressAt_ = event->position().toPoint();
}

void CDocOptListBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (source_ >= 0 && (event->buttons() & Qt::LeftButton) != 0 && !dragging_ &&
        (point - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
    }
    if (!dragging_) {
        // Entries can be taken; elsewhere the arrow.
        viewport()->setCursor(indexAt(point).isValid() ? Qt::OpenHandCursor : Qt::ArrowCursor);
        QListWidget::mouseMoveEvent(event);
        return;
    }
    // Beyond the edges the list scrolls.
    if (point.y() < 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    if (point.y() > viewport()->height()) verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    const int position = dropPosition(point);
    setMark(position);
    viewport()->setCursor(position >= 0 ? Qt::SizeVerCursor : Qt::ForbiddenCursor);
}

void CDocOptListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) {
        source_ = -1;
        QListWidget::mouseReleaseEvent(event);
        return;
    }
    const int source = source_;
    const int target = dropPosition(event->position().toPoint());
    cancelDrag();
    const int to = dragDestination(source, target, count());
    if (to >= 0 && moveEntry) moveEntry(source, to);
}

void CDocOptListBox::keyPressEvent(QKeyEvent* event) {
    if (dragging_ && event->key() == Qt::Key_Escape) {
        cancelDrag();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CDocOptListBox::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (mark_ < 0 || count() == 0) return;
    const int y = mark_ < count() ? visualItemRect(item(mark_)).top()
                                  : visualItemRect(item(count() - 1)).bottom() + 1;
    QPainter painter(viewport());
    painter.setClipRect(viewport()->rect());
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(QRect(0, y - kBandHalf, viewport()->width(), 2 * kBandHalf), QBrush(Qt::white, Qt::Dense4Pattern));
}

}  // namespace trellion
