/*
 * An application-wide filter notes the time stamp of a press that arrives while a popup is open;
 * the receiver of a press then asks whether its stamp is the noted one.
 */
#include "shell/menus/menu_dismiss_watch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

namespace trellion {

namespace {

class MenuDismissWatch : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && QApplication::activePopupWidget() != nullptr) {
            dismissStamp = static_cast<QMouseEvent*>(event)->timestamp();
            armed = true;
        }
        // The press is only noted, so the popup still receives it.
        return false;
    }
    quint64 dismissStamp = 0;
    bool armed = false;
};

QPointer<MenuDismissWatch> watch;

}  // namespace

void watchMenuDismissPresses() {
    if (!watch.isNull() || qApp == nullptr) return;
    watch = new MenuDismissWatch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
}

bool isMenuDismissPress(const QMouseEvent* event) {
    if (watch.isNull() || !watch->armed || event->timestamp() != watch->dismissStamp) return false;
    // One match uses up the note; asking again about the same press answers false.
    watch->armed = false;
    return true;
}

}  // namespace trellion
