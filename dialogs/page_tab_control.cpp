#include "dialogs/page_tab_control.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace trellion {

namespace {

constexpr int kDrawnCharacters = 40;
constexpr int kMaskBits = 64;
constexpr QChar kStoredAmpersand = u'_';
constexpr int kTextInset = 4;
constexpr int kSelectedShift = 5;

}  // namespace

StoredTabText storePageTabText(const QString& name) {
    StoredTabText stored{name, 0};
    for (qsizetype k = 0; k < name.size() && k < kMaskBits; ++k) {
        if (name[k] == u'&') {
            stored.text[k] = kStoredAmpersand;
            stored.mask |= std::uint64_t{1} << k;
        }
    }
    return stored;
}

QString pageTabDisplayText(const QString& stored, std::uint64_t mask) {
    QString text = stored.left(kDrawnCharacters);
    for (int k = 0; k < kMaskBits; ++k) {
        if ((mask >> k & 1) != 0 && k < text.size()) text[k] = u'&';
    }
    return text;
}

CPageTabCtrl::CPageTabCtrl(QWidget* parent)
    : QTabBar(parent), scrollBarHeight_(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent)) {
    setDrawBase(false);
}

int CPageTabCtrl::addPageTab(const QString& name) {
    const StoredTabText stored = storePageTabText(name);
    const int index = addTab(stored.text);
    setTabData(index, QVariant::fromValue<qulonglong>(stored.mask));
    return index;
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
        painter.drawText(QRect(at, QSize(item.width() * 2, item.height() * 2)),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
}

}  // namespace trellion
