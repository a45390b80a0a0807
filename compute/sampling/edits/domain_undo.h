// Undo of a sampler's domain: a sub-record of type 9 {sampler, domainMin,
// domainMax} whose undo and redo both exchange the stored domain with the
// sampler's own, so one record serves both ways.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trellion {

struct GObj;

// The bytes of one type-9 sub-record, header word included.
std::size_t locusUndoSubrecordSize();
// Appends one type-9 sub-record holding the given domain.
void appendLocusUndoSubrecord(std::vector<std::byte>& block, GObj* sampler, double domainMin,
                              double domainMax);
// The sub-record's undo and redo (payload without its header word).
int swapLocusUndo(std::byte* payload, std::size_t length);
// Records the sampler's domain as an undo step of its own, before a drag
// changes it. False when the record cannot be made.
bool recordLocusUndo(GObj* sampler);

// For every child of `obj` that is a FunctionPlot: adds the bytes of one
// type-9 sub-record to *counter (when given) and, with a block, appends a
// sub-record holding the domain `driverDomain` gives for `form`. The plots'
// domains are left as they are: applying the sub-records sets them.
void setChildPlotDomains(GObj* obj, std::vector<std::byte>* block, std::int32_t form,
                         std::size_t* counter);
// Applies (swaps) every type-9 sub-record of the block from `from` on.
void applyLocusUndoSubrecords(std::vector<std::byte>& block, std::size_t from);

void installLocusUndo();

}  // namespace trellion
