/*
 * Keeps the list's rows, the ids and texts of the UserStringList and the attached editor in step.
 * Code that rebuilds or reorders rows blocks the widget's signals, brings rows and vectors into
 * agreement, and then calls selectionChanged once to refresh the editor, store the selection and
 * tell the owner. A drag starts from a mouse move far enough from the press, follows the pointer
 * with an insertion mark, and ends in moveItem or without a change.
 */
#include "dialogs/controls/user_string_list_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace trellion {

namespace {

constexpr std::size_t kTextLimit = 255;
// The insertion mark: a band 2 pixels either side of the line.
constexpr int kMarkHalfHeight = 2;

std::u16string cut(std::u16string text) {
    if (text.size() > kTextLimit) text.resize(kTextLimit);
    return text;
}

}  // namespace

// The list is held by reference, so it has to outlive this widget.
VQDUserStringListBox::VQDUserStringListBox(UserStringList& list, QWidget* parent)
    : QListWidget(parent), list_(list) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
    connect(this, &QListWidget::currentRowChanged, this, [this] { selectionChanged(); });
}

void VQDUserStringListBox::setEditor(QLineEdit* editor) {
    editor_ = editor;
    if (editor_ != nullptr && !list_.editable) editor_->setReadOnly(true);
}

void VQDUserStringListBox::fillFromStrings() {
    const QSignalBlocker quiet(this);
    clear();
    for (const std::u16string& text : list_.texts) addItem(QString::fromStdU16String(text));
    // The stored selection counts from 1, so 3 selects row 2. A value of 0 or past the end selects
    // nothing, and selectionChanged then stores 0.
    if (list_.current > 0 && list_.current <= count()) setCurrentRow(list_.current - 1);
    selectionChanged();
}

void VQDUserStringListBox::syncEditor() {
    if (editor_ == nullptr) return;
    const int row = currentRow();
    if (row < 0) {
        editor_->setEnabled(false);
        editor_->clear();
    } else {
        editor_->setEnabled(true);
        editor_->setText(QString::fromStdU16String(list_.texts[static_cast<std::size_t>(row)]));
    }
}

void VQDUserStringListBox::selectionChanged() {
    syncEditor();
    const int row = currentRow();
    // Stored before the callback runs, so the owner already finds the new selection in the list.
    list_.current = row + 1;
    if (list_.selectionChanged) list_.selectionChanged(row >= 0 ? list_.ids[static_cast<std::size_t>(row)] : 0);
}

void VQDUserStringListBox::commitEditText() {
    const int row = currentRow();
    if (editor_ == nullptr || row < 0) return;
    std::u16string text = cut(editor_->text().toStdU16String());
    const std::int32_t id = list_.ids[static_cast<std::size_t>(row)];
    if (list_.rename && id != 0) {
        // The callback works on a copy: a result of 0 takes over what it wrote, any other result
        // drops it and keeps the typed text. Items with id 0 are not offered to it.
        std::u16string buffer = text;
        if (list_.rename(id, buffer) == 0) text = cut(std::move(buffer));
    }
    setItemText(row, text);
}

void VQDUserStringListBox::setItemText(int index, const std::u16string& text) {
    if (index < 0 || index >= list_.count()) return;
    const int selected = currentRow();
    {
        // Replacing the row can shift the current one. Blocking the signals and restoring the row
        // keeps a rename from being reported as a change of selection.
        const QSignalBlocker quiet(this);
        delete takeItem(index);
        insertItem(index, QString::fromStdU16String(cut(text)));
        setCurrentRow(selected);
    }
    list_.texts[static_cast<std::size_t>(index)] = cut(text);
}

void VQDUserStringListBox::deleteItem(int index) {
    if (index < 0 || index >= list_.count()) return;
    const int selected = currentRow();
    {
        const QSignalBlocker quiet(this);
        delete takeItem(index);
        // Both vectors must shrink before selectionChanged runs, because it looks up the id and
        // text by row.
        list_.ids.erase(list_.ids.begin() + index);
        list_.texts.erase(list_.texts.begin() + index);
        // The selection keeps its row number, or moves to the new last row: after deleting row 3
        // of four, row 2 is selected.
        if (selected >= 0 && count() > 0)
            setCurrentRow(std::min(selected, count() - 1));
        else
            setCurrentRow(-1);
    }
    selectionChanged();
}

