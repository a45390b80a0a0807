#include "shell/app/engine_loop/save_wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include "core/streams/save_target.h"
#include "shell/app/shell_state.h"

namespace trellion {

namespace {

// Timers wait: each fires again once the save is over. A window's own
// timer, which asks it to paint, runs.
class TimersWait : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return event->type() == QEvent::Timer && qobject_cast<QWindow*>(watched) == nullptr;
    }
};

}  // namespace

void paintWhileASaveWaits() {
    if (QCoreApplication::instance() == nullptr) return;
    ShellState& shell = shellState();
    const int guard = shell.engineUpdateGuard;
    shell.engineUpdateGuard = 1;
    TimersWait timers;
    QCoreApplication::instance()->installEventFilter(&timers);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    QCoreApplication::instance()->removeEventFilter(&timers);
    shell.engineUpdateGuard = guard;
}

void startPaintingWhileSavesWait() {
    setSaveWaitSlice(paintWhileASaveWaits);
}

void stopPaintingWhileSavesWait() {
    setSaveWaitSlice({});
}

}  // namespace trellion
