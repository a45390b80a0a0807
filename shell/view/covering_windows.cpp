#include "shell/view/covering_windows.h"

#include <QApplication>
#include <QDockWidget>
#include <QScreen>
#include <QToolBar>
#include <QWidget>

#include "shell/view/sketch_view.h"

namespace trellion {

namespace {

// The widget's frame in the view's viewport, clipped to the viewport; a
// window's with the title and borders the window manager gave it.
QRect coveredPart(const QWidget* widget, const QWidget* viewport) {
    const QRect global =
        widget->isWindow() ? widget->frameGeometry() : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    const QRect local(viewport->mapFromGlobal(global.topLeft()), global.size());
    return local.intersected(viewport->rect());
}

// A pane or bar of the main window floating on its own: it stays where it
// is, unlike a dialog or a menu.
bool isFloatingBar(const QWidget* widget) {
    return qobject_cast<const QDockWidget*>(widget) != nullptr || qobject_cast<const QToolBar*>(widget) != nullptr;
}

int coveredRects(const CVQDView* view, Rect16* out, int capacity, bool barsOnly) {
    if (view == nullptr || !view->isVisible()) {
        return 0;
    }
    const QWidget* viewport = view->viewport();
    const QWidget* frame = view->window();
    QList<QWidget*> covering;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != frame && top->isVisible() && !top->isAncestorOf(view) && (!barsOnly || isFloatingBar(top))) {
            covering.push_back(top);
        }
    }
    for (QDockWidget* dock : frame->findChildren<QDockWidget*>()) {
        if (dock->isVisible() && !dock->isFloating()) {
            covering.push_back(dock);
        }
    }
    int count = 0;
    for (const QWidget* widget : covering) {
        if (count == capacity) {
            break;
        }
        const QRect part = coveredPart(widget, viewport);
        if (part.isEmpty()) {
            continue;
        }
        out[count++] = viewRectToSketch(
            view->mapping(), DeviceRect{part.left(), part.top(), part.right() + 1, part.bottom() + 1});
    }
    return count;
}

}  // namespace

int coveringWindowRects(const CVQDView* view, Rect16* out, int capacity) {
    return coveredRects(view, out, capacity, false);
}

int coveringBarRects(const CVQDView* view, Rect16* out, int capacity) {
    return coveredRects(view, out, capacity, true);
}

bool visibleViewPart(const CVQDView* view, Rect16* out) {
    if (view == nullptr || !view->isVisible()) {
        return false;
    }
    const QWidget* viewport = view->viewport();
    // Clipped by each widget it lies in, in the coordinates of each in turn.
    QRect shown = viewport->rect();
    QPoint offset(0, 0);
    for (const QWidget* w = viewport; !w->isWindow() && w->parentWidget() != nullptr;
         w = w->parentWidget()) {
        offset += w->pos();
        shown = shown.translated(w->pos()).intersected(w->parentWidget()->rect());
    }
    shown.translate(-offset);
    if (const QScreen* screen = viewport->screen()) {
        const QRect room = screen->availableGeometry();
        shown = shown.intersected(QRect(viewport->mapFromGlobal(room.topLeft()), room.size()));
    }
    if (shown.isEmpty()) {
        return false;
    }
    *out = viewRectToSketch(view->mapping(), DeviceRect{shown.left(), shown.top(),
                                                        shown.right() + 1, shown.bottom() + 1});
    return true;
}

}  // namespace trellion