void VQDUserStringListBox::moveItem(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= list_.count() || to >= list_.count()) return;
    // Shifts the items in between by one place. With A B C D, moving 0 to 2 gives B C A D, and
    // moving 2 to 0 gives C A B D. Ids and texts get the same rotation so that they stay paired.
    const auto rotate = [from, to](auto& items) {
        if (from < to)
            std::rotate(items.begin() + from, items.begin() + from + 1, items.begin() + to + 1);
        else
            std::rotate(items.begin() + to, items.begin() + from, items.begin() + from + 1);
    };
    rotate(list_.ids);
    rotate(list_.texts);
    {
        const QSignalBlocker quiet(this);
        // Rows outside the two positions keep their text, so only this span is rewritten.
        for (int i = std::min(from, to); i <= std::max(from, to); ++i)
            item(i)->setText(QString::fromStdU16String(list_.texts[static_cast<std::size_t>(i)]));
        setCurrentRow(to);
    }
    selectionChanged();
}

// A target is the gap before that row in the old order. Taking the source out first moves later
// gaps up by one: source 1 with target 3 lands at 2, while source 3 with target 1 lands at 1. The
// gaps on either side of the source change nothing.
int VQDUserStringListBox::dropDestination(int source, int target, int count) {
    if (source < 0 || source >= count || target < 0 || target > count) return -1;
    if (target == source || target == source + 1) return -1;
    return source < target ? target - 1 : target;
}

int VQDUserStringListBox::targetAt(QPoint point) const {
    const QModelIndex index = indexAt(point);
    if (index.isValid()) return index.row();
    if (count() == 0) return -1;
    const QRect last = visualItemRect(item(count() - 1));
    // Up to one row height below the last row counts as the end; further down there is no target.
    if (point.y() >= last.bottom() && point.y() <= last.bottom() + last.height()) return count();
    return -1;
}

bool VQDUserStringListBox::beginDrag(QPoint point) {
    // The end position is a valid place to drop but holds no item to pick up.
    if (!list_.draggable || targetAt(point) < 0 || targetAt(point) >= count()) return false;
    dragging_ = true;
    viewport()->setCursor(Qt::SizeVerCursor);
    return true;
}

void VQDUserStringListBox::dragging(QPoint point) {
    drawInsert(-1);
    const int target = targetAt(point);
    drawInsert(target);
    viewport()->setCursor(target < 0 ? Qt::ForbiddenCursor : Qt::SizeVerCursor);
}

void VQDUserStringListBox::dropped(int source, QPoint point) {
    // The drag state is cleared before the move, since moveItem calls back to the owner.
    dragging_ = false;
    drawInsert(-1);
    viewport()->unsetCursor();
    const int destination = dropDestination(source, targetAt(point), count());
    if (destination >= 0) moveItem(source, destination);
}

void VQDUserStringListBox::cancelDrag() {
    dragging_ = false;
    drawInsert(-1);
    viewport()->unsetCursor();
}

void VQDUserStringListBox::drawInsert(int index) {
    if (index == insertMark_) return;
    insertMark_ = index;
    viewport()->update();
}

void VQDUserStringListBox::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
    pressed_ = event->button() == Qt::LeftButton ? targetAt(event->position().toPoint()) : -1;
    pressPoint_ = event->position().toPoint();
}

void VQDUserStringListBox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!dragging_ && pressed_ >= 0 && pressed_ < count() && (event->buttons() & Qt::LeftButton) &&
        (at - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        // Begins from the press point, because the pointer may have reached another row by the
        // time it has moved far enough.
        beginDrag(pressPoint_);
    }
    if (dragging_) {
        dragging(at);
        // The base class does not see moves during a drag; it would carry the selection along with
        // the pointer.
        return;
    }
    QListWidget::mouseMoveEvent(event);
}

void VQDUserStringListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_) {
        dropped(pressed_, event->position().toPoint());
        pressed_ = -1;
        return;
    }
    pressed_ = -1;
    QListWidget::mouseReleaseEvent(event);
}

void VQDUserStringListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    onDoubleClick(index.isValid() ? index.row() : -1);
}

void VQDUserStringListBox::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (insertMark_ < 0 || count() == 0) return;
    const bool end = insertMark_ >= count();
    const QRect item = visualItemRect(this->item(end ? count() - 1 : insertMark_));
    // The mark lies on the top edge of the target row, or just under the last row for the end. For
    // a row starting at 40 the band covers 38 to 41.
    const int line = end ? item.bottom() + 1 : item.top();
    QPainter painter(viewport());
    // Combining white with the pixels below inverts them, so the mark shows on plain and selected
    // rows alike.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(QRect(item.left(), line - kMarkHalfHeight, item.width(), 2 * kMarkHalfHeight),
                     QBrush(Qt::white, Qt::Dense4Pattern));
}

}  // namespace trellion
