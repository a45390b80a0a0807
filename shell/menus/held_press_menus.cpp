#include "shell/menus/held_press_menus.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

namespace trellion {

namespace {

constexpr Qt::MouseButton kHeldButton = Qt::LeftButton;

// The menu at a screen point, if a menu is shown there.
QMenu* menuAt(QPointF global) {
    return qobject_cast<QMenu*>(QApplication::widgetAt(global.toPoint()));
}

// A move over the menu with the held button down, as X11 reports it.
void sendHeldMove(QMenu* menu, const QMouseEvent& event) {
    const QPointF local = menu->mapFromGlobal(event.globalPosition());
    QMouseEvent held(QEvent::MouseMove, local, local, event.globalPosition(), Qt::NoButton,
                     event.buttons() | kHeldButton, event.modifiers(), event.pointingDevice());
    QCoreApplication::sendEvent(menu, &held);
}

}  // namespace

HeldPressMenus::HeldPressMenus() {
    if (qApp != nullptr)
        qApp->installEventFilter(this);
}

HeldPressMenus::~HeldPressMenus() {
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
}

bool HeldPressMenus::eventFilter(QObject* watched, QEvent* event) {
    if (!held_)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    // Widgets only: the window a widget lives in sees each event first. And
    // only while a menu is open: a dialog chosen from it is left alone.
    if (!watched->isWidgetType() ||
        qobject_cast<QMenu*>(QApplication::activePopupWidget()) == nullptr)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A new press: the held one ended unseen.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        held_ = false;
        return false;
    }
    auto* menu = qobject_cast<QMenu*>(watched);
    if (type == QEvent::MouseMove) {
        if (menu == nullptr) {
            // A move the window system gave the pressed widget marks the item
            // under it all the same.
            if (QMenu* under = menuAt(mouse->globalPosition()))
                sendHeldMove(under, *mouse);
            return false;
        }
        if (mouse->buttons().testFlag(kHeldButton))
            return false;
        sendHeldMove(menu, *mouse);
        return true;
    }
    if (mouse->button() != kHeldButton)
        return false;
    held_ = false;
    if (menu != nullptr) {
        // The menu takes the release once it has seen the button held over
        // the item there.
        sendHeldMove(menu, *mouse);
        return false;
    }
    menu = menuAt(mouse->globalPosition());
    if (menu == nullptr)
        return false;
    sendHeldMove(menu, *mouse);
    const QPointF local = menu->mapFromGlobal(mouse->globalPosition());
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, mouse->globalPosition(),
                        kHeldButton, mouse->buttons() & ~kHeldButton, mouse->modifiers(),
                        mouse->pointingDevice());
    QCoreApplication::sendEvent(menu, &release);
    return true;
}

}  // namespace trellion
