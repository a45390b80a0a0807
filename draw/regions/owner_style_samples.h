// Drawing a locus's samples in the locus's own style through the traced
// kind's shapes. The traced object itself is never written: the bands of one
// view draw at once on the worker pool and any of them may be drawing it.
// The shapes draw a drawing record instead, which carries the traced
// object's kind and genus with the locus's drawing attributes, and which
// each sample in turn restores.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/objects/gobj.h"
#include "model/objects/kind_tables/shape_ops.h"

namespace trellion {

// Restores the drawing record from one sample (its defined flag, its colour
// when copies keep their own) and draws it; false stops the walk.
using SampleRestore = bool (*)(GObj* drawn, const std::byte* record, void* context);
// The region owner's walk: calls visit for each record until it answers false.
using SampleVisit = bool (*)(const std::byte* record, void* context);
using SampleEnumerator = void (*)(const void* data, SampleVisit visit, void* context);

// The walk over a span's records.
void enumerateSampleSpan(const void* span, SampleVisit visit, void* context);

// The drawing record: the traced object's kind, genus, construction and
// frame flags; the locus's hidden state, opacity, line and point style,
// colour, drawing flags and box; defined.
GObj ownerStyledRecord(const GObj* locus, const GObj* traced);

// Walks the samples with `enumerate`, restoring and drawing the drawing
// record through `restore` for each.
void drawSamplesWithOwnerStyle(const GObj* locus, const GObj* traced, SampleEnumerator enumerate,
                               const void* data, SampleRestore restore, void* restoreContext);

}  // namespace trellion
