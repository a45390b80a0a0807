/*
 * Stores sampler domains as undo subrecords, each a word with type and length followed by the
 * sampler and its two ends. Restoring exchanges the stored ends with the current ones, so the same
 * bytes serve undo and then redo. For the plots of a changed object, setChildPlotDomains fills a
 * block with the new domains; applyLocusUndoSubrecords then puts them in force and leaves the old
 * ones in the block.
 */
#include "compute/sampling/edits/domain_undo.h"

#include <cstring>

#include "compute/sampling/sampler_data.h"
#include "compute/sampling/sampler_kind.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/creation/undo_records.h"
#include "model/model_services.h"
#include "model/order/undo_dispatch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

struct DomainPayload {
    GObj* sampler;
    double domainMin;
    double domainMax;
};
constexpr std::size_t kWordBytes = sizeof(std::uint32_t);

}  // namespace

std::size_t locusUndoSubrecordSize() {
    return kWordBytes + sizeof(DomainPayload);
}

void appendLocusUndoSubrecord(std::vector<std::byte>& block, GObj* sampler, double domainMin,
                              double domainMax) {
    const std::size_t at = block.size();
    block.resize(at + locusUndoSubrecordSize());
    const std::uint32_t word = undoSubrecordWord(undo_type::SamplerDomain, sizeof(DomainPayload));
    // Copied as bytes because the payload directly follows a 4-byte word and so need not be
    // aligned for its pointer and doubles.
    std::memcpy(block.data() + at, &word, kWordBytes);
    const DomainPayload payload{sampler, domainMin, domainMax};
    std::memcpy(block.data() + at + kWordBytes, &payload, sizeof payload);
}

int swapLocusUndo(std::byte* payload, std::size_t length) {
    if (length < sizeof(DomainPayload)) {
        return 0;
    }
    DomainPayload stored;
    std::memcpy(&stored, payload, sizeof stored);
    SamplerSettings& settings = samplerData(stored.sampler).settings;
    // With 0 to 10 stored and 0 to 12 current, the sampler gets 0 to 10 and the payload 0 to 12,
    // so the next call reverses this one.
    const DomainPayload previous{stored.sampler, settings.domainMin, settings.domainMax};
    settings.domainMin = stored.domainMin;
    settings.domainMax = stored.domainMax;
    std::memcpy(payload, &previous, sizeof previous);
    invalidateGObj(stored.sampler);
    recomputeDependents(stored.sampler);
    invalidateGObj(stored.sampler);
    return 0;
}

// Saves the ends as they are now, so it has to run before the domain is changed. False means that
// no record could be reserved.
bool recordLocusUndo(GObj* sampler) {
    std::vector<std::byte> block;
    const SamplerSettings& settings = samplerData(sampler).settings;
    appendLocusUndoSubrecord(block, sampler, settings.domainMin, settings.domainMax);
    RecordReservation reservation;
    if (!reserveUndoRecord(UndoRecordHeader{0, -1}, block.data(), block.size(), reservation)) {
        return false;
    }
    finishUndoRecord(reservation, block.data());
    return true;
}

// Serves both sizing and filling: a counter grows by the bytes needed, a block receives the
// subrecords, and either may be null. The plots keep their current domains here.
void setChildPlotDomains(GObj* obj, std::vector<std::byte>* block, std::int32_t form,
                         std::size_t* counter) {
    for (GObj* child : listPointers<GObj>(obj->children)) {
        if (child->constraint != constraint::FunctionPlot) {
            continue;
        }
        if (counter != nullptr) {
            *counter += locusUndoSubrecordSize();
        }
        if (block != nullptr) {
            SamplerSettings& settings = samplerData(child).settings;
            const std::int32_t form0 = settings.plotForm;
            const ParameterRange domain = driverDomain(child, form);
            // The form is put back after driverDomain, so that asking for a domain in another form
            // leaves the plot's own setting as it was.
            settings.plotForm = form0;
            appendLocusUndoSubrecord(*block, child, domain.low, domain.high);
        }
    }
}

void applyLocusUndoSubrecords(std::vector<std::byte>& block, std::size_t from) {
    std::size_t at = from;
    while (at + kWordBytes <= block.size()) {
        const std::uint32_t word = readUndoSubrecordWord(block.data() + at);
        const std::size_t length = undoSubrecordLength(word);
        if (undoSubrecordType(word) == undo_type::SamplerDomain) {
            swapLocusUndo(block.data() + at + kWordBytes, length);
        }
        // Subrecords of other types are stepped over by their stored length, so they can share the
        // block with domains.
        at += kWordBytes + length;
    }
}

namespace {

// A locus's domain as a motion finds it: the motion may widen it to a
// driver moved past a free end.
void appendDomainOfMotion(GObj* obj, std::vector<std::byte>& payload) {
    if (!isSampler(obj)) {
        return;
    }
    const SamplerSettings& settings = samplerData(obj).settings;
    appendLocusUndoSubrecord(payload, obj, settings.domainMin, settings.domainMax);
}

}  // namespace

void installLocusUndo() {
    modelServices().swapLocusUndo = swapLocusUndo;
    modelServices().appendMotionStateUndo = appendDomainOfMotion;
}

}  // namespace trellion
