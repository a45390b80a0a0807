// What every fuzz target needs of the engine: the allocator, the stream
// table and the object model with a current sketch, set up once for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/encodings/text_encoding.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "core/text/engine_strings.h"
#include "mathtext/labels/label_text.h"
#include "model/constraints/constraint.h"
#include "model/geometry/display_units.h"
#include "model/object_model_state.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    trellion::initMemoryReserve();
    trellion::initStreamTable();
    trellion::setDisplayUnits(trellion::DisplayUnits{});
    trellion::resetObjectModelState();
    trellion::setCurrentSketch(trellion::newSketch(nullptr));
    return 0;
}

// Targets that read or write text load the engine's strings and default
// encoding once, on their first input.
inline void startEngineTextOnce() {
    static const bool started = [] {
        trellion::setDefaultTextEncoding(trellion::currentTextLanguageIndex());
        trellion::loadEngineStrings();
        return true;
    }();
    (void)started;
}

// Inputs beyond this many bytes are passed over: they only slow the search.
inline constexpr std::size_t kLargestFuzzInput = 1 << 20;

// The front bytes of an input steer a target (which reader, which format);
// the rest is the record. A short input reads as zeros.
class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t take() {
        if (size_ == 0) {
            return 0;
        }
        --size_;
        return *data_++;
    }
    // The rest, in a block of its exact length so any over-read is reported.
    std::vector<std::uint8_t> rest() const { return {data_, data_ + size_}; }
    std::size_t size() const { return size_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// A bare object of the kind and construction, defined, linked to nothing;
// the run stops when memory runs out.
inline trellion::GObj* newFuzzObject(trellion::KindId kind, trellion::ConstraintId construction) {
    trellion::GObjHead head;
    head.constraint = construction;
    trellion::GObj* obj = trellion::allocGObj(kind, head);
    if (obj == nullptr) {
        std::abort();
    }
    obj->defined = 1;
    return obj;
}

// Frees an object made by newFuzzObject, with the label text and the
// formatted-text tree that naming it (in a caption, say) may have cached.
inline void freeFuzzObject(trellion::GObj* obj) {
    trellion::freeLabelTextRecord(&obj->label);
    trellion::freeGObjRecord(obj);
}

// The bytes a record's stream function writes for an object: measured with
// `measure`'s settings, then written into a buffer of that size. Empty when
// measuring refuses; a write that fails after its measure succeeded is a
// finding.
template <typename StreamRecord>
std::vector<std::uint8_t> writtenRecord(trellion::RecordTransfer measure, StreamRecord stream) {
    measure.mode = trellion::TransferMode::Measure;
    if (stream(measure) >= trellion::kFirstErrorCode) {
        return {};
    }
    std::vector<std::uint8_t> out(measure.length);
    trellion::RecordTransfer transfer = measure;
    transfer.mode = trellion::TransferMode::Write;
    transfer.output = out.data();
    if (stream(transfer) >= trellion::kFirstErrorCode) {
        std::abort();
    }
    return out;
}
