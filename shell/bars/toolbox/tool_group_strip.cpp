/*
 * Shows a group's tools as a pop-up and answers the cell last hovered when it closes. Placing and
 * sizing fix where the cells lie, and painting and hit testing share the same inset, so what is
 * drawn is what the pointer hits. Mouse events update the hovered cell, presses, releases and keys
 * hide the strip, and hiding ends the nested loop in which the caller waits.
 */
#include "shell/bars/toolbox/tool_group_strip.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionToolButton>

#include "shell/app/art.h"

namespace trellion {

int stripHoverCell(int direction, int x, int y, int w, int h, int n) {
    int cell = 0;
    if (direction == kStripBelow) {
        // The column accepts 3 pixels beyond the cell's right edge. Negative values are refused
        // before the division, which would round -10 / 47 to cell 0.
        if (x < 0 || x > w + 3 || y < 0) return -1;
        cell = y / h;
    } else {
        if (y < 0 || y > h - 1 || x < 0) return -1;
        // A strip to the left counts from its right end: with n = 3 and 47-pixel cells, x = 100
        // lies in position 2 and gives cell 1.
        cell = direction == kStripLeft ? n - x / w : x / w;
    }
    return cell < 0 || cell > n ? -1 : cell;
}

CToolMenuWnd::CToolMenuWnd(std::vector<int> tools, int direction, QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), tools_(std::move(tools)), direction_(direction) {
    setObjectName(QStringLiteral("toolGroupStrip"));
    // The strip lives on its caller's stack, so closing must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Moves must arrive with no button down too, or hovering would stop after a release.
    setMouseTracking(true);
    const int n = static_cast<int>(tools_.size()) - 1;
    const int border = frame();
    // The 6 is a 3-pixel gap on each side inside the border. A group of three members has four
    // cells, so a row is 4 * 47 + 4 + 6 = 198 pixels wide and 57 high.
    if (direction_ == kStripBelow)
        resize(kToolButtonSize + 2 * border + 6, kToolButtonSize * (n + 1) + 2 * border + 6);
    else
        resize(kToolButtonSize * (n + 1) + 2 * border + 6, kToolButtonSize + 2 * border + 6);
}

int CToolMenuWnd::frame() const {
    return 2;
}

void CToolMenuWnd::place(QPoint buttonPos, const QRect& workArea) {
    const int n = static_cast<int>(tools_.size()) - 1;
    QPoint at;
    if (direction_ == kStripBelow) {
        // Centring a 57-pixel strip on a 47-pixel button puts the cells exactly under it: 23 - 28
        // = -5, which the inset of 5 makes up.
        at = QPoint(buttonPos.x() + kToolButtonSize / 2 - width() / 2, buttonPos.y());
        // QRect's bottom is the last row inside, hence the + 1. A strip that is too long moves up
        // until it ends at the work area's edge.
        if (at.y() + height() > workArea.bottom() + 1) at.setY(workArea.bottom() + 1 - height());
    } else {
        const int x = direction_ == kStripLeft ? buttonPos.x() - kToolButtonSize * n : buttonPos.x();
        at = QPoint(x, buttonPos.y() + kToolButtonSize / 2 - height() / 2);
    }
    move(at);
}

QPoint CToolMenuWnd::cellOrigin(int cell) const {
    const int n = static_cast<int>(tools_.size()) - 1;
    const int inset = frame() + 3;
    const int position = direction_ == kStripLeft ? n - cell : cell;
    return direction_ == kStripBelow ? QPoint(inset, inset + position * kToolButtonSize)
                                     : QPoint(inset + position * kToolButtonSize, inset);
}

void CToolMenuWnd::hoverAt(QPoint local) {
    const int inset = frame() + 3;
    const int n = static_cast<int>(tools_.size()) - 1;
    const int cell = stripHoverCell(direction_, local.x() - inset, local.y() - inset, kToolButtonSize,
                                    kToolButtonSize, n);
    // Repaints only when the cell changes, as moves within one cell come often.
    if (cell == hovered_) return;
    hovered_ = cell;
    repaint();
}

void CToolMenuWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame frameOption;
    frameOption.initFrom(this);
    frameOption.lineWidth = frame();
    frameOption.frameShape = QFrame::Panel;
    frameOption.state |= QStyle::State_Raised;
    painter.fillRect(rect(), palette().button());
    style()->drawPrimitive(QStyle::PE_Frame, &frameOption, &painter, this);
    for (std::size_t cell = 0; cell < tools_.size(); ++cell) {
        QStyleOptionToolButton option;
        option.initFrom(this);
        option.rect = QRect(cellOrigin(static_cast<int>(cell)), QSize(kToolButtonSize, kToolButtonSize));
        option.icon = toolIcon(tools_[cell], false);
        option.iconSize = QSize(kToolImageSize, kToolImageSize);
        option.toolButtonStyle = Qt::ToolButtonIconOnly;
        const bool hovered = static_cast<int>(cell) == hovered_;
        option.state = QStyle::State_Enabled | QStyle::State_AutoRaise;
        // Cell 0 repeats the group's button and is drawn pressed, while a hovered member is drawn
        // raised.
        if (hovered) option.state |= cell == 0 ? QStyle::State_Sunken | QStyle::State_On : QStyle::State_MouseOver | QStyle::State_Raised;
        style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
    }
}

void CToolMenuWnd::mouseMoveEvent(QMouseEvent* event) {
    hoverAt(event->position().toPoint());
}

void CToolMenuWnd::mousePressEvent(QMouseEvent* event) {
    // A pop-up also gets presses outside itself; these set the cell to -1, so the strip closes
    // with nothing chosen.
    hoverAt(event->position().toPoint());
    hide();
}

void CToolMenuWnd::mouseReleaseEvent(QMouseEvent* event) {
    hoverAt(event->position().toPoint());
    hide();
}

void CToolMenuWnd::keyPressEvent(QKeyEvent*) {
    hide();
}

int CToolMenuWnd::run() {
    // The strip's own loop ends when the strip hides; a quit asked meanwhile
    // ends every loop at once and the program leaves with the code asked.
    QEventLoop loop;
    loop_ = &loop;
    show();
    raise();
    activateWindow();
    // If the strip was hidden while being shown, the quit has already passed and starting the loop
    // now would wait with nothing to end it.
    if (isVisible()) loop.exec();
    // The loop is a local object, so the pointer is cleared before the next hide can reach it.
    loop_ = nullptr;
    hide();
    return hovered_;
}

void CToolMenuWnd::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (loop_ != nullptr) loop_->quit();
}

int runToolGroupPopup(QWidget* button, const std::vector<int>& tools, int direction) {
    CToolMenuWnd strip(tools, direction, button->window());
    const QPoint corner = button->mapToGlobal(QPoint(direction == kStripRight ? button->width() : 0,
                                                     direction == kStripBelow ? button->height() : 0));
    QScreen* screen = button->screen();
    strip.place(corner, screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080));
    return strip.run();
}

}  // namespace trellion
