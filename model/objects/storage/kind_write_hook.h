// The kind's write hook (kind table slot 12): what it is told around the
// writing of one object's records. Phase 0 runs before the records and may
// write the object differently for an older reader, setting aside what it
// changed; phase 1 runs after them, writes the kind's own records and puts
// back what phase 0 set aside. When the records could not be written, phase
// 1 still runs, with `writing` false, and only puts back.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "core/streams/stream.h"

namespace trellion {

struct GObj;

// An object's construction as phase 0 found it, for phase 1 to restore.
struct SetAsideConstruction {
    GObj* object = nullptr;
    ListRef parents = 0;
    std::int32_t constraint = 0;
    std::int32_t genus = 0;
};

struct KindWriteCall {
    int phase = 0;
    bool writing = true;
    StreamRef stream = 0;
    std::int32_t entryVersion = 0;
    // The document format the records are written for.
    std::int32_t formatVersion = 0;
    SetAsideConstruction setAside;
};

using KindWriteHook = VqdErrTag (*)(GObj* obj, KindWriteCall& call);

}  // namespace trellion
