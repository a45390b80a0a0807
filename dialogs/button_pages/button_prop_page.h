// What the pages of a button share: the row's template, extent control,
// record count and help topic, and a step after every load in which a page
// arranges the controls its records do not govern.
#pragma once

#include "dialogs/framework/vqd_prop_page.h"

namespace trellion {

struct GObj;

class ButtonPropPage : public VQDPropPage {
  public:
    ButtonPropPage(int row, ControlRecord* records, GObj* button);
    ~ButtonPropPage() override;

    bool exchangeRecords(DataExchange& exchange) override;

  protected:
    virtual void arrangeControls() {}
    // Saves the page (applied live) and loads it again.
    void saveAndReload();
    QWidget* control(int id) { return dialogControl(this, id); }
    void showControl(int id, bool shown);
    void enableControl(int id, bool enabled);
    bool isChecked(int id);
    // Highlights one object in the sketch (null: none), the previous one
    // no longer.
    void highlightInSketch(GObj* target);

    ControlRecord* records_;
    GObj* button_;
    GObj* highlighted_ = nullptr;
};

// The page of a row (6 to 11) on a button's records; null for other rows.
ButtonPropPage* makeButtonPage(int row, ControlRecord* records, GObj* button);

}  // namespace trellion
