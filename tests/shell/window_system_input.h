// Input as the window system hands it to the program: each event is queued
// now and read by the next pass of whatever event loop runs (the program's
// own, or one the program runs in the middle of its work), then delivered as
// Qt delivers what it reads from the window system (shortcuts, grabs,
// enter and leave among it).
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace trellion::testing {

class WindowSystemInput {
  public:
    // Input to `window`'s top-level window, which holds the keyboard focus.
    explicit WindowSystemInput(QWidget* window) : window_(window->window()) {}

    void press(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        buttons_ |= Qt::LeftButton;
        mouse(QEvent::MouseButtonPress, widget, at, Qt::LeftButton, modifiers);
    }
    void move(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseMove, widget, at, Qt::NoButton, modifiers);
    }
    void release(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        buttons_ &= ~Qt::LeftButton;
        mouse(QEvent::MouseButtonRelease, widget, at, Qt::LeftButton, modifiers);
    }
    void click(QWidget* widget, QPoint at) {
        press(widget, at);
        release(widget, at);
    }
    // A key pressed and let go; `text` is what it types.
    void key(int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
        keyEvent(QEvent::KeyPress, key, modifiers, text);
        keyEvent(QEvent::KeyRelease, key, modifiers, text);
    }
    void keyEvent(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {},
                  const QString& text = {}) {
        const QPointer<QWidget> window = window_;
        QMetaObject::invokeMethod(
            qApp,
            [window, type, key, modifiers, text] {
                if (window && window->windowHandle())
                    qt_handleKeyEvent(window->windowHandle(), type, key, modifiers, text);
            },
            Qt::QueuedConnection);
    }

  private:
    void mouse(QEvent::Type type, QWidget* widget, QPoint at, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers) {
        const QPointer<QWidget> window = window_;
        const QPointF local = widget->mapTo(window_, at);
        const QPointF global = widget->mapToGlobal(at);
        const Qt::MouseButtons buttons = buttons_;
        // Far enough apart in time that no two presses make a double click.
        static int lastTimestamp = 0;
        lastTimestamp += 1000;
        const int timestamp = lastTimestamp;
        QMetaObject::invokeMethod(
            qApp,
            [window, local, global, buttons, button, type, modifiers, timestamp] {
                if (window && window->windowHandle())
                    qt_handleMouseEvent(window->windowHandle(), local, global, buttons, button, type, modifiers,
                                        timestamp);
            },
            Qt::QueuedConnection);
    }

    QWidget* window_;
    Qt::MouseButtons buttons_;
};

}  // namespace trellion::testing
