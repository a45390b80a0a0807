// The Animate page: the button's targets, one line each, and the settings of
// the selected one (direction, speed, once only, and for values the change,
// its time and the domain), shown by what that target's settings allow.
// Every change applies at once to the copy of the entries the page edits.
#pragma once

#include "dialogs/button_pages/button_prop_page.h"

class QListWidget;

namespace trellion {

class CMenuButton;

inline constexpr int kSpeedMenuFirstCommand = 1000;
inline constexpr int kDirectionMenuFirstCommand = 1010;

class PropAnimationPage : public ButtonPropPage {
  public:
    PropAnimationPage(ControlRecord* records, GObj* button);

    CMenuButton* speedButton() const { return speed_; }
    CMenuButton* directionButton() const { return direction_; }
    QListWidget* targetList() const;
    // The menus' commands: 1000 + k a speed, 1010 + k a direction.
    void onCommand(int command);

  protected:
    void arrangeControls() override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void applyChange();
    void refillTargets();

    CMenuButton* speed_;
    CMenuButton* direction_;
    bool applying_ = false;
};

}  // namespace trellion
