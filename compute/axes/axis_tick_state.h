// What an axis keeps to draw its ticks and labels: the tick scale, the step
// counts, the label extent and style, the label templates and the window of
// measured labels; and the walk over the steps in view.
#pragma once

#include <cstdint>

#include "compute/axes/axis_tick_labels.h"
#include "compute/axes/tick_label_templates.h"
#include "core/rect16.h"
#include "core/styles/mfs_text_style.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

struct AxisTickState {
    AxisTickScale scale;
    std::int32_t stepsPerTick = 1;
    std::int32_t stepsPerLabel = 1;
    // The widest label and the tallest, measured for the label band.
    std::int32_t labelWidth = 0;
    std::int32_t labelHeight = 0;
    MfsTextStyle labelStyle;
    // The axis's 60 measured labels with their window start, and its ten
    // label templates.
    TickLabelEntry* labels = nullptr;
    std::int32_t* labelWindowStart = nullptr;
    TickLabelTemplate* templates = nullptr;
};

// Labels and templates kept apart from an axis object.
struct AxisTickStorage {
    TickLabelEntry labels[kTickLabelCacheSize]{};
    std::int32_t labelWindowStart = kTickLabelWindowStart;
    TickLabelTemplate templates[kTickLabelTemplateCount]{};

    AxisTickStorage() = default;
    AxisTickStorage(const AxisTickStorage&) = delete;
    AxisTickStorage& operator=(const AxisTickStorage&) = delete;
    ~AxisTickStorage() { freeTickLabelTemplates(templates); }
    void attach(AxisTickState& ticks) {
        ticks.labels = labels;
        ticks.labelWindowStart = &labelWindowStart;
        ticks.templates = templates;
    }
};

// The steps in view along an axis. Step i lies i·s pixels from the origin;
// the phases count steps since the last tick and since the last label.
struct AxisTickRange {
    bool valid = false;
    std::int32_t first = 0;
    std::int32_t count = 0;
    std::int32_t tickPhase = 0;
    std::int32_t labelPhase = 0;
};

// `low` and `high` bound the visible span along the axis (pixels), `origin`
// is the origin's position on it. Invalid when the spacing is not a finite
// positive number or a step index of the span falls outside 32 bits (an
// origin far off the page).
AxisTickRange axisTickRange(double origin, double low, double high, double stepSpacing,
                            std::int32_t stepsPerTick, std::int32_t stepsPerLabel);

// Where an axis runs and how its line is drawn.
struct AxisLine {
    double originX = 0;
    double originY = 0;
    bool horizontal = true;
    std::int32_t lineWeight = 1;
    std::int32_t linePattern = 2;
    bool highlighted = false;
    // The grid is shown: each tick label is drawn on a patch of the
    // background, so that grid lines do not run through its digits.
    bool clearsLabelBacks = false;
};

// The label of step k (a label index times the steps per label): its tree
// with the slots filled, measured into its cache entry when that is stale.
// Null when the templates are not built or memory runs out.
MfsNode* prepareTickLabel(const DrawContext& context, const AxisLine& axis, AxisTickState& ticks,
                          std::int64_t k, TickLabelEntry** entry);
// The baseline point of a measured label whose tick lies `along` pixels
// from the origin (rightward on horizontal axes, downward on vertical ones):
// below a horizontal axis and left of a vertical one, past the tick and the
// gap; whole pixels held to ±30000.
Point16 tickLabelBaseline(const AxisLine& axis, const TickLabelEntry& entry, double along);
// The screen box of label n; false for label 0, which the origin leaves out,
// and when it cannot be made.
bool axisTickLabelAt(const AxisLine& axis, AxisTickState& ticks, std::int64_t n, Rect16* box);

}  // namespace trellion
