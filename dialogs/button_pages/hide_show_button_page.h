// The Hide/Show page: show, hide or toggle, selecting what a press shows
// (only when it may show) and fading.
#pragma once

#include "dialogs/button_pages/button_prop_page.h"

namespace trellion {

class PropHideShowButtonPage : public ButtonPropPage {
  public:
    PropHideShowButtonPage(ControlRecord* records, GObj* button);

  protected:
    void arrangeControls() override;
};

}  // namespace trellion
