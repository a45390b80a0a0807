// A list of named items (a name and an id each) that the user reorders by
// dragging, renames through a separate edit and deletes. The list box never
// owns the items: every change goes straight into the dialog's
// UserStringList and is reported through its callbacks.
#pragma once

#include <QListWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;

namespace trellion {

struct UserStringList {
    // Counted from 1; 0 for none.
    int current = 0;
    std::vector<std::int32_t> ids;
    // At most 255 characters each.
    std::vector<std::u16string> texts;
    bool editable = true;
    bool draggable = true;
    // The id of the selected item, 0 without a selection.
    std::function<void(std::int32_t id)> selectionChanged;
    // May rewrite the text; nonzero accepts the text as typed.
    std::function<int(std::int32_t id, std::u16string& text)> rename;

    int count() const { return static_cast<int>(ids.size()); }
};

class VQDUserStringListBox : public QListWidget {
  public:
    explicit VQDUserStringListBox(UserStringList& list, QWidget* parent = nullptr);

    void setEditor(QLineEdit* editor);
    void fillFromStrings();
    void syncEditor();
    void selectionChanged();
    void commitEditText();
    void setItemText(int index, const std::u16string& text);
    void deleteItem(int index);
    virtual void moveItem(int from, int to);
    virtual void onDoubleClick(int /*index*/) {}

    // The drag protocol; a target is an item index, or the count for the end.
    bool beginDrag(QPoint point);
    void dragging(QPoint point);
    void dropped(int source, QPoint point);
    void cancelDrag();
    int insertMark() const { return insertMark_; }
    bool isDragging() const { return dragging_; }

    // Where an item dropped on `target` goes: -1 when nothing moves.
    static int dropDestination(int source, int target, int count);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int targetAt(QPoint point) const;
    void drawInsert(int index);

    UserStringList& list_;
    QLineEdit* editor_ = nullptr;
    bool dragging_ = false;
    int insertMark_ = -1;
    int pressed_ = -1;
    QPoint pressPoint_;
};

}  // namespace trellion
