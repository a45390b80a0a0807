#include "shell/app/engine_loop/held_input.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "shell/app/shell_state.h"

namespace trellion {

namespace {

enum class Input {
    none,
    // Begins something a release ends, or acts by itself: dropped on a
    // disabled window.
    start,
    // Ends what a start began: dropped when its start was.
    end,
    // Moves, enter and leave: they wait.
    flow,
    shortcutOverride,
    shortcut,
    dragAndDrop,
};

Input inputKind(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
        case QEvent::ContextMenu:
        case QEvent::NativeGesture:
        case QEvent::InputMethod: return Input::start;
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
        case QEvent::TabletRelease:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: return Input::end;
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
        case QEvent::TabletMove:
        case QEvent::TouchUpdate: return Input::flow;
        case QEvent::ShortcutOverride: return Input::shortcutOverride;
        case QEvent::Shortcut: return Input::shortcut;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop: return Input::dragAndDrop;
        default: return Input::none;
    }
}

bool endsFocus(QEvent::Type type) {
    return type == QEvent::ApplicationDeactivate || type == QEvent::WindowDeactivate;
}

// The top-level widget an event goes to, through its window when it goes to
// the window itself; null for what is neither.
QWidget* topLevelOf(QObject* receiver) {
    if (receiver->isWidgetType()) return static_cast<QWidget*>(receiver)->window();
    if (!receiver->isWindowType()) return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == receiver) return top;
    return nullptr;
}

bool takesInputDuringWork(const QWidget* top) {
    return top != nullptr && (top->property(kTakesInputDuringWork).toBool() || top->isModal());
}

// What a start's end finds it by: its key, its button, or the one stroke of
// a pen or a touch; none for a start with no end (and a double click, whose
// press came before it).
std::optional<int> pressKey(const QEvent* event) {
    constexpr int kPenStroke = -1000;
    constexpr int kTouchStroke = -1001;
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return static_cast<const QKeyEvent*>(event)->key();
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: return -static_cast<int>(static_cast<const QMouseEvent*>(event)->button());
        case QEvent::TabletPress:
        case QEvent::TabletRelease: return kPenStroke;
        case QEvent::TouchBegin:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: return kTouchStroke;
        default: return std::nullopt;
    }
}

// What makes the event again when it is handed over. A pointer event's
// point is shared with its device, whose later events move it on: its
// positions are kept here and the event made anew from them.
std::function<std::unique_ptr<QEvent>()> remake(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            return [type = mouse->type(), local = mouse->position(), scene = mouse->scenePosition(),
                    global = mouse->globalPosition(), button = mouse->button(), buttons = mouse->buttons(),
                    modifiers = mouse->modifiers(), device = mouse->pointingDevice(),
                    timestamp = mouse->timestamp()]() -> std::unique_ptr<QEvent> {
                auto made = std::make_unique<QMouseEvent>(type, local, scene, global, button, buttons, modifiers, device);
                made->setTimestamp(timestamp);
                return made;
            };
        }
        case QEvent::Enter:
            if (const auto* enter = dynamic_cast<const QEnterEvent*>(event)) {
                return [local = enter->position(), scene = enter->scenePosition(), global = enter->globalPosition(),
                        device = enter->pointingDevice()]() -> std::unique_ptr<QEvent> {
                    return std::make_unique<QEnterEvent>(local, scene, global, device);
                };
            }
            break;
        case QEvent::Wheel: {
            const auto* wheel = static_cast<const QWheelEvent*>(event);
            return [local = wheel->position(), global = wheel->globalPosition(), pixels = wheel->pixelDelta(),
                    angle = wheel->angleDelta(), buttons = wheel->buttons(), modifiers = wheel->modifiers(),
                    phase = wheel->phase(), inverted = wheel->inverted(), source = wheel->source(),
                    device = wheel->pointingDevice()]() -> std::unique_ptr<QEvent> {
                return std::make_unique<QWheelEvent>(local, global, pixels, angle, buttons, modifiers, phase, inverted,
                                                     source, device);
            };
        }
        default: break;
    }
    std::shared_ptr<QEvent> copy(event->clone());
    return [copy]() -> std::unique_ptr<QEvent> { return std::unique_ptr<QEvent>(copy->clone()); };
}

class InputHold : public QObject {
  public:
    InputHold() : handOverType_(static_cast<QEvent::Type>(QEvent::registerEventType())) {}

    void run(const std::function<bool(QEvent*)>& take, const std::function<bool()>& until) {
        ShellState& shell = shellState();
        const int guard = shell.engineUpdateGuard;
        shell.engineUpdateGuard = 1;
        const std::function<bool(QEvent*)>* outerTake = take_;
        const bool outerFocusLost = focusLost_;
        take_ = &take;
        focusLost_ = false;
        ++depth_;
        // First among the filters, before any that acts on what it sees.
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
        installed_ = true;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        while (until && !until() && !focusLost_)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        --depth_;
        take_ = outerTake;
        focusLost_ = outerFocusLost;
        shell.engineUpdateGuard = guard;
        if (!held_.empty())
            askToHandOver();
        else
            removeWhenIdle();
    }
    bool running() const { return depth_ > 0; }
    bool waiting() const {
        if (depth_ > 0 || periods_ > 0 || held_.empty()) return false;
        // A loop that an event handed over runs (a modal dialog's) is not
        // between two of the events.
        return !handingOver_ || QThread::currentThread()->loopLevel() == handOverLoopLevel_;
    }

