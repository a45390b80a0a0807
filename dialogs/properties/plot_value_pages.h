// The Plot page (a locus's or plot's samples, continuous or discrete drawing,
// its ends and its domain, a transformed picture's allowable distortion) and
// the Value page (a value's precision and name, a parameter's value and edit
// box) of the Properties sheet.
#pragma once

#include "dialogs/framework/vqd_prop_page.h"

class QAbstractButton;
class QLineEdit;

namespace trellion {

struct GObj;
class CMfsButton;

class PropLocusPage : public VQDPropPage {
  public:
    PropLocusPage(ControlRecord* records, GObj* obj);
    bool exchangeRecords(DataExchange& exchange) override;
    // The text between the domain's ends, or null without a domain.
    CMfsButton* domainVariableButton() const { return variable_; }

  private:
    // The arrowheads box follows Continuous (and whether ends apply at all).
    void enableArrowheads();

    ControlRecord* records_;
    CMfsButton* variable_ = nullptr;
};

class PropMeasurePage : public VQDPropPage {
  public:
    PropMeasurePage(ControlRecord* records, GObj* obj);
    bool exchangeRecords(DataExchange& exchange) override;

  private:
    void showFirstButton();
    void showParameterControls();

    ControlRecord* records_;
    GObj* obj_;
};

}  // namespace trellion
