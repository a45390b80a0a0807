// The one engine ticker. The engine task list runs from two sources only:
// the event loop's idle moment (every time it is about to block, also inside
// the nested loops of menus and modal dialogs) and one single-shot timer that
// wakes the loop while work remains: after 1 ms while tasks want to run, at
// the earliest deadline when only timed tasks wait, not at all when the list
// is empty. The pass that follows a pass of more than 20 ms is
// skipped, so a slow engine cannot starve the input events.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace trellion {

class EngineTicker : public QObject {
  public:
    explicit EngineTicker(QObject* parent = nullptr);
    ~EngineTicker() override;

    // One idle pass: the first deferred callback (with the front sketch
    // current), a pending quit request, then the engine step (not while the
    // screen saver runs or a print preview is open), then the timer set for
    // the next pass.
    void idlePass();
    // What a quit request does (closing the main window); the request is
    // cleared after it.
    std::function<void()> quit;
    bool timerActive() const { return timer_.isActive(); }
    int timerInterval() const { return timer_.interval(); }
    // How many passes ran the engine step and how many timer ticks were skipped.
    int passes() const { return passes_; }
    int skippedTicks() const { return skipped_; }
    // How many times the ticker's own timer woke the loop.
    int timerTicks() const { return ticks_; }

  private:
    void timerTick();
    void schedule(int result);

    QTimer timer_;
    bool lastTickSlow_ = false;
    int passes_ = 0;
    int skipped_ = 0;
    int ticks_ = 0;
};

inline constexpr std::chrono::milliseconds kSlowTick{20};

}  // namespace trellion
