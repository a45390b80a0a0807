/*
 * Turns key presses in the main window into the engine's key codes and gives them to one installed
 * handler. SketchKeyFilter sits on the application, so it sees a key before the widget does. It
 * picks out Escape and the arrows, and translateSketchKey finds the code and calls the handler. A
 * true answer from the handler stops the key there; false lets it go on to the widget.
 */
#include "shell/sketch_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "model/sketch/current_sketch.h"
#include "shell/mfs_edit_widget.h"

namespace trellion {

namespace {

std::function<bool(int, bool)> keyHandler;

// Text fields, spin boxes and combo boxes need the arrows and Escape themselves, so the filter
// leaves them alone.
bool takesItsOwnKeys(QObject* object) {
    return qobject_cast<QLineEdit*>(object) || qobject_cast<QTextEdit*>(object) ||
           qobject_cast<QPlainTextEdit*>(object) || qobject_cast<QAbstractSpinBox*>(object) ||
           qobject_cast<QComboBox*>(object) || dynamic_cast<CMfsEditWidget*>(object) != nullptr;
}

}  // namespace

// Alt wins over Ctrl on the arrows: Left is 2, Ctrl+Left 18, and Alt+Left 13 with or without Ctrl.
// Zero means no code, as for Ctrl+Up.
int sketchKeyCode(int qtKey, bool ctrl, bool alt) {
    switch (qtKey) {
        case Qt::Key_Left: return alt ? 13 : ctrl ? 18 : 2;
        case Qt::Key_Right: return alt ? 14 : ctrl ? 17 : 3;
        case Qt::Key_Up: return alt ? 15 : ctrl ? 0 : 4;
        case Qt::Key_Down: return alt ? 16 : ctrl ? 0 : 5;
        default: break;
    }
    // The remaining keys count only without Ctrl and Alt, so Ctrl+Delete gives 0, not 7.
    if (ctrl || alt) return 0;
    switch (qtKey) {
        case Qt::Key_Backspace: return 6;
        case Qt::Key_Tab: return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 8;
        case Qt::Key_Escape: return 1;
        case Qt::Key_PageUp: return 19;
        case Qt::Key_PageDown: return 20;
        case Qt::Key_End: return 12;
        case Qt::Key_Home: return 11;
        case Qt::Key_Delete: return 7;
        default: return 0;
    }
}

void setSketchKeyHandler(std::function<bool(int code, bool shift)> handler) {
    keyHandler = std::move(handler);
}

bool translateSketchKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    const int code = sketchKeyCode(qtKey, modifiers.testFlag(Qt::ControlModifier),
                                   modifiers.testFlag(Qt::AltModifier));
    if (code == 0 || !keyHandler) return false;
    // The front sketch has to be current for the whole handler call, so the scope stands before
    // it.
    CurrentSketchScope scope(frontSketch());
    return keyHandler(code, modifiers.testFlag(Qt::ShiftModifier));
}

SketchKeyFilter::SketchKeyFilter(QWidget* mainWindow) : mainWindow_(mainWindow) {
    qApp->installEventFilter(this);
}

SketchKeyFilter::~SketchKeyFilter() {
    qApp->removeEventFilter(this);
}

bool SketchKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Dialogs and floating panes are windows of their own, so their keys pass untouched.
    if (widget->window() != mainWindow_ || takesItsOwnKeys(watched)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: return translateSketchKey(key->key(), key->modifiers());
        default: return false;
    }
}

}  // namespace trellion
