// A current sketch for object-model tests, and objects made in it with their
// parent and child lists and their place in the object chain.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/memory/list_arena.h"
#include "model/sketch/current_sketch.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/sketch.h"
#include "support/engine_fixture.h"

namespace trellion::testing {

// A heap copy of exactly the record's bytes, so that the sanitizer catches a
// read past its end.
inline std::unique_ptr<std::uint8_t[]> exactCopy(const std::vector<std::uint8_t>& bytes) {
    auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return copy;
}

// Runs a record routine over a copy of `bytes` of their exact size, with
// both format words set to `format`.
template <typename Routine>
int readRecordWith(const std::vector<std::uint8_t>& bytes, std::int32_t format, Routine routine) {
    auto exact = exactCopy(bytes);
    RecordTransfer transfer;
    transfer.mode = TransferMode::Read;
    transfer.input = exact.get();
    transfer.length = bytes.size();
    transfer.colourFormat = format;
    transfer.layoutFormat = format;
    return routine(transfer);
}

// Runs a record routine that writes; `out` receives what it wrote.
template <typename Routine>
int writeRecordWith(std::int32_t format, std::vector<std::uint8_t>& out, Routine routine) {
    std::vector<std::uint8_t> buffer(64, 0);
    RecordTransfer transfer;
    transfer.mode = TransferMode::Write;
    transfer.output = buffer.data();
    transfer.length = buffer.size();
    transfer.colourFormat = format;
    transfer.layoutFormat = format;
    const int result = routine(transfer);
    buffer.resize(transfer.length);
    out = buffer;
    return result;
}

class SketchTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        sketch = newSketch(nullptr);
        ASSERT_NE(sketch, nullptr);
        setCurrentSketch(sketch);
    }
    void TearDown() override {
        freeSketch(sketch);
        EngineTest::TearDown();
    }

    // An object of the kind, linked after the last one of the sketch, with
    // the parents' child lists updated.
    GObj* make(KindId kind, std::int32_t constraint, std::int32_t genus,
               std::initializer_list<GObj*> parents = {}) {
        GObjHead head;
        head.constraint = constraint;
        GObj* obj = allocGObj(kind, head);
        EXPECT_NE(obj, nullptr);
        obj->genus = genus;
        obj->defined = 1;
        for (GObj* parent : parents) {
            listAppendPointer(&obj->parents, parent);
            listAppendPointer(&parent->children, obj);
        }
        obj->previous = sketch->lastObject;
        obj->next = nullptr;
        if (sketch->lastObject) {
            sketch->lastObject->next = obj;
        } else {
            sketch->firstObject = obj;
        }
        sketch->lastObject = obj;
        return obj;
    }

    Sketch* sketch = nullptr;
};

}  // namespace trellion::testing
