/*
 * Turns Qt key presses into engine key codes or characters and passes them to two handlers shared
 * by the whole program. The application filter first decides whether a key belongs to the sketch,
 * claims it from the shortcuts, and translates it when the key press follows. Until a handler is
 * installed, its kind of key counts as unhandled. The front sketch is made current for the length
 * of each translation, whichever widget has the focus.
 */
#include "shell/view/sketch_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "model/sketch/current_sketch.h"
#include "shell/view/mfs_edit_widget.h"
#include "shell/view/sketch_view.h"

namespace trellion {

namespace {

std::function<bool(int, bool)> keyHandler;
std::function<bool(char16_t)> charHandler;

// The casts match subclasses too, so a QSpinBox counts through QAbstractSpinBox. CMfsEditWidget
// declares no Q_OBJECT, hence the dynamic_cast.
bool takesItsOwnKeys(QObject* object) {
    return qobject_cast<QLineEdit*>(object) || qobject_cast<QTextEdit*>(object) ||
           qobject_cast<QPlainTextEdit*>(object) || qobject_cast<QAbstractSpinBox*>(object) ||
           qobject_cast<QComboBox*>(object) || qobject_cast<QMenuBar*>(object) ||
           dynamic_cast<CMfsEditWidget*>(object) != nullptr;
}

// The walk starts at the widget itself, so both the view and its viewport count.
bool insideSketchView(QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget())
        if (dynamic_cast<CVQDView*>(widget) != nullptr) return true;
    return false;
}

// One control character rejects the whole text: Return's 0x0D is no typed text. A lone modifier
// key has empty text and fails too.
bool typedText(const QString& text, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return !text.isEmpty();
}

}  // namespace

// Alt is looked at before Ctrl: Ctrl+Alt+Left gives 13, Ctrl+Left 18, Left alone 2. Ctrl+Up gives
// 0.
int sketchKeyCode(int qtKey, bool ctrl, bool alt) {
    switch (qtKey) {
        case Qt::Key_Left: return alt ? 13 : ctrl ? 18 : 2;
        case Qt::Key_Right: return alt ? 14 : ctrl ? 17 : 3;
        case Qt::Key_Up: return alt ? 15 : ctrl ? 0 : 4;
        case Qt::Key_Down: return alt ? 16 : ctrl ? 0 : 5;
        default: break;
    }
    if (ctrl || alt) return 0;
    switch (qtKey) {
        case Qt::Key_Backspace: return 6;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return 9;  // Shift+Tab arrives as Backtab; the shift goes along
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
    // The scope must outlast the handler call, which works on the current sketch.
    CurrentSketchScope scope(frontSketch());
    return keyHandler(code, modifiers.testFlag(Qt::ShiftModifier));
}

void setSketchCharHandler(std::function<bool(char16_t character)> handler) {
    charHandler = std::move(handler);
}

bool translateSketchChars(const QString& text, Qt::KeyboardModifiers modifiers) {
    if (!typedText(text, modifiers) || !charHandler) return false;
    CurrentSketchScope scope(frontSketch());
    bool handled = false;
    // The handler stands first in the test, so every character reaches it even after an earlier
    // one was handled.
    for (const QChar c : text) handled = charHandler(c.unicode()) || handled;
    return handled;
}

// The application object must exist before the filter is made and still exist when it is
// destroyed.
SketchKeyFilter::SketchKeyFilter(QWidget* mainWindow) : mainWindow_(mainWindow) {
    qApp->installEventFilter(this);
}

SketchKeyFilter::~SketchKeyFilter() {
    qApp->removeEventFilter(this);
}

bool SketchKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The filter sees the events of all objects, and a key also passes through the QWindow, which
    // is no widget; it is skipped there.
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // A dialog is its own window(), so its keys fail this test.
    if (widget->window() != mainWindow_ || takesItsOwnKeys(watched)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
    const bool alt = key->modifiers().testFlag(Qt::AltModifier);
    bool sketchKey = false;
    switch (key->key()) {
        // Delete is the Clear item's key wherever the focus is, as its menu text shows.
        case Qt::Key_Delete:
        case Qt::Key_Escape:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: sketchKey = sketchKeyCode(key->key(), ctrl, alt) != 0; break;
        default:
            // Other keys need the focus inside a sketch view, so Tab or a letter elsewhere in the
            // main window keeps its usual use.
            sketchKey = insideSketchView(widget) && (sketchKeyCode(key->key(), ctrl, alt) != 0 ||
                                                     typedText(key->text(), key->modifiers()));
            break;
    }
    if (!sketchKey) return false;
    if (type == QEvent::ShortcutOverride) {
        // Asks for the key as a key press rather than as a shortcut.
        key->accept();
        return true;
    }
    // Codes go before characters. A false result lets the press go on to the focused widget.
    if (sketchKeyCode(key->key(), ctrl, alt) != 0) return translateSketchKey(key->key(), key->modifiers());
    return translateSketchChars(key->text(), key->modifiers());
}

}  // namespace trellion
