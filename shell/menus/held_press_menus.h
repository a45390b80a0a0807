// A menu opened by a press that is still held takes that press as its own:
// moving over it with the button down marks the item under the pointer and
// releasing over an item chooses it, whatever the window system reports.
// Under X11 the moves over the menu carry the held button. A Wayland
// compositor hands the pointer to the pop-up with a leave and an enter, after
// which the moves come with no button down, so the menu took the release for
// the end of a press it never saw and stayed open; a compositor that keeps
// the pointer with the surface pressed gives the release to the widget that
// had the press. While the press lasts, a scope adds the button to the moves
// that reach a menu and hands a release, wherever it lands, to the menu under
// it.
#pragma once

#include <QObject>

namespace trellion {

class HeldPressMenus : public QObject {
  public:
    // The left button, pressed now: watches the application's mouse events
    // until the scope ends.
    HeldPressMenus();
    ~HeldPressMenus() override;
    HeldPressMenus(const HeldPressMenus&) = delete;
    HeldPressMenus& operator=(const HeldPressMenus&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool held_ = true;
};

}  // namespace trellion
