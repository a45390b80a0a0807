// While a dialog that lets the user work in the sketch is open, every mouse
// message of the program passes here: those for the dialog itself or for an
// open pop-up (a combo box's list) go on; those over the active sketch view
// go to the dialog's pick handling in sketch units; every other one is
// swallowed, a button press with a beep. A press anywhere outside the dialog
// leaves the keyboard with the dialog.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointF>
#include <functional>

class QWidget;

namespace trellion {

class PickFilter : public QObject {
  public:
    using PickHandler = std::function<void(QEvent::Type type, QPointF sketchPoint, QWidget* view)>;
    // Installs itself on the application; one owner at a time.
    PickFilter(QWidget* owner, PickHandler pick);
    ~PickFilter() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* owner_;
    PickHandler pick_;
};

// The pick cursors: over an object the dialog takes, and elsewhere.
QCursor pickCursor(bool overTarget);

}  // namespace trellion
