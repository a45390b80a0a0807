// The Motion Controller's menu of moving objects: a greyed title, then one
// item per target (command 4096 + its place). The object of the item under
// the pointer is shown highlighted (and shown, when hidden) while the menu is
// up; choosing one makes it the selection, so the bar's commands act on it.
#pragma once

#include <QMenu>
#include <QPoint>
#include <functional>

namespace trellion {

struct GObj;
struct Sketch;

inline constexpr int kFirstTargetCommand = 4096;

class MotionTargetMenu {
  public:
    // How the menu runs; answers the chosen action (tests replace it).
    std::function<QAction*(QMenu* menu, QPoint at)> exec = [](QMenu* menu, QPoint at) {
        return menu->exec(at);
    };

    // With the front sketch current: nothing without targets; otherwise the
    // menu at `at`, owned by `owner`. Whether a target was chosen.
    bool run(QWidget* owner, QPoint at);
    // The object highlighted now (null when none).
    GObj* highlighted() const { return highlighted_; }

  private:
    void highlight(GObj* obj);

    Sketch* sketch_ = nullptr;
    GObj* highlighted_ = nullptr;
    int savedHidden_ = 0;
};

}  // namespace trellion
