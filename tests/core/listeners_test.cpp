/*
 * Exercises a linked list of listeners that is notified from newest to oldest and may change
 * during the walk. The fixture's log records the order of calls, and a listener's optional action
 * then adds, marks, notifies or closes in the middle of it. Setting `removed` silences an entry at
 * once, but it is unlinked and freed later, when no walk of the list is under way. Closing calls
 * the remaining listeners with code 0 and a null argument.
 */
#include "core/listeners.h"

#include <string>

#include "core/memory/memory_reserve.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

// Contexts are listeners that log their name, the code and whether the
// argument was null; `onNotify` lets one act during the notification.
struct Listener {
    char name;
    std::string* log;
    void (*onNotify)(Listener&) = nullptr;
    // Null until registered. It is not reset when the entry is freed, so it must not be followed
    // after that.
    ListenerEntry* entry = nullptr;
    Listener* other = nullptr;
    ListenerEntry** list = nullptr;
};

// Logs before acting, so output from a nested notification follows the listener's own. The code is
// written as one digit and must be 0 to 9.
void logNotification(void* argument, void* context, std::int32_t code) {
    auto& listener = *static_cast<Listener*>(context);
    *listener.log += listener.name;
    *listener.log += static_cast<char>('0' + code);
    *listener.log += argument == nullptr ? "-" : "+";
    if (listener.onNotify != nullptr) {
        listener.onNotify(listener);
    }
}

class ListenersTest : public testing::EngineTest {
  protected:
    // The listeners live on the test's stack: free the entries without calling them.
    void TearDown() override {
        for (ListenerEntry* entry = list; entry != nullptr; entry = entry->next) {
            entry->removed = 1;
        }
        purgeListeners(&list);
        EngineTest::TearDown();
    }
    Listener& listen(Listener& listener) {
        listener.log = &log;
        listener.list = &list;
        listener.entry = addListener(&list, &listener, logNotification);
        return listener;
    }
    std::string log;
    ListenerEntry* list = nullptr;
    int argument = 0;
};

TEST_F(ListenersTest, NewestListenerHearsFirstAndNewcomersWaitForTheNextNotification) {
    Listener a{'a'}, b{'b'}, late{'l'};
    listen(a);
    // The action can't capture anything, so it reaches the list and the newcomer through its own
    // Listener. The entry check keeps the second notification from registering `late` again.
    listen(b).onNotify = [](Listener& self) {
        // Registered during the notification: sits at the head, not called now.
        if (self.other->entry == nullptr) {
            self.other->log = self.log;
            self.other->entry = addListener(self.list, self.other, logNotification);
        }
    };
    b.other = &late;
    notifyListeners(3, &list, &argument);
    EXPECT_EQ(log, "b3+a3+");
    log.clear();
    notifyListeners(4, &list, &argument);
    EXPECT_EQ(log, "l4+b4+a4+");
}

TEST_F(ListenersTest, RemovalDuringANotificationSkipsAndFreesTheMarkedEntries) {
    Listener a{'a'}, self{'s'}, victim{'v'}, first{'f'};
    listen(a);
    listen(victim);
    listen(self).onNotify = [](Listener& me) { me.entry->removed = 1; };
    // Marks `victim` before its turn, so 'v' is missing from the log, whereas `self` marks itself
    // after it was logged.
    listen(first).onNotify = [](Listener& me) {
        if (me.other != nullptr) {
            me.other->entry->removed = 1;
            // The victim's entry is freed when this notification ends, so the second one must not
            // touch it.
            me.other = nullptr;
        }
    };
    first.other = &victim;
    // List order: first, self, victim, a.
    notifyListeners(2, &list, &argument);
    EXPECT_EQ(log, "f2+s2+a2+");
    EXPECT_EQ(list, first.entry);
    EXPECT_EQ(first.entry->next, a.entry);
    log.clear();
    notifyListeners(2, &list, &argument);
    EXPECT_EQ(log, "f2+a2+");
}

// A listener that leaves and then notifies (or closes) its own list again:
// the outer notification still walks entries of that list, so nothing is
// freed under it.
TEST_F(ListenersTest, NestedNotificationOrCloseOfTheSameListFreesNothingUnderTheWalk) {
    Listener a{'a'}, nests{'n'}, closes{'c'};
    listen(a);
    listen(nests).onNotify = [](Listener& me) {
        me.entry->removed = 1;
        // The mark set just before keeps this call from reaching the same listener again. The
        // nested round logs "a7+", then the outer one goes on with "a1+".
        notifyListeners(7, me.list, me.list);
    };
    notifyListeners(1, &list, &argument);
    EXPECT_EQ(log, "n1+a7+a1+");
    EXPECT_EQ(list, a.entry);

    log.clear();
    listen(closes).onNotify = [](Listener& me) {
        // Closing calls this listener again with code 0; the guard stops it from closing a second
        // time. The outer walk then finds `a` already closed, so there is no "a2+".
        if (me.other == nullptr) {
            me.other = &me;
            closeListeners(me.list);
        }
    };
    notifyListeners(2, &list, &argument);
    EXPECT_EQ(log, "c2+c0-a0-");
    EXPECT_EQ(list, nullptr);
}

TEST_F(ListenersTest, ClosingCallsEachUnmarkedListenerOnceAndEmptiesTheList) {
    Listener a{'a'}, b{'b'}, gone{'g'};
    listen(a);
    listen(gone);
    listen(b);
    gone.entry->removed = 1;
    // Calls `b` at once; closing the whole list afterwards must not call it again, nor the marked
    // `gone`.
    closeListener(b.entry);
    EXPECT_EQ(log, "b0-");
    closeListeners(&list);
    EXPECT_EQ(log, "b0-a0-");
    EXPECT_EQ(list, nullptr);
}

TEST_F(ListenersTest, PurgeKeepsUnmarkedEntriesInTheirOrder) {
    Listener a{'a'}, b{'b'}, c{'c'};
    purgeListeners(&list);
    EXPECT_EQ(list, nullptr);
    listen(a);
    listen(b);
    listen(c);
    purgeListeners(&list);
    EXPECT_EQ(list, c.entry);
    EXPECT_EQ(c.entry->next, b.entry);
    EXPECT_EQ(b.entry->next, a.entry);
    // Marks the head and the tail, so both the list pointer and the middle entry's link have to
    // change.
    c.entry->removed = 1;
    a.entry->removed = 1;
    purgeListeners(&list);
    EXPECT_EQ(list, b.entry);
    EXPECT_EQ(b.entry->next, nullptr);
}

TEST_F(ListenersTest, OutOfMemoryRegistersNothing) {
    setHeapRefusalHook([](std::size_t) { return true; });
    Listener a{'a'};
    EXPECT_EQ(listen(a).entry, nullptr);
    EXPECT_EQ(list, nullptr);
    // The failed registration leaves the large reserve unspent.
    EXPECT_TRUE(memoryReserveState().largeHeld);
}

}  // namespace
}  // namespace trellion
