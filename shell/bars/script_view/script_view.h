// The Script View bar: the current custom tool as a script in a dock
// window: its comment, the rows of its givens and steps, the line that says
// what the tool needs next (or the step buttons), the text size buttons, and
// the help text when no tool is shown. Rows of givens are reordered by
// dragging; a row's menu restyles its step, opens Properties and prints.
#pragma once

#include <QDockWidget>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <functional>

#include "interact/tools/script_view_port.h"
#include "shell/bars/floating_bar_resize.h"
#include "shell/bars/script_view/script_row_painter.h"

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QSplitter;

namespace trellion {

struct GObj;
class CScriptView;

class CScriptStepListBox : public QListWidget {
  public:
    explicit CScriptStepListBox(CScriptView* bar);
    // The row before whose top edge a dragged given would drop, -1 when no
    // drag runs.
    int insertionRow() const { return dragging_ ? insertRow_ : -1; }
    // The row of the given being dragged, -1 when none.
    int draggedRow() const { return dragging_ ? pressRow_ : -1; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int rowAt(QPoint point) const;
    int dropRowAt(QPoint point) const;
    void endHighlight();

    CScriptView* bar_;
    bool dragging_ = false;
    int pressRow_ = -1;
    int insertRow_ = -1;
    GObj* highlighted_ = nullptr;
};

class CScriptView : public QDockWidget, public ScriptViewPort {
  public:
    explicit CScriptView(QWidget* parent = nullptr);
    ~CScriptView() override;

    // ScriptViewPort
    void showToolState(int rows, const std::u16string& comment) override;
    void setTitle(const std::u16string& title) override;
    void refreshRows() override;
    void scrollToRow(int row) override;
    void show(bool shown) override;
    bool shown() const override;

    CScriptStepListBox* list() const { return list_; }
    const ScriptRowTexts& rows() const { return texts_; }
    int textSize() const { return textSize_; }
    // "+" and "-": one point larger (while at most 256) or smaller (while at
    // least 9).
    void growText();
    void shrinkText();
    // The repeat of a held "+" or "-" (the 250 ms timer calls it while one
    // of them is held).
    void repeatHeldSizeButton();
    bool sizeRepeatRunning() const { return repeat_.isActive(); }

    // The row's menu as it opens at the point (the caller runs it).
    QMenu* rowMenu(int row);
    // The script on the printer's pages.
    void printScript(QPrinter* printer);
    // Page Setup and the print dialog are the program's.
    std::function<void()> pageSetup;
    std::function<void()> printRequested;

  protected:
    void hideEvent(QHideEvent* event) override;
    // A floating bar is resized from its edges and corners.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    friend class CScriptStepListBox;
    void refillRows();
    void refreshBottomLine();
    void applyStep(bool allSteps);

    ScriptRowTexts texts_;
    int textSize_ = 12;
    QPlainTextEdit* comment_;
    CScriptStepListBox* list_;
    QSplitter* split_;
    QLabel* status_;
    QLabel* apply_;
    QPushButton* nextStep_;
    QPushButton* allSteps_;
    QPushButton* larger_;
    QPushButton* smaller_;
    QLabel* help_;
    QTimer repeat_;
    bool placed_ = false;
    // The resize under way, and where the bar was when it began.
    BarStretch stretch_;
    QRect stretchStart_;
    bool stretching_ = false;
};

// "&Print…": the print dialog, then the script on the chosen printer.
void printScriptWithDialog(CScriptView* view);

// Every row's picture in the list.
class ScriptRowDelegate : public QStyledItemDelegate {
  public:
    explicit ScriptRowDelegate(CScriptView* bar) : QStyledItemDelegate(bar), bar_(bar) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    CScriptView* bar_;
};

}  // namespace trellion
