// The deferred-callback queue: work that must not run inside the current call
// chain (a message box raised deep in a computation, say). The shell runs the
// first queued callback at each idle pass; the engine shut-down flushes the rest.
#pragma once

#include <cstdint>

namespace trellion {

// flush 0: do the work now. flush 1: the engine is shutting down, so only
// release what the key owns and show nothing. Return 1 when finished; any
// other answer keeps the entry at the head (and everything behind it waiting)
// until the next idle pass.
using DeferredFunction = std::int32_t (*)(void* key, std::int32_t flush);

struct DeferredCallback {
    DeferredCallback* next;
    DeferredCallback* previous;
    DeferredFunction function;
    // Usually a record that the function owns.
    void* key;
};

// Appends the pair unless it is already queued. 1 (also when it was already
// queued), or 0 when memory runs out: the caller then does without.
std::int32_t deferCallback(void* key, DeferredFunction function);
bool hasDeferredCallbacks();
DeferredCallback* findDeferredCallback(void* key, DeferredFunction function);
bool isCallbackDeferred(void* key, DeferredFunction function);
// Unlinks and frees the pair's entry without calling it. 1 when it was queued.
std::int32_t cancelDeferredCallback(void* key, DeferredFunction function);
// Calls the head with flush 0; frees it when it answers 1.
void runFirstDeferredCallback();
// Calls every entry once with flush 1, in queue order, and empties the queue
// whatever they answer.
void flushDeferredCallbacks();

}  // namespace trellion
