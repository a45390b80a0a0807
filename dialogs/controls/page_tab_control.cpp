#include "dialogs/controls/page_tab_control.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace trellion {

namespace {

constexpr int kDrawnCharacters = 40;
constexpr int kMaskBits = 64;
constexpr int kTextInset = 4;
constexpr int kSelectedShift = 5;
constexpr int kMinimumTabWidth = 20;

}  // namespace

QString pageTabDisplayText(const QString& stored, std::uint64_t mask) {
    QString text = stored.left(kDrawnCharacters);
    for (int k = 0; k < kMaskBits; ++k) {
        if ((mask >> k & 1) != 0 && k < text.size()) text[k] = u'&';
    }
    return text;
}

int pageTabFontPixels(int scrollBarHeight) {
    return std::max(8, (2 * scrollBarHeight + 1) / 3);
}

CPageTabCtrl::CPageTabCtrl(QWidget* parent)
    : QTabBar(parent), scrollBarHeight_(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent)) {
    setProperty(kOwnerDrawnPageTabs, true);
    setDrawBase(false);
    setExpanding(false);
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(true);
    setFocusPolicy(Qt::NoFocus);
    applyTabFont();
}

void CPageTabCtrl::setScrollBarHeight(int height) {
    scrollBarHeight_ = height;
    applyTabFont();
}

void CPageTabCtrl::applyTabFont() {
    QFont tabFont = QApplication::font();
    tabFont.setPixelSize(pageTabFontPixels(scrollBarHeight_));
    setFont(tabFont);
    updateGeometry();
}

QString CPageTabCtrl::displayText(int index) const {
    return pageTabDisplayText(tabText(index), tabData(index).toULongLong());
}

QSize CPageTabCtrl::tabSizeHint(int index) const {
    // Room for the text where the selected tab draws it, pushed forward.
    const int text = fontMetrics().horizontalAdvance(displayText(index));
    return {std::max(kMinimumTabWidth, text + 2 * kTextInset + kSelectedShift), scrollBarHeight_};
}

QSize CPageTabCtrl::minimumTabSizeHint(int index) const {
    return tabSizeHint(index);
}

void CPageTabCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    const QColor face = palette().color(QPalette::Button);
    const QColor edge = palette().color(QPalette::Mid);
    const int textTop = scrollBarHeight_ > 11 ? -1 : -2;
    for (int i = 0; i < count(); ++i) {
        const QRect item = tabRect(i);
        const bool selected = i == currentIndex();
        painter.fillRect(item, selected ? QColor(Qt::white) : face);
        // The tabs hang below the view: a selected tab joins it, the others
        // keep the edge along their top; each ends in an edge to the right
        // and along its bottom.
        painter.setPen(edge);
        if (!selected) painter.drawLine(item.topLeft(), item.topRight());
        painter.drawLine(item.topRight(), item.bottomRight());
        painter.drawLine(item.bottomLeft(), item.bottomRight());
        QPoint at(item.left() + kTextInset, item.top() + textTop);
        // A selected tab is pushed forward, not down: its sheet is no taller
        // than the others here, so its text keeps their line.
        if (selected) at.rx() += kSelectedShift;
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(QRect(at, QSize(item.width() * 2, item.height() * 2)),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, displayText(i));
    }
}

}  // namespace trellion
