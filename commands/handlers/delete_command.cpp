/*
 * Deletes the selection as a single undo record, or passes the key to the text editor while text
 * is being edited. A collector walks from each selected object through its dependents and then to
 * the parents its construction owns, appending to one chain that all the walks share. The chain
 * comes out dependents first, is reversed, and is written into a Removed record, which is then
 * pushed. The walk itself changes no object, so the steps up to the push can still be abandoned.
 */
#include "commands/handlers/delete_command.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

#include "commands/commands_state.h"
#include "commands/handlers/command_handler_list.h"
#include "commands/state_programs/selection_predicates.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_record.h"
#include "core/memory/list_arena.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "model/constraints/constraint.h"
#include "model/creation/undo_records.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

namespace {

constexpr std::int32_t kDeleteAction = 2;
// Modes Delete leaves running: motions, paused motions and text editing.
constexpr std::uint32_t kModesKeptByDelete = kModeMotionsRunning | kModeMotionsPaused | kModeTextEdit;

// Depth-first walk with its own stack. An object joins the chain after its dependents and before
// the parents it owns.
class TreeCollector {
  public:
    explicit TreeCollector(std::vector<GObj*>& chain) : chain_(chain), taken_(chain.begin(), chain.end()) {}

    void collect(GObj* root) {
        push(root);
        while (!stack_.empty()) {
            step();
        }
    }

  private:
    // A frame starts in Children and passes to Self; the owning rule then picks one of the later
    // phases or ends the frame.
    enum Phase { Children, Self, AllParents, SecondOfFour, Done };
    struct Frame {
        GObj* obj;
        Phase phase;
        int index;
    };

    // False also for an object already taken, so no caller collects it twice.
    bool inSketch(const GObj* obj) const { return isInSketchChain(*obj) && !taken_.contains(obj); }

    // Looks only at what is taken: a listed child outside the sketch still counts as a dependent.
    bool hasChildrenLeft(const GObj* obj) const {
        for (const GObj* child : listPointers<GObj>(obj->children)) {
            if (!taken_.contains(child)) {
                return true;
            }
        }
        return false;
    }

    void push(GObj* obj) { stack_.push_back({obj, Children, 0}); }

    GObj* parent(const GObj* obj, int index) const {
        int count = 0;
        listCount(obj->parents, &count);
        return index < count ? listPointer<GObj>(obj->parents, index) : nullptr;
    }

    // Collects the parent when it is still in the sketch and, unless
    // `withDependents`, nothing else depends on it any more.
    bool pushOwnedParent(const GObj* obj, int index, bool withDependents) {
        // Say A and B both own P as first parent. Collecting A leaves P, because B still depends
        // on it; collecting B afterwards finds no child left and takes P too.
        GObj* p = parent(obj, index);
        if (p != nullptr && inSketch(p) && (withDependents || !hasChildrenLeft(p))) {
            push(p);
            return true;
        }
        return false;
    }

