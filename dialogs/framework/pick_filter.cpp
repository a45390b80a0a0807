#include "dialogs/framework/pick_filter.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "dialogs/dialogs_state.h"

namespace trellion {

namespace {

bool isMouseMessage(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

bool isPress(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
}

// An arrow whose tip points at what is picked, with a small ring when an
// object the dialog takes lies under it.
QPixmap pickCursorArt(bool overTarget, double ratio) {
    // At the screen's resolution: drawn at 1 and scaled, the arrow blurs.
    QPixmap art(static_cast<int>(std::lround(32 * ratio)),
                static_cast<int>(std::lround(32 * ratio)));
    art.setDevicePixelRatio(ratio);
    art.fill(Qt::transparent);
    QPainter painter(&art);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF arrow[] = {{1, 1}, {1, 17}, {5, 13}, {8, 20}, {11, 19}, {8, 12}, {13, 12}};
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow, 7);
    if (overTarget) {
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(20, 22), 5, 5);
    }
    return art;
}

}  // namespace

QCursor pickCursor(bool overTarget) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio =
        screen != nullptr && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
    return QCursor(pickCursorArt(overTarget, ratio), 1, 1);
}

PickFilter::PickFilter(QWidget* owner, PickHandler pick) : owner_(owner), pick_(std::move(pick)) {
    dialogsState().pickOwner = owner;
    qApp->installEventFilter(this);
}

PickFilter::~PickFilter() {
    qApp->removeEventFilter(this);
    if (dialogsState().pickOwner == owner_) dialogsState().pickOwner = nullptr;
}

bool PickFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!isMouseMessage(event->type()) || !watched->isWidgetType()) return false;
    auto* target = static_cast<QWidget*>(watched);
    if (target == owner_ || owner_->isAncestorOf(target)) return false;
    if (QApplication::activePopupWidget() != nullptr) return false;
    // The window system hands the keyboard to the window pressed (a window
    // manager's click to focus, or the toolkit itself without one); the
    // dialog is filled by clicks and typing in turn, so it takes them back.
    if (isPress(event->type()) && owner_->isVisible()) {
        owner_->window()->raise();
        owner_->window()->activateWindow();
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    QPointF sketch;
    const SketchViewLocator& view = dialogsState().sketchView;
    if (view && view(target, global, &sketch)) {
        pick_(event->type(), sketch, target);
        return true;
    }
    QWidget* main = dialogMainWindow();
    if (main != nullptr && (target == main || main->isAncestorOf(target)))
        target->setCursor(Qt::ArrowCursor);
    if (isPress(event->type())) dialogBeep();
    return true;
}

}  // namespace trellion
