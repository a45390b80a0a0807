// The pages of the Properties sheet that describe the object itself: Object
// (hidden, arrow-selectable, parents and children to switch to, the
// description), Label (text, shown, use in custom tools) and Opacity (a
// number field paired with a slider, and the frame option).
#pragma once

#include <functional>

#include "dialogs/controls/mfs_object_window.h"
#include "dialogs/framework/vqd_prop_page.h"

class QSlider;

namespace trellion {

struct GObj;
class SmartEdit;

// Pages that can ask their sheet to switch to another object.
using SwitchToObject = std::function<void(GObj* target)>;

class PropObjectPage : public VQDPropPage, public CHyperMfsLinkActor {
  public:
    PropObjectPage(ControlRecord* records, GObj* obj, SwitchToObject switchTo);
    bool exchangeRecords(DataExchange& exchange) override;
    // Command 3015 (Parents) or 3016 (Children): the menu, then a switch to
    // the chosen object.
    void relativesCommand(int command);
    // The Parents (true) or Children menu; answers the chosen object or none.
    GObj* runRelativesMenu(bool parents);
    // A click on an object the description names switches the sheet to it.
    void referenceClicked(LiveRegion* reference) override;
    CMFSGObjWnd* description() const { return description_; }

  private:
    ControlRecord* records_;
    SwitchToObject switchTo_;
    GObj* obj_;
    CMFSGObjWnd* description_ = nullptr;
};

class PropLabelPage : public VQDPropPage {
  public:
    PropLabelPage(ControlRecord* records, GObj* obj);
    bool exchangeRecords(DataExchange& exchange) override;

  private:
    ControlRecord* records_;
    bool loading_ = false;
};

class PropLayerPage : public VQDPropPage {
  public:
    PropLayerPage(ControlRecord* records, GObj* obj);
    bool exchangeRecords(DataExchange& exchange) override;
    // The lowest opacity in percent: 0 for a framed perimeter or a marker
    // with strokes, else 10.
    double minimumPercent() const;
    // Holds the field in range, moves the slider to it and saves the page.
    void syncSlider();
    void sliderMoved(int position);

  private:
    ControlRecord* records_;
    GObj* obj_;
    SmartEdit* edit_ = nullptr;
    QSlider* slider_ = nullptr;
};

class PropTablePage : public VQDPropPage {
  public:
    PropTablePage(ControlRecord* records, GObj* obj);
};

// A sampled picture function's smoothing and a function's "y=" notation.
class PropFunctionPage : public VQDPropPage {
  public:
    PropFunctionPage(ControlRecord* records, GObj* obj);
};

// An angle marker's or a path marker's look.
class CPropMarkerPage : public VQDPropPage {
  public:
    CPropMarkerPage(ControlRecord* records, GObj* obj);

  private:
    ControlRecord* records_;
};

// An axis's tick numbering: decimal numbers or multiples of pi.
class CPropAxisPage : public VQDPropPage {
  public:
    CPropAxisPage(ControlRecord* records, GObj* obj);
};

// The slider position of a value: floor(value / maximum × range + 0.5).
int opacitySliderPosition(double value, double maximum, int range);

}  // namespace trellion
