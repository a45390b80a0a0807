#include "core/listeners.h"

#include "core/memory_reserve.h"

namespace trellion {

ListenerEntry* exitListeners = nullptr;

ListenerEntry* addListener(ListenerEntry** list, void* context, ListenerCallback callback) {
    // Plain heap blocks, outside the emergency reserve.
    auto* entry =
        static_cast<ListenerEntry*>(allocWithReserve(sizeof(ListenerEntry), kAllocNoReserve));
    if (entry == nullptr) {
        return nullptr;
    }
    *entry = {*list, context, callback, 0};
    *list = entry;
    return entry;
}

void notifyListeners(std::int32_t code, ListenerEntry** list, void* argument) {
    bool anyRemoved = false;
    for (ListenerEntry* entry = *list; entry != nullptr; entry = entry->next) {
        if (entry->removed == 0) {
            entry->callback(argument, entry->context, code);
        }
        anyRemoved = anyRemoved || entry->removed != 0;
    }
    if (anyRemoved) {
        purgeListeners(list);
    }
}

void closeListener(ListenerEntry* entry) {
    entry->callback(nullptr, entry->context, 0);
    entry->removed = 1;
}

void closeListeners(ListenerEntry** list) {
    for (ListenerEntry* entry = *list; entry != nullptr; entry = entry->next) {
        if (entry->removed == 0) {
            closeListener(entry);
        }
    }
    purgeListeners(list);
}

void purgeListeners(ListenerEntry** list) {
    ListenerEntry** link = list;
    while (ListenerEntry* entry = *link) {
        if (entry->removed != 0) {
            *link = entry->next;
            freeWithReserve(entry);
        } else {
            link = &entry->next;
        }
    }
}

}  // namespace trellion
