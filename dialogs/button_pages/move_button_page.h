// The Move page: the speed and whether the point follows a moving
// destination.
#pragma once

#include "dialogs/button_pages/button_prop_page.h"

namespace trellion {

class PropMoveButtonPage : public ButtonPropPage {
  public:
    PropMoveButtonPage(ControlRecord* records, GObj* button);

  protected:
    void arrangeControls() override;
};

}  // namespace trellion
