/*
 * Answers the engine's polls for input by running the waiting events through runEventsHoldingInput
 * with a callback that takes what the poll is after; what it leaves goes by the rules of that
 * hold. Which arrows are down is kept apart, in a KeyStateWatch that sees key events as an
 * application filter. readArrowKeyStep has to pass them to that watch itself, as the hold puts its
 * own filter first and a taken event goes no further. Without a watch no arrow counts as held.
 */
#include "shell/app/engine_loop/input_polling.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>

#include "shell/app/engine_loop/held_input.h"

namespace trellion {

namespace {

bool isFocusLoss(QEvent::Type type) {
    return type == QEvent::ApplicationDeactivate || type == QEvent::WindowDeactivate;
}

struct KeyState {
    bool left = false, right = false, up = false, down = false;
};

class KeyStateWatch : public QObject {
  public:
    // The filter is set and removed through qApp, so the application has to exist both when the
    // watch is made and when it is reset.
    KeyStateWatch() { qApp->installEventFilter(this); }
    ~KeyStateWatch() override { qApp->removeEventFilter(this); }
    KeyState state;

    void note(QEvent* event) {
        // After a focus loss the release of a held arrow can go elsewhere, and the key would stay
        // marked as down.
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

}  // namespace

bool checkUserInterrupt(int flags) {
    enum class Waiting { nothing, button, key } waiting = Waiting::nothing;
    int pressedKey = 0;
    bool found = false;
    bool released = false;
    const auto take = [&](QEvent* event) {
        if (found) {
            // Only the release of the interrupting press is taken.
            if (waiting == Waiting::button && event->type() == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                return released = true;
            // A repeating key can send releases while it is still down; passing over them keeps
            // the wait on until the real one.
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
        // The two flags differ on a repeated Escape: with flags 1 it is taken like any other key,
        // with flags 4 or 5 it is left to the hold.
        const bool escape = key->key() == Qt::Key_Escape && (flags & kInterruptEscape);
        if (!(flags & kInterruptKey) && !escape) return false;
        // An auto-repeated press is taken and does not count.
        if (key->isAutoRepeat()) return !escape;
        found = true;
        waiting = Waiting::key;
        pressedKey = key->key();
        return true;
    };
    // With nothing found the condition holds at once, so the poll makes one pass over the waiting
    // events; a found press keeps it waiting for the release.
    runEventsHoldingInput(take, [&] { return !found || released; });
    return found;
}

bool takeWaitingEscape() {
    bool escape = false;
    // The releases of the taken presses wait with the rest.
    runEventsHoldingInput([&escape](QEvent* event) {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        escape = true;
        return true;
    });
    return escape;
}

bool readArrowKeyStep(int* dx, int* dy) {
    // The waiting key events are taken; the held keys follow them.
    runEventsHoldingInput([](QEvent* event) {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        if (keyWatch) keyWatch->note(event);
        return true;
    });
    return heldArrowKeys(dx, dy);
}

bool heldArrowKeys(int* dx, int* dy) {
    const KeyState held = keyWatch ? keyWatch->state : KeyState{};
    *dx = (held.right ? 1 : 0) - (held.left ? 1 : 0);
    *dy = (held.down ? 1 : 0) - (held.up ? 1 : 0);
    // Opposite arrows cancel in the step only: left and right together give dx 0 and still return
    // true.
    return held.left || held.right || held.up || held.down;
}

void startKeyStateWatch() {
    keyWatch = std::make_unique<KeyStateWatch>();
}

void stopKeyStateWatch() {
    keyWatch.reset();
}

}  // namespace trellion
