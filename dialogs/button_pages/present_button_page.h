// The Presentation page: order, what happens before starting, and when a
// simultaneous presentation stops (or the pause of a sequential one).
#pragma once

#include "dialogs/button_pages/button_prop_page.h"

namespace trellion {

class PropPresentButtonPage : public ButtonPropPage {
  public:
    PropPresentButtonPage(ControlRecord* records, GObj* button);

  protected:
    void arrangeControls() override;
};

}  // namespace trellion
