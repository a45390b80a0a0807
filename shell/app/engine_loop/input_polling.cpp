#include "shell/app/engine_loop/input_polling.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <memory>
#include <vector>

namespace trellion {

namespace {

bool isKeyOrButton(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel: return true;
        default: return false;
    }
}

bool isFocusLoss(QEvent::Type type) {
    return type == QEvent::ApplicationDeactivate || type == QEvent::WindowDeactivate;
}

// Delivers the waiting events while it is installed: what `claim` takes is
// swallowed; every other key or button event is kept and posted again, in
// its order, when the filter goes.
class InputCapture : public QObject {
  public:
    explicit InputCapture(std::function<bool(QEvent*)> claim) : claim_(std::move(claim)) {
        qApp->installEventFilter(this);
    }
    ~InputCapture() override {
        qApp->removeEventFilter(this);
        for (auto& [receiver, event] : held_)
            if (receiver) QCoreApplication::postEvent(receiver, event.release());
    }
    bool focusLost = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (isFocusLoss(event->type())) focusLost = true;
        if (!isKeyOrButton(event->type())) return false;
        if (claim_(event)) return true;
        held_.emplace_back(QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

  private:
    std::function<bool(QEvent*)> claim_;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

struct KeyState {
    bool left = false, right = false, up = false, down = false;
};

class KeyStateWatch : public QObject {
  public:
    KeyStateWatch() { qApp->installEventFilter(this); }
    ~KeyStateWatch() override { qApp->removeEventFilter(this); }
    KeyState state;

    void note(QEvent* event) {
        if (isFocusLoss(event->type())) state = {};
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool down = event->type() == QEvent::KeyPress;
        switch (key->key()) {
            case Qt::Key_Left: state.left = down; break;
            case Qt::Key_Right: state.right = down; break;
            case Qt::Key_Up: state.up = down; break;
            case Qt::Key_Down: state.down = down; break;
            default: break;
        }
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        note(event);
        return false;
    }
};

std::unique_ptr<KeyStateWatch> keyWatch;

// Delivers what waits now, then (when `until` is set) waits for it.
void deliverWaitingEvents(const InputCapture& capture, const std::function<bool()>& until) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (until && !until() && !capture.focusLost)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace

bool checkUserInterrupt(int flags) {
    enum class Waiting { nothing, button, key } waiting = Waiting::nothing;
    int pressedKey = 0;
    bool found = false;
    bool released = false;
    InputCapture capture([&](QEvent* event) {
        if (found) {
            // Only the release of the interrupting press is taken.
            if (waiting == Waiting::button && event->type() == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                return released = true;
            if (waiting == Waiting::key && event->type() == QEvent::KeyRelease &&
                static_cast<QKeyEvent*>(event)->key() == pressedKey &&
                !static_cast<QKeyEvent*>(event)->isAutoRepeat())
                return released = true;
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            if ((flags & kInterruptLeftButton) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                found = true;
                waiting = Waiting::button;
                return true;
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool escape = key->key() == Qt::Key_Escape && (flags & kInterruptEscape);
        if (!(flags & kInterruptKey) && !escape) return false;
        // An auto-repeated press is taken and does not count.
        if (key->isAutoRepeat()) return !escape;
        found = true;
        waiting = Waiting::key;
        pressedKey = key->key();
        return true;
    });
    deliverWaitingEvents(capture, [&] { return !found || released; });
    return found;
}

bool takeWaitingEscape() {
    bool escape = false;
    {
        // Held key and button events go back to the queue in their order when
        // the capture ends; the releases of the taken presses go their way.
        InputCapture capture([&escape](QEvent* event) {
            if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
                return false;
            escape = true;
            return true;
        });
        deliverWaitingEvents(capture, {});
    }
    return escape;
}

bool readArrowKeyStep(int* dx, int* dy) {
    {
        // The waiting key events are taken; the held keys follow them.
        InputCapture capture([](QEvent* event) {
            if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
            if (keyWatch) keyWatch->note(event);
            return true;
        });
        deliverWaitingEvents(capture, {});
    }
    return heldArrowKeys(dx, dy);
}

bool heldArrowKeys(int* dx, int* dy) {
    const KeyState held = keyWatch ? keyWatch->state : KeyState{};
    *dx = (held.right ? 1 : 0) - (held.left ? 1 : 0);
    *dy = (held.down ? 1 : 0) - (held.up ? 1 : 0);
    return held.left || held.right || held.up || held.down;
}

void startKeyStateWatch() {
    keyWatch = std::make_unique<KeyStateWatch>();
}

void stopKeyStateWatch() {
    keyWatch.reset();
}

}  // namespace trellion
