// The pop-up strip of a Toolbox group: the group's buttons in a row beside
// (or a column below) the held button. The user slides onto a member and
// releases; the strip answers the cell under the pointer then. It is a
// Qt pop-up with a nested event loop that ends when the strip hides, so the
// engine's timers keep running and a quit asked meanwhile keeps its exit code.
#pragma once

#include <QEventLoop>
#include <QIcon>
#include <QWidget>
#include <vector>

namespace trellion {

inline constexpr int kStripRight = 0;
inline constexpr int kStripLeft = 1;
inline constexpr int kStripBelow = 2;
inline constexpr int kToolButtonSize = 47;
inline constexpr int kToolImageSize = 40;

// The cell under a point given relative to the strip's first cell: -1
// outside, 0 the repeated group button, 1 to n the members.
int stripHoverCell(int direction, int x, int y, int cellWidth, int cellHeight, int count);

class CToolMenuWnd : public QWidget {
  public:
    // `tools`: the group's current tool, then its members.
    CToolMenuWnd(std::vector<int> tools, int direction, QWidget* owner = nullptr);
    // Lays the strip out beside the button at `buttonPos` (screen), within `workArea`.
    void place(QPoint buttonPos, const QRect& workArea);
    int hoveredCell() const { return hovered_; }
    void hoverAt(QPoint local);
    // Shows the strip and waits until a key or button ends it; the hovered cell then.
    int run();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QPoint cellOrigin(int cell) const;
    int frame() const;

    std::vector<int> tools_;
    int direction_;
    int hovered_ = 0;
    QEventLoop* loop_ = nullptr;
};

// Runs a strip for the group beside the button; the cell chosen (-1 outside).
int runToolGroupPopup(QWidget* button, const std::vector<int>& tools, int direction);

}  // namespace trellion
