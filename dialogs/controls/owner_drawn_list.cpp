/*
 * Lets a list draw its own rows while QListWidget handles scrolling and selection. The rows hold
 * empty strings; the delegate paints background and focus, then calls back into the list by row
 * number for size and content. CMFSListBox measures its rows once in resetItems and answers later
 * size requests from that cache.
 */
#include "dialogs/controls/owner_drawn_list.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace trellion {

namespace {

// Paints the background and focus of an item, then the list's own content;
// the items' empty strings are never shown.
class OwnerDrawDelegate : public QStyledItemDelegate {
  public:
    explicit OwnerDrawDelegate(COwnerDrawListBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        if (option.state & QStyle::State_HasFocus) {
            painter->save();
            painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            // A one-pixel outline covers one pixel more than its rectangle each way, so 100 by 20
            // is drawn as 99 by 19 to stay inside the row.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
        if (index.row() >= 0) list_->drawItemContent(*painter, index.row(), option.rect);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return list_->measureItemContent(index.row());
    }

  private:
    COwnerDrawListBox* list_;
};

}  // namespace

COwnerDrawListBox::COwnerDrawListBox(QWidget* parent) : QListWidget(parent) {
    // The view does not own its delegate; having the list as parent is what gets it deleted.
    setItemDelegate(new OwnerDrawDelegate(this));
    // Rows can differ in height, so the view must not apply the first row's size to the rest.
    setUniformItemSizes(false);
}

void COwnerDrawListBox::resetItems(int count) {
    clear();
    for (int i = 0; i < count; ++i) addItem(QString());
    if (count > 0) setCurrentRow(0);
}

void CMFSListBox::resetItems(int count) {
    sizes_.assign(static_cast<std::size_t>(std::max(count, 0)), QSize());
    // Sizes are filled in before the rows exist, because adding rows can make the view ask for
    // them. A negative count leaves both cache and list empty.
    for (int i = 0; i < count; ++i) sizes_[static_cast<std::size_t>(i)] = measureItemText(i);
    COwnerDrawListBox::resetItems(count);
}

void CMFSListBox::drawItemContent(QPainter& painter, int index, const QRect& rect) {
    painter.save();
    painter.setFont(font());
    painter.setBackgroundMode(Qt::TransparentMode);
    drawItemText(painter, index, rect.adjusted(2, 2, -2, -2));
    painter.restore();
}

QSize CMFSListBox::measureItemContent(int index) const {
    // A row outside the cache gets a small fixed size instead of reading past the end.
    if (index < 0 || index >= cachedCount()) return {2, 2};
    return sizes_[static_cast<std::size_t>(index)] + QSize(2, 2);
}

}  // namespace trellion
