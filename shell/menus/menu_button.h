// A push button with a drop-down arrow. With items it drops a menu: its label
// greyed, a separator, then the items, item k (separators counted) sending
// command first id + k. Without items a press sends the button's id + 2000
// so that the owner shows a menu of its own. A press never "clicks".
#pragma once

#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <functional>

namespace trellion {

inline constexpr int kMenuButtonCommandOffset = 2000;

class CMenuButton : public QPushButton {
  public:
    CMenuButton(const QString& label, int controlId, QWidget* parent = nullptr);

    void setItems(const QStringList& items, int firstId);
    // The character after the first "&" of the label, upper-cased; 0 without one.
    QChar accelerator() const { return accelerator_; }
    void setArrowEnabled(bool black) { arrowBlack_ = black; update(); }
    // Fills a menu as the press shows it (tests read it).
    void fillMenu(QMenu* menu) const;
    // The chosen command goes here.
    std::function<void(int command)> sendCommand;
    // How the menu is shown; answers the chosen action (replaceable in tests).
    std::function<QAction*(QMenu* menu, QPoint at)> execMenu;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void press();

    QStringList items_;
    int firstId_ = 0;
    int controlId_;
    QChar accelerator_;
    bool arrowBlack_ = true;
};

QChar labelAccelerator(const QString& label);

}  // namespace trellion
