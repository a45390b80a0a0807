/*
 * A left press or the accelerator key leads to press, which either runs a menu and sends the
 * chosen item's id or, without items, sends a single command derived from the control id. The menu
 * is built anew for each press, so changed items show the next time.
 */
#include "shell/menus/menu_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace trellion {

QChar labelAccelerator(const QString& label) {
    const qsizetype amp = label.indexOf(u'&');
    // Without an ampersand, or with the first one at the end, the result is a null character,
    // which keyReleaseEvent takes as no accelerator.
    if (amp < 0 || amp + 1 >= label.size()) return {};
    return label.at(amp + 1).toUpper();
}

CMenuButton::CMenuButton(const QString& label, int controlId, QWidget* parent)
    : QPushButton(label, parent), controlId_(controlId), accelerator_(labelAccelerator(label)) {
    execMenu = [](QMenu* menu, QPoint at) { return menu->exec(at); };
}

void CMenuButton::setItems(const QStringList& items, int firstId) {
    items_ = items;
    firstId_ = firstId;
}

void CMenuButton::fillMenu(QMenu* menu) const {
    QAction* title = menu->addAction(text().left(80));
    title->setEnabled(false);
    menu->addSeparator();
    for (qsizetype k = 0; k < items_.size(); ++k) {
        if (items_[k] == QStringLiteral("-")) {
            menu->addSeparator();
            continue;
        }
        QAction* item = menu->addAction(items_[k]);
        // The id follows the list index: with first id 100 and the items A, -, B, choosing B sends
        // 102.
        item->setData(firstId_ + static_cast<int>(k));
    }
}

void CMenuButton::press() {
    if (items_.isEmpty()) {
        if (sendCommand) sendCommand(controlId_ + kMenuButtonCommandOffset);
        return;
    }
    QMenu menu(this);
    fillMenu(&menu);
    QAction* chosen = execMenu(&menu, mapToGlobal(QPoint(0, 0)));
    // The title and the separators carry no data, so a replaced execMenu that answers one of them
    // sends nothing.
    if (chosen != nullptr && chosen->data().isValid() && sendCommand) sendCommand(chosen->data().toInt());
}

void CMenuButton::mousePressEvent(QMouseEvent* event) {
    // The base handler is not called, so the button is never set down and the release has no click
    // to complete.
    if (event->button() == Qt::LeftButton && isEnabled()) press();
}

void CMenuButton::keyReleaseEvent(QKeyEvent* event) {
    // Qt's codes for letter keys equal the upper-case characters, hence the upper-casing: "&p"
    // gives P, which matches Qt::Key_P.
    if (!accelerator_.isNull() && event->key() == accelerator_.unicode()) {
        press();
        return;
    }
    QPushButton::keyReleaseEvent(event);
}

void CMenuButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    // The arrow: a narrow button still shows it whole.
    int r = width();
    // Below 22 pixels the reference edge moves right by half the shortfall: width 16 gives r = 19,
    // so the arrow spans 4 to 12 instead of 1 to 9.
    if (r < 22) r += (22 - r) / 2;
    const QPolygon arrow({QPoint(r - 15, 8), QPoint(r - 7, 8), QPoint(r - 11, 12)});
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    if (isEnabled() && arrowBlack_) {
        painter.setBrush(Qt::black);
        painter.drawPolygon(arrow);
    } else {
        painter.setBrush(Qt::gray);
        painter.drawPolygon(arrow);
        painter.setBrush(Qt::white);
        // The white copy covers all but a grey rim of the first arrow, which looks etched.
        painter.drawPolygon(arrow.translated(1, 1));
    }
}

}  // namespace trellion
