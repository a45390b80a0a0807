/*
 * Composes window titles and runs the strip of page tabs with its draggable divider. tabWidth_ is
 * the width wanted for tabs and divider together, or kTabsCollapsed, and room_ is the limit the
 * owner passes to setRoom. layoutStrip turns the two into geometry and has to run after either
 * changes. A fit asked for too early stays in fitPending_ and is tried again when the strip gets
 * room, is shown or is resized.
 */
#include "shell/frames/page_tabs.h"

#include <QMouseEvent>
#include <algorithm>

#include "shell/frames/page_tab_factory.h"
#include "shell/view/view_mapping.h"

namespace trellion {

namespace {
constexpr int kDividerWidth = 6;
}

QString pageTabText(const QString& pageName) {
    QString text = pageName;
    return text.replace(u'&', QStringLiteral("&&"));
}

// Title "Sketch", window 2 and page part " - 3" give "Sketch:2 - 3"; a window number of 0 adds
// nothing.
QString composeFrameTitle(const QString& title, int windowNumber, const QString& pagePart) {
    QString result = title;
    if (windowNumber > 0) result += QStringLiteral(":%1").arg(windowNumber);
    return result + pagePart;
}

QString pageTitlePart(const QString& pageName, int pageNumber, int pageCount) {
    if (!pageName.isEmpty()) return QStringLiteral(" - ") + pageName;
    if (pageCount > 1) return QStringLiteral(" - %1").arg(pageNumber);
    return {};
}

PageTabStrip::PageTabStrip(QWidget* parent)
    : QWidget(parent), tabs_(makePageTabs(this)), divider_(new QWidget(this)), tabWidth_(kTabsCollapsed) {
    setObjectName(QStringLiteral("pageTabStrip"));
    tabs_->setObjectName(QStringLiteral("pageTabs"));
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    divider_->setObjectName(QStringLiteral("pageTabDivider"));
    divider_->setCursor(Qt::SplitHCursor);
    // Presses on the divider fall through to the strip, whose own mouse handlers do the dragging.
    divider_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (!filling_ && index >= 0 && pageChosen) pageChosen(index);
    });
    layoutStrip();
}

void PageTabStrip::setPages(const QStringList& names, int current) {
    // Removing and adding tabs changes the current one; the flag keeps pageChosen from reporting
    // pages nobody picked.
    filling_ = true;
    while (tabs_->count() > 0) tabs_->removeTab(0);
    for (const QString& name : names) addPageTab(tabs_, name);
    tabs_->setCurrentIndex(current);
    filling_ = false;
    layoutStrip();
}

void PageTabStrip::showTabs(bool show) {
    fitPending_ = show;
    // When the fit fails the tabs stay collapsed for now, but fitPending_ remains set for a later
    // try.
    if (!show || !fitTabs()) tabWidth_ = kTabsCollapsed;
    layoutStrip();
}

bool PageTabStrip::fitTabs() {
    // Tabs not laid out yet (a window still being made) and a strip without
    // room yet are fitted once they are.
    if (tabs_->count() < 2 || room_ <= 50 || !isVisible()) return false;
    // The last tab's right edge as the tabs lie unscrolled: a tab bar with
    // too little room (collapsed, or just made) scrolls its current tab into
    // view, which moves every tab rectangle left.
    int right = 0;
    for (int i = 0; i < tabs_->count(); ++i) right += tabs_->tabRect(i).width();
    if (right <= 0) return false;
    // Tabs of 60, 70 and 80 give 210, so 218 is wanted; with a room of 200 it is cut to 150.
    tabWidth_ = std::min(right + 8, room_ - 50);
    fitPending_ = false;
    return true;
}

void PageTabStrip::setRoom(int width) {
    room_ = width;
    if (fitPending_) fitTabs();
    layoutStrip();
}

void PageTabStrip::dragDivider(int x) {
    // A width chosen by hand wins: a fit still waiting would overwrite it at the next resize.
    fitPending_ = false;
    tabWidth_ = dividerDragWidth(x, room_);
    layoutStrip();
}

void PageTabStrip::releaseDivider() {
    // QRect::right() is one less than the edge, so a 60 pixel tab at 0 needs the 1 added to give
    // 60.
    const int firstRight = tabs_->count() > 0 ? tabs_->tabRect(0).right() + 1 : 0;
    tabWidth_ = dividerReleaseWidth(tabWidth_, firstRight, tabs_->count());
    layoutStrip();
    if (tabsShownChanged) tabsShownChanged(tabWidth_ != kTabsCollapsed);
}

// A wanted width of 218 in a room of 600 gives 212 to the tabs and 6 to the divider. With two or
// more tabs the divider stays even when they are collapsed, so they can be dragged out again. The
// inner max keeps the upper bound of the clamp from falling below 0 in a small room.
void PageTabStrip::layoutStrip() {
    // With fewer than two tabs there is nothing to show.
    const int shown = tabs_->count() < 2 ? 0 : std::clamp(tabWidth_, 0, std::max(room_ - 50, 0));
    const int tabsWidth = std::max(shown - kDividerWidth, 0);
    tabs_->setVisible(tabsWidth > 0 && tabWidth_ != kTabsCollapsed);
    tabs_->setGeometry(0, 0, tabsWidth, height());
    divider_->setVisible(tabs_->count() >= 2);
    divider_->setGeometry(tabsWidth, 0, kDividerWidth, height());
    const int width = tabs_->count() < 2 ? 0 : tabsWidth + kDividerWidth;
    // May come back here through resizeEvent while a fit is pending; fitTabs clears the flag on
    // success, which ends the round.
    setFixedWidth(width);
}

void PageTabStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (fitPending_ && fitTabs()) layoutStrip();
}

void PageTabStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (fitPending_ && fitTabs()) layoutStrip();
}

void PageTabStrip::mousePressEvent(QMouseEvent* event) {
    if (divider_->isVisible() && divider_->geometry().contains(event->position().toPoint())) {
        dragging_ = true;
        grabMouse(Qt::SplitHCursor);
    }
}

void PageTabStrip::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) dragDivider(static_cast<int>(event->position().x()));
}

void PageTabStrip::mouseReleaseEvent(QMouseEvent*) {
    if (!dragging_) return;
    dragging_ = false;
    releaseMouse();
    releaseDivider();
}

}  // namespace trellion
