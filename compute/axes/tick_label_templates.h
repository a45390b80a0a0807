// The ten parsed label trees of an axis and the window of 60 measured labels
// around the ticks in view. Laying a label out is the expensive part of
// drawing an axis, so a frame only rewrites the numbers in a template's two
// text slots, and a label is measured again only when its cache entry has
// gone stale: panning shifts the window and keeps what is still inside.
#pragma once

#include <cstdint>

#include "compute/axes/axis_tick_labels.h"
#include "mathtext/tree/mfs_node.h"
#include "model/kinds/axes/axis_data.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

// Parses the ten templates when they are not there yet; on any failure all
// are freed and false comes back.
bool buildTickLabelTemplates(TickLabelTemplate* templates);
void freeTickLabelTemplates(TickLabelTemplate* templates);
// Marks every template for layout again (after a change of style).
void resetAxisTickCache(TickLabelTemplate* templates);
// The template of the label with its slots rewritten, to be laid out again
// when the display metrics' scale changed since its last layout; null when
// the templates are not built or a slot cannot take the text.
MfsNode* tickLabelTree(TickLabelTemplate* templates, const TickLabelText& label);

// All 60 entries stale.
void invalidateTickLabelCache(TickLabelEntry* entries);
// The entry of label n in the window of 60 starting at label `windowStart`;
// when n lies outside, the window moves so that n lands on entry 30,
// keeping the entries still inside it. Null for a label index whose window
// would leave 32 bits.
TickLabelEntry* tickLabelCacheSlot(TickLabelEntry* entries, std::int32_t& windowStart,
                                   std::int64_t n);
// Lays the tree out on the context's port (a measuring port of the drawing
// layer when it has none) in the context's style and fills the entry:
// centred under the tick on horizontal axes, right-aligned left of it on
// vertical ones.
void measureTickLabel(const DrawContext& context, MfsNode* tree, TickLabelEntry& entry,
                      bool horizontal, bool negative);

}  // namespace trellion