    void step() {
        // Copy: pushing may move the frame.
        Frame frame = stack_.back();
        GObj* obj = frame.obj;
        switch (frame.phase) {
            case Children: {
                int count = 0;
                listCount(obj->children, &count);
                while (frame.index < count) {
                    GObj* child = listPointer<GObj>(obj->children, frame.index++);
                    if (inSketch(child)) {
                        // The position is saved before the push, because afterwards the top frame
                        // is the child's.
                        stack_.back().index = frame.index;
                        push(child);
                        return;
                    }
                }
                stack_.back() = {obj, Self, 0};
                return;
            }
            case Self: {
                // The test is needed again here: if A's only child B owns A, B's frame pushes A a
                // second time and that frame appends it, so the first frame must not.
                if (inSketch(obj)) {
                    // Marked before any parent is looked at, so that this object no longer counts
                    // among its parent's remaining children.
                    taken_.insert(obj);
                    chain_.push_back(obj);
                }
                const Constraint* record = constraintRecord(obj->constraint);
                const std::int32_t rule = record != nullptr ? ownedParents(*record) : kOwnsNoParents;
                switch (rule) {
                    case kOwnsAllParents:
                        stack_.back() = {obj, AllParents, 0};
                        return;
                    case kOwnsFirstParent:
                    case kOwnsSecondParent:
                        // The frame moves on before the parent is pushed; afterwards this
                        // assignment would overwrite the parent's frame.
                        stack_.back() = {obj, Done, 0};
                        pushOwnedParent(obj, rule == kOwnsFirstParent ? 0 : 1, false);
                        return;
                    case kOwnsFirstAndSecondParent:
                        stack_.back() = {obj, SecondOfFour, 0};
                        pushOwnedParent(obj, 0, false);
                        return;
                    default:
                        stack_.pop_back();
                        return;
                }
            }
            case AllParents: {
                int count = 0;
                listCount(obj->parents, &count);
                while (frame.index < count) {
                    const int index = frame.index++;
                    stack_.back().index = frame.index;
                    // Other dependents do not hold the parent back; its own Children phase
                    // collects them ahead of it.
                    if (pushOwnedParent(obj, index, true)) {
                        return;
                    }
                }
                stack_.pop_back();
                return;
            }
            case SecondOfFour:
                // Reached once the first parent's tree is finished. Unlike the first, the second
                // parent goes even when others depend on it.
                stack_.back() = {obj, Done, 0};
                pushOwnedParent(obj, 1, true);
                return;
            case Done:
                stack_.pop_back();
                return;
        }
    }

    std::vector<GObj*>& chain_;
    // Holds exactly the objects in the chain, including those it had at the start.
    std::unordered_set<const GObj*> taken_;
    std::vector<Frame> stack_;
};

}  // namespace

void collectObjectTree(GObj* root, std::vector<GObj*>& chain) {
    TreeCollector(chain).collect(root);
}

int deleteSelection() {
    CommandHandlerServices& services = commandHandlerServices();
    if (services.toolPlaybackRunning != nullptr && services.toolPlaybackRunning() &&
        services.confirmStopToolPlayback != nullptr &&
        !services.confirmStopToolPlayback()) {
        return 1;
    }
    std::vector<GObj*> chain;
    {
        // One collector for the whole selection, so a selected object that already went as a
        // dependent of another is not added again.
        TreeCollector collector(chain);
        for (GObj* obj : selectedObjects()) {
            collector.collect(obj);
        }
    }
    if (chain.empty()) {
        return 0;
    }
    // The record lists parents before their dependents; redoing it takes
    // them out dependents first, undoing puts them back parents first.
    std::reverse(chain.begin(), chain.end());
    const UndoName name{.action = kDeleteAction, .noun = kDeriveNoun};
    std::byte* first = nullptr;
    UndoRecord* record = allocUndoRecord(name, objectListSubrecordSize(static_cast<int>(chain.size())), &first);
    if (record == nullptr) {
        return 100;
    }
    writeObjectListSubrecord(first, undo_type::Removed, chain.data(), static_cast<int>(chain.size()));
    // The views are refreshed whatever the push returns, and its result goes back to the caller.
    const int result = pushUndoRecord(record, true);
    if (const auto refresh = commandServices().refreshFrontViews) {
        refresh();
    }
    return result;
}

std::int32_t deleteCommand(std::int32_t) {
    const CommandServices& services = commandServices();
    if (services.endActiveModes != nullptr) {
        // Text editing has to survive this call, or the test below would fail and the key would
        // delete the selected objects instead of text.
        services.endActiveModes(kModesKeptByDelete);
    }
    if (isTextEditActive()) {
        textEditSpecialKey(kMfsKeyDelete, 0);
        return 0;
    }
    return deleteSelection();
}

std::int32_t clearCommand(std::int32_t) {
    if (isTextEditActive()) {
        textEditSpecialKey(kMfsKeyDelete, 0);
        return 0;
    }
    return deleteSelection();
}

}  // namespace trellion
