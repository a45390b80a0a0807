// The engine a benchmark runs on, started by the product's own road (the
// engine with its command layer, as the program and the test fixture start
// it) and taken down with everything module-wide it left behind.
#pragma once

#include "commands/commands_startup.h"
#include "core/memory/list_arena.h"
#include "document/engine_startup.h"
#include "model/constraints/constraint_functions.h"
#include "model/object_model_state.h"

namespace trellion::bench {

inline bool startBenchEngine() {
    resetObjectModelState();
    return startUpEngineWithCommands() != 0;
}

inline void stopBenchEngine() {
    shutDownEngine();
    resetObjectModelState();
    resetConstraintFunctions();
    swapListArena(nullptr);
}

// The same for a scope: objects declared after it are freed before the
// engine stops.
class BenchEngine {
  public:
    BenchEngine() { startBenchEngine(); }
    ~BenchEngine() { stopBenchEngine(); }
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;
};

}  // namespace trellion::bench
