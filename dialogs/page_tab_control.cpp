/*
 * Paints the tabs itself, putting the ampersands back into each page name from the bit mask kept
 * as the tab's data.
 */
#include "dialogs/page_tab_control.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace trellion {

namespace {

constexpr int kDrawnCharacters = 40;
constexpr int kMaskBits = 64;
constexpr int kTextInset = 4;
constexpr int kSelectedShift = 5;

}  // namespace

QString pageTabDisplayText(const QString& stored, std::uint64_t mask) {
    QString text = stored.left(kDrawnCharacters);
    for (int k = 0; k < kMaskBits; ++k) {
        // Bit k belongs to character k: a mask of 5 puts ampersands at positions 0 and 2. Bits
        // beyond the shortened text are skipped.
        if ((mask >> k & 1) != 0 && k < text.size()) text[k] = u'&';
    }
    return text;
}

CPageTabCtrl::CPageTabCtrl(QWidget* parent)
    : QTabBar(parent), scrollBarHeight_(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent)) {
    setDrawBase(false);
}

void CPageTabCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    const QColor face = palette().color(QPalette::Button);
    const int textTop = scrollBarHeight_ > 11 ? -1 : -2;
    for (int i = 0; i < count(); ++i) {
        const QRect item = tabRect(i);
        const bool selected = i == currentIndex();
        painter.fillRect(item, selected ? QColor(Qt::white) : face);
        const QString text = pageTabDisplayText(tabText(i), tabData(i).toULongLong());
        QPoint at(item.left() + kTextInset, item.top() + textTop);
        if (selected) at += QPoint(kSelectedShift, kSelectedShift);
        painter.setPen(palette().color(QPalette::ButtonText));
        // drawText clips to its rectangle, so twice the tab's size lets a long name or the shifted
        // selected one run past the edge; a tab painted later covers what reaches into it.
        painter.drawText(QRect(at, QSize(item.width() * 2, item.height() * 2)),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
}

}  // namespace trellion
