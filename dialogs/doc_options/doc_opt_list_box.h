// The list of Document Options: entries reordered by dragging, with a band
// marking where the dragged entry would land.
#pragma once

#include <QListWidget>
#include <functional>

namespace trellion {

// Where a dragged entry goes when dropped before entry `target` (the
// count: after the last); -1 when it stays where it is.
int dragDestination(int source, int target, int count);

class CDocOptListBox : public QListWidget {
  public:
    explicit CDocOptListBox(QWidget* parent = nullptr);

    // Called with (from, to) when a drop moves an entry.
    std::function<void(int from, int to)> moveEntry;
    bool dragging() const { return dragging_; }
    int insertionMark() const { return mark_; }
    // The position before which a point (viewport coordinates) would drop:
    // an entry's row, the count within one item height below the last
    // entry, else -1.
    int dropPosition(QPoint point) const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void setMark(int position);
    void cancelDrag();

    int source_ = -1;
    int mark_ = -1;
    bool dragging_ = false;
    QPoint pressAt_;
};

}  // namespace trellion
