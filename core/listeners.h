// Notification lists: an owner (a sketch, an object, a module) keeps the head
// of a list of {context, callback} entries and notifies them all with a code
// and an argument, without knowing who they are.
//
// A listener leaves by setting `removed` on its entry, never by freeing it;
// marked entries are skipped and freed by the next purge, so listeners may
// remove themselves or others while a notification runs.
#pragma once

#include <cstdint>

namespace trellion {

// Called with (null, context, 0) when the list is being closed. Owners send
// code 1 just before they are destroyed; other codes belong to the owner.
using ListenerCallback = void (*)(void* argument, void* context, std::int32_t code);

struct ListenerEntry {
    ListenerEntry* next;
    void* context;
    ListenerCallback callback;
    // 1: skip this entry and free it at the next purge.
    std::int32_t removed;
};

// Pushes an entry at the head (the newest listener is notified first).
// Null when memory runs out: the listener is then not registered.
ListenerEntry* addListener(ListenerEntry** list, void* context, ListenerCallback callback);
// Calls every unmarked entry in list order with (argument, context, code);
// entries pushed meanwhile are not called. Purges afterwards when any entry
// it visited is marked.
void notifyListeners(std::int32_t code, ListenerEntry** list, void* argument);
// Calls the entry's callback with (null, context, 0) and marks it removed.
void closeListener(ListenerEntry* entry);
// Closes every unmarked entry, then purges: the list ends empty.
void closeListeners(ListenerEntry** list);
// Frees the marked entries and keeps the others in their order. While a
// notification walks the list, the purge waits until that walk ends.
void purgeListeners(ListenerEntry** list);

// Closed by the engine shut-down: the worker pool and the audio player
// register their own shut-down here.
extern ListenerEntry* exitListeners;

}  // namespace trellion
