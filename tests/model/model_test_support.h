// A current sketch for object-model tests, and objects made in it with their
// parent and child lists and their place in the object chain.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/list_arena.h"
#include "model/current_sketch.h"
#include "model/gobj_alloc.h"
#include "model/sketch.h"
#include "support/engine_fixture.h"

namespace trellion::testing {

// A heap copy of exactly the record's bytes, so that the sanitizer catches a
// read past its end.
inline std::unique_ptr<std::uint8_t[]> exactCopy(const std::vector<std::uint8_t>& bytes) {
    auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return copy;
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
