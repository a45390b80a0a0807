#include "core/tasks/deferred_callbacks.h"

#include <utility>

#include "core/memory/memory_reserve.h"

namespace trellion {
namespace {

DeferredCallback* queueHead = nullptr;
DeferredCallback* queueTail = nullptr;
// The entry whose function is running (its message box may run idle passes
// of its own), and whether it left the queue meanwhile: it is then freed when
// its function returns, not under it.
DeferredCallback* runningEntry = nullptr;
bool runningEntryUnlinked = false;

// Frees an entry already unlinked, unless its function is still running.
void releaseEntry(DeferredCallback* entry) {
    if (entry == runningEntry) {
        runningEntryUnlinked = true;
    } else {
        freeWithReserve(entry);
    }
}

void unlinkEntry(DeferredCallback* entry) {
    (entry->previous != nullptr ? entry->previous->next : queueHead) = entry->next;
    (entry->next != nullptr ? entry->next->previous : queueTail) = entry->previous;
}

}  // namespace

std::int32_t deferCallback(void* key, DeferredFunction function) {
    if (findDeferredCallback(key, function) != nullptr) {
        return 1;
    }
    // A plain heap block: deferring a message must never spend the reserve.
    auto* entry =
        static_cast<DeferredCallback*>(allocWithReserve(sizeof(DeferredCallback), kAllocNoReserve));
    if (entry == nullptr) {
        return 0;
    }
    *entry = {nullptr, queueTail, function, key};
    (queueTail != nullptr ? queueTail->next : queueHead) = entry;
    queueTail = entry;
    return 1;
}

bool hasDeferredCallbacks() {
    return queueHead != nullptr;
}

DeferredCallback* findDeferredCallback(void* key, DeferredFunction function) {
    for (DeferredCallback* entry = queueHead; entry != nullptr; entry = entry->next) {
        if (entry->key == key && entry->function == function) {
            return entry;
        }
    }
    return nullptr;
}

bool isCallbackDeferred(void* key, DeferredFunction function) {
    return findDeferredCallback(key, function) != nullptr;
}

std::int32_t cancelDeferredCallback(void* key, DeferredFunction function) {
    DeferredCallback* entry = findDeferredCallback(key, function);
    if (entry == nullptr) {
        return 0;
    }
    unlinkEntry(entry);
    releaseEntry(entry);
    return 1;
}

void runFirstDeferredCallback() {
    DeferredCallback* entry = queueHead;
    // A head whose function is running is not called again from inside it.
    if (entry == nullptr || entry == runningEntry) {
        return;
    }
    DeferredCallback* const outerEntry = std::exchange(runningEntry, entry);
    const bool outerUnlinked = std::exchange(runningEntryUnlinked, false);
    const std::int32_t finished = entry->function(entry->key, 0);
    const bool unlinked = std::exchange(runningEntryUnlinked, outerUnlinked);
    runningEntry = outerEntry;
    if (unlinked) {
        freeWithReserve(entry);
    } else if (finished == 1) {
        unlinkEntry(entry);
        freeWithReserve(entry);
    }
}

void flushDeferredCallbacks() {
    while (DeferredCallback* entry = queueHead) {
        unlinkEntry(entry);
        entry->function(entry->key, 1);
        releaseEntry(entry);
    }
}

}  // namespace trellion