    void reset() {
        if (depth_ > 0) return;
        held_.clear();
        dropped_.clear();
        periods_ = 0;
        handingOver_ = false;
        removeWhenIdle();
    }

    void beginPeriod() { ++periods_; }
    void endPeriod() {
        if (periods_ == 0 || --periods_ > 0) return;
        if (!held_.empty())
            askToHandOver();
        else
            removeWhenIdle();
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() != handOverType_) return QObject::event(event);
        handOverAsked_ = false;
        // From a loop of the work itself, or with a period still open, the
        // input waits on: the end of either asks again.
        if (depth_ == 0 && periods_ == 0) handOver();
        return true;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const Input kind = inputKind(event->type());
        if (kind == Input::none) {
            if (endsFocus(event->type())) focusLost_ = true;
            return false;
        }
        // What the hand-over sends, and what Qt makes of it on its way.
        if (handingOver_ && depth_ == handOverDepth_) return false;
        QWidget* top = topLevelOf(watched);
        if (takesInputDuringWork(top)) return false;
        // The work has ended but its busy period has not (it closes at the
        // next idle pass): its window still disables the program's, which
        // would drop what comes now, a release among it. It goes as during
        // the work.
        const bool periodOutlastsWork =
            depth_ == 0 && periods_ > 0 && top != nullptr && !top->isEnabled();
        if (depth_ == 0 && !periodOutlastsWork) {
            // Back in a loop outside the work with input still waiting: what
            // comes now goes after it.
            if (periods_ == 0) handOver();
            if (held_.empty()) return false;
            if (kind == Input::shortcutOverride) {
                event->accept();
                return true;
            }
            if (kind == Input::dragAndDrop) {
                event->ignore();
                return true;
            }
            hold(watched, event);
            return true;
        }
        if (kind == Input::shortcutOverride) {
            // Taken by the focus: no shortcut acts now, the key press comes
            // next and is seen below.
            event->accept();
            return true;
        }
        if (kind == Input::shortcut || kind == Input::dragAndDrop) {
            event->ignore();
            return true;
        }
        if (take_ != nullptr && depth_ > 0 && (*take_)(event)) return true;
        const std::optional<int> press = pressKey(event);
        if (kind == Input::start && top != nullptr && !top->isEnabled()) {
            if (press) dropped_.push_back(*press);
            return true;
        }
        if (kind == Input::end && press) {
            const auto start = std::find(dropped_.begin(), dropped_.end(), *press);
            if (start != dropped_.end()) {
                dropped_.erase(start);
                return true;
            }
        }
        hold(watched, event);
        return true;
    }

  private:
    struct Held {
        QPointer<QObject> to;
        std::function<std::unique_ptr<QEvent>()> make;
    };

    void hold(QObject* watched, QEvent* event) {
        held_.push_back({QPointer<QObject>(watched), remake(event)});
    }

    void askToHandOver() {
        if (handOverAsked_) return;
        handOverAsked_ = true;
        QCoreApplication::postEvent(this, new QEvent(handOverType_));
    }

    // Sends what waits, in its order, until it is all sent or a new period
    // of work opens (whose end asks again).
    void handOver() {
        if (handingOver_) return;
        handingOver_ = true;
        handOverDepth_ = depth_;
        handOverLoopLevel_ = QThread::currentThread()->loopLevel();
        while (!held_.empty() && periods_ == 0) {
            Held next = std::move(held_.front());
            held_.pop_front();
            if (next.to) {
                const std::unique_ptr<QEvent> event = next.make();
                QCoreApplication::sendEvent(next.to, event.get());
            }
        }
        handingOver_ = false;
        removeWhenIdle();
    }

    void removeWhenIdle() {
        // An open period keeps watching what comes until it closes.
        if (depth_ > 0 || periods_ > 0 || !held_.empty() || !installed_) return;
        qApp->removeEventFilter(this);
        installed_ = false;
        dropped_.clear();
    }

    const QEvent::Type handOverType_;
    const std::function<bool(QEvent*)>* take_ = nullptr;
    std::deque<Held> held_;
    // The presses dropped whose releases are dropped too.
    std::vector<int> dropped_;
    int depth_ = 0;
    int periods_ = 0;
    int handOverDepth_ = 0;
    int handOverLoopLevel_ = 0;
    bool installed_ = false;
    bool focusLost_ = false;
    bool handingOver_ = false;
    bool handOverAsked_ = false;
};

InputHold& inputHold() {
    static InputHold hold;
    return hold;
}

}  // namespace

void runEventsHoldingInput(const std::function<bool(QEvent*)>& take, const std::function<bool()>& until) {
    if (qApp == nullptr) return;
    inputHold().run(take, until);
}

bool engineWorkRunsEvents() {
    return qApp != nullptr && inputHold().running();
}

void beginHeldInputPeriod() {
    inputHold().beginPeriod();
}

void endHeldInputPeriod() {
    inputHold().endPeriod();
}

bool heldInputWaiting() {
    return qApp != nullptr && inputHold().waiting();
}

void resetHeldInput() {
    if (qApp != nullptr) inputHold().reset();
}

}  // namespace trellion
