// The dialogs of the Graph menu's commands, as the engine sees them: each
// runs modally on a record the command fills and reads back. The dialog
// layer installs its implementation at start-up; tests install a scripted
// one. With none installed every dialog answers Cancel.
#pragma once

#include <cstdint>
#include <functional>

namespace trellion {

struct GObj;
struct MfsNode;

// One coordinate entry of Plot Points: a fixed value, or a value object
// picked in the sketch.
struct PlotPointEntry {
    double fixed = 0;
    GObj* measured = nullptr;
};

struct PlotPointsRecord {
    bool polar = false;
    PlotPointEntry first;   // x or r
    PlotPointEntry second;  // y or θ (in the sketch's angle unit while in the dialog)
    bool previousPolar = false;
    bool pendingCreate = false;
    GObj* editing = nullptr;  // the plotted point being edited, or null
};

// Plot Value: the value object (or null to type one), the path, and the
// texts of its domain's ends ("-∞" and "∞" for unbounded ends).
struct PlotValueRecord {
    GObj* value = nullptr;
    double typed = 0.5;
    GObj* path = nullptr;
    MfsNode* lowEnd = nullptr;  // owned by the command
    MfsNode* highEnd = nullptr;
};

// Plot Parametric Curve: the two functions, polar or cartesian, and the
// parameter's range.
struct PlotCurveRecord {
    GObj* first = nullptr;
    GObj* second = nullptr;
    bool polar = false;
    double from = 0;
    double to = 1;
};

// The Plot Points command's callback: while the record's pending-create flag
// is set it plots (or edits) the point the record describes as one undo step
// and clears the flag; nonzero when the dialog must show the record again.
using PlotPointsApply = std::function<int(PlotPointsRecord&)>;

class GraphDialogs {
  public:
    virtual ~GraphDialogs() = default;
    // Stays open until Done: each Plot sets the pending-create flag and runs
    // `apply`, so every press plots at once and closing undoes nothing.
    // Switching between (x, y) and (r, θ) inside the dialog goes through
    // switchPlotPointsForm.
    virtual void plotPoints(PlotPointsRecord& record, const PlotPointsApply& apply) = 0;
    // True for OK.
    virtual bool plotValue(PlotValueRecord& record) = 0;
    virtual bool plotCurve(PlotCurveRecord& record) = 0;
};

void setGraphDialogs(GraphDialogs* dialogs);
GraphDialogs* graphDialogs();

}  // namespace trellion
