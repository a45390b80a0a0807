#include "core/listeners.h"

#include "core/memory/memory_reserve.h"

namespace trellion {

ListenerEntry* exitListeners = nullptr;

namespace {

// The notifications under way, innermost first. A list is purged only once
// no notification walks it any more: a listener may notify its own list
// again (or close it), and the outer walk still holds entries of it.
struct Notification {
    ListenerEntry** list;
    bool purgeWanted;
    Notification* outer;
};
Notification* notifications = nullptr;

Notification* notificationOf(ListenerEntry** list) {
    for (Notification* walk = notifications; walk != nullptr; walk = walk->outer) {
        if (walk->list == list) {
            return walk;
        }
    }
    return nullptr;
}

}  // namespace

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
    Notification self{list, false, notifications};
    notifications = &self;
    for (ListenerEntry* entry = *list; entry != nullptr; entry = entry->next) {
        if (entry->removed == 0) {
            entry->callback(argument, entry->context, code);
        }
        self.purgeWanted = self.purgeWanted || entry->removed != 0;
    }
    notifications = self.outer;
    if (self.purgeWanted) {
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
    if (Notification* walking = notificationOf(list)) {
        walking->purgeWanted = true;
        return;
    }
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
