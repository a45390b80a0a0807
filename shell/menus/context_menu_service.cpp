/*
 * Plugs two menus into the interaction services: the sketch's context menu and the small popups
 * that the engine describes as a list of items. Both ignore the point they are handed and open at
 * the cursor's screen position.
 */
#include "shell/menus/context_menu_service.h"

#include <QCursor>
#include <QMenu>

#include "commands/menus/context_menu.h"
#include "interact/interact_services.h"
#include "shell/app/qt_text.h"

namespace trellion {

namespace {

void showContextMenuAtPointer(GObj* hit, Point16) {
    const QPoint pointer = QCursor::pos();
    showSketchContextMenu(hit == nullptr, hit != nullptr, {pointer.x(), pointer.y()});
}

// The engine's own small menus (a balloon's): the chosen item's index.
int trackPopupAtPointer(const PopupMenuItem* items, int count, Point16) {
    QMenu menu;
    for (int i = 0; i < count; ++i) {
        if (items[i].text.empty()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(qtText(items[i].text));
        // The index counts separators too: in a list of item, separator, item, the last one
        // answers 2.
        action->setData(i);
        action->setCheckable(items[i].checked);
        action->setChecked(items[i].checked);
        action->setEnabled(items[i].enabled);
    }
    const QAction* chosen = menu.exec(QCursor::pos());
    // Closing the menu without a choice answers -1, because 0 is a valid index.
    return chosen != nullptr ? chosen->data().toInt() : -1;
}

}  // namespace

void installContextMenuService() {
    interactServices().showContextMenu = showContextMenuAtPointer;
    interactServices().trackPopupMenu = trackPopupAtPointer;
}

void removeContextMenuService() {
    // A slot is cleared only while it still holds the function from here, so a handler installed
    // later by someone else stays.
    if (interactServices().showContextMenu == showContextMenuAtPointer) interactServices().showContextMenu = nullptr;
    if (interactServices().trackPopupMenu == trackPopupAtPointer) interactServices().trackPopupMenu = nullptr;
}

}  // namespace trellion
