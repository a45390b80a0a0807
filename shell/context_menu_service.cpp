/*
 * Shows the sketch context menu at the screen position of the mouse pointer, not at the point
 * passed in; whether an object was hit decides the two flags.
 */
#include "shell/context_menu_service.h"

#include <QCursor>

#include "commands/context_menu.h"
#include "interact/interact_services.h"

namespace trellion {

namespace {

void showContextMenuAtPointer(GObj* hit, Point16) {
    const QPoint pointer = QCursor::pos();
    showSketchContextMenu(hit == nullptr, hit != nullptr, {pointer.x(), pointer.y()});
}

}  // namespace

void installContextMenuService() {
    interactServices().showContextMenu = showContextMenuAtPointer;
}

void removeContextMenuService() {
    // Clears the hook only while it still holds this function, so a handler installed later by
    // other code stays.
    if (interactServices().showContextMenu == showContextMenuAtPointer) interactServices().showContextMenu = nullptr;
}

}  // namespace trellion
