// The calculator (template 172): the keypad, the keyboard and mouse input,
// the four pop-up menus, the expression line the editor draws, the preview
// over it and the divider between them. The expression belongs to the
// editor the command prepared; the dialog answers only OK or Cancel.
#pragma once

#include <QPointF>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "dialogs/framework/vqd_dialog.h"

class QLabel;
class QMenu;

namespace trellion {

class CMenuButton;
struct GObj;

namespace calc_dialog_id {
inline constexpr int FirstDigit = 1080;  // 1080 to 1089
inline constexpr int DecimalPoint = 1090;
inline constexpr int OpenParen = 1091;
inline constexpr int CloseParen = 1092;
inline constexpr int Plus = 1093;  // 1093 to 1097: + - * / ^
inline constexpr int Power = 1097;
inline constexpr int Backspace = 1098;
inline constexpr int Variable = 1099;
inline constexpr int ValuesMenu = 4;
inline constexpr int FunctionsMenu = 5;
inline constexpr int UnitsMenu = 6;
inline constexpr int EquationMenu = 7;
inline constexpr int Line = 1155;
inline constexpr int Preview = 1352;
inline constexpr int PreviewFrame = 1358;
inline constexpr int LineFrame = 1360;
inline constexpr int Message = 1363;
}  // namespace calc_dialog_id

// The least height the preview frame and the expression line keep.
inline constexpr int kCalcDividerMinimum = 36;
// How long a key shows pressed when the keyboard enters its token.
inline constexpr int kKeyFlashMs = 100;

// The object under a sketch point that a click may insert, or null. The
// picking in the sketch fills it; the calculator is usable without it.
using CalculatorObjectFinder = std::function<GObj*(QPointF sketchPoint)>;
void setCalculatorObjectFinder(CalculatorObjectFinder finder);

// A keypad key: a push button with its face drawn by us.
class KeypadKey : public QPushButton {
  public:
    KeypadKey(const QString& face, QWidget* parent);
    void setFace(const QString& face);
    // Shows the key pressed for kKeyFlashMs; a flash during a flash starts
    // the moment again.
    void flash();
    bool flashing() const { return flashing_; }
    // Single-shot, running while the key flashes.
    const QTimer& flashTimer() const { return flashTimer_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool flashing_ = false;
    QTimer flashTimer_;
};

// The expression line 1155: the editor draws it and takes its presses.
class CalcExpressionLine : public QWidget {
  public:
    explicit CalcExpressionLine(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};

class CCalcDialog : public CVQDDialog {
  public:
    // `titleItem` is an item of string group 17.
    CCalcDialog(int titleItem, QWidget* parent = nullptr);
    ~CCalcDialog() override;

    KeypadKey* key(int id) const;
    CMenuButton* menuButton(int id) const;
    CalcExpressionLine* line() const { return line_; }
    QPushButton* preview() const { return preview_; }
    QLabel* message() const { return message_; }
    // The key-down and character handling; true when the key was taken.
    bool handleKey(QKeyEvent* event);
    // Inserts a keypad key's token (1080 to 1099).
    void pressKey(int id);
    // Fills a menu button's menu (4 to 7) as it drops.
    void fillMenu(int button, QMenu* menu);
    void runMenu(int button);
    // How a menu is shown; answers the chosen action (replaceable in tests).
    std::function<QAction*(QMenu* menu, QPoint at)> execMenu;
    // Moves the boundary between the preview and the line by dy pixels,
    // keeping each at least kCalcDividerMinimum high.
    void moveDivider(int dy);
    // Inserts the token of an object picked in the sketch; true when it went in.
    bool insertPicked(GObj* obj);
    void refresh();
    bool rememberedPosition(bool store, QPoint* point) override;

  protected:
    void initDialog() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void refreshKeys(bool force);
    void refreshPreview();
    // Shows previewText_ whole: in a smaller size when it is too wide, and
    // cut at its start (keeping the value and its unit) when even the least
    // size is too wide.
    void fitPreview();
    void showVariableFace();
    void typedChar(QChar c);
    void returnPressed();
    // The candidate of the shown list under x in the preview's coordinates, or -1.
    int candidateAt(int x) const;
    void flashKey(int id);
    bool inDividerBand(QPoint at) const;

    CalcExpressionLine* line_ = nullptr;
    QPushButton* preview_ = nullptr;
    QLabel* message_ = nullptr;
    QString previewText_;
    QTimer blink_;
    bool dragging_ = false;
    int status_ = 0;
    int dragY_ = 0;
};

}  // namespace trellion
