// The ten parsed label trees of an axis and the window of 60 measured labels
// around the ticks in view. Laying a label out is the expensive part of
// drawing an axis, so a frame only rewrites the numbers in a template's two
// text slots, and a label is measured again only when its cache entry has
// gone stale: panning shifts the window and keeps what is still inside.
#pragma once

#include <array>
#include <cstdint>

#include "compute/axis_tick_labels.h"
#include "mathtext/mfs_node.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

struct TickLabelTemplate {
    MfsNode* tree = nullptr;
    // The text runs of slot 0 (number, mantissa, numerator) and slot 1
    // (exponent, denominator); inside `tree`.
    MfsNode* slotRuns[2] = {nullptr, nullptr};
};
using TickLabelTemplates = std::array<TickLabelTemplate, kTickLabelForms>;

// Parses the ten templates when they are not there yet; on any failure all
// are freed and false comes back.
bool buildTickLabelTemplates(TickLabelTemplates& templates);
void freeTickLabelTemplates(TickLabelTemplates& templates);
// Marks every template for layout again (after a change of style).
void resetAxisTickCache(TickLabelTemplates& templates);
// The template of the label with its slots rewritten; null when the
// templates are not built or a slot cannot take the text.
MfsNode* tickLabelTree(TickLabelTemplates& templates, const TickLabelText& label);

// A measured label, relative to its tick (pixels).
struct TickLabelEntry {
    std::int16_t xOffset = 0;
    std::int16_t yOffset = 0;
    std::int16_t width = 0;
    std::int16_t ascent = 0;
    std::int16_t descent = 0;
    std::int32_t valid = 0;
};

inline constexpr int kTickLabelCacheSize = 60;
inline constexpr int kTickLabelCacheCentre = 30;

struct TickLabelCache {
    // The label index of entry 0.
    std::int64_t start = -kTickLabelCacheCentre;
    std::array<TickLabelEntry, kTickLabelCacheSize> entries{};
};

void invalidateTickLabelCache(TickLabelCache& cache);
// The entry of label n; when n lies outside the window, the window moves so
// that n lands on entry 30, keeping the entries still inside it.
TickLabelEntry& tickLabelCacheSlot(TickLabelCache& cache, std::int64_t n);
// Lays the tree out on the context's port (a measuring port of the drawing
// layer when it has none) in the context's style and fills the entry:
// centred under the tick on horizontal axes, right-aligned left of it on
// vertical ones.
void measureTickLabel(const DrawContext& context, MfsNode* tree, TickLabelEntry& entry,
                      bool horizontal, bool negative);

}  // namespace trellion
