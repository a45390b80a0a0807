/*
 * Puts one point in the place of another throughout its dependents and records the result as one
 * undo step. mergePoints seeds a PointMerge with a single replacement; run works through the entry
 * list in order, and deciding what becomes of an entry's children can append further entries
 * behind it. An entry with a null replacement stands for a removal. The sketch is changed while
 * the list is worked off, so the old chain order, the old parent lists and the entries are kept:
 * on success they go into the undo payload, and on failure undoApplied uses the lists and entries
 * to take the changes back.
 */
#include "model/order/merge_points.h"

#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/creation/duplicate_index.h"
#include "model/creation/duplicate_search.h"
#include "model/creation/undo_records.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/order/object_order.h"
#include "model/order/replacement_undo.h"
#include "model/order/subrecord_bytes.h"
#include "model/order/undo_dispatch.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"

namespace trellion {

namespace {
constexpr std::int32_t kMergeUndoName = -2;
// The most objects a sub-record's 24-bit length holds.
constexpr std::size_t kLongestChainSubrecord = 0xFFFFFFu / sizeof(GObj*);

// A child and a copy of its parent list, taken before the merge first touched that child. The copy
// is owned by the PointMerge until it is freed or handed on in the undo payload.
struct SavedParents {
    GObj* obj;
    ListRef items;
};

// The straights and circles through two points, whose midpoints and points
// on them become the merged point when the two points become one.
bool isThroughTwoPoints(const GObj* obj) {
    switch (obj->constraint) {
        case constraint::Segment:
        case constraint::Line:
        case constraint::Ray:
        case constraint::CircleFromTwoPoints:
            return true;
        default:
            return false;
    }
}

// Compares each pair of items, so the order of the list does not matter. An empty list or one with
// a single parent gives false.
bool hasRepeatedParent(ListRef parents) {
    int count = 0;
    const ListItem* items = listItems(parents, &count);
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (items[i] == items[j]) {
                return true;
            }
        }
    }
    return false;
}

// The entry list is both a queue of work and a log for undo: entries before applied_ have been
// carried out, those from applied_ on are still waiting. There is no destructor that frees the
// saved lists, because after a successful merge the undo record holds references to them; a failed
// merge must go through undoApplied.
class PointMerge {
  public:
    // The replacement map: a second entry for the same old object is
    // ignored; a replacement that was itself replaced gives its own.
    void addReplacement(GObj* old, GObj* replacement) {
        if (index_.count(old)) {
            return;
        }
        // Follows the chain to its present end: with A replaced by B already entered, entering C
        // replaced by A stores C replaced by B, and if A is to be removed, C is removed too. The
        // guard bounds the walk should the entries form a ring.
        for (int guard = 0; replacement && guard < 1 << 20; ++guard) {
            auto found = index_.find(replacement);
            if (found == index_.end()) {
                break;
            }
            replacement = entries_[found->second].replacement;
        }
        index_.emplace(old, entries_.size());
        entries_.push_back({old, replacement, replacement ? replacement->hidden : 0});
    }

    // Carries out the entries not yet applied, including those appended on the way, and can be
    // called again after more were added. False means that memory ran out, with the entry at hand
    // not applied.
    bool run() {
        for (std::size_t i = applied_; i < entries_.size(); ++i) {
            // A copy: the cascade adds entries while it runs.
            if (!replaceInChildren(ReplacementEntry(entries_[i]))) {
                return false;
            }
            // The hidden state to restore is the one before this entry.
            if (entries_[i].replacement) {
                entries_[i].hidden = entries_[i].replacement->hidden;
            }
            // The children are settled first, while the old object still lists them. The first
            // argument gives the direction: 0 carries the entry out, 1 takes it back.
            applyReplacementEntry(0, entries_[i]);
            // Counted only once the entry is carried out, so undoApplied does not reverse one that
            // failed halfway through its children.
            ++applied_;
        }
        return true;
    }

    // A locus moves its driver along its path, and a custom-transformed path
    // along its pre-image: one that the merge made depend on the driver
    // would move the driver by itself, so it goes, with what depends on it.
    // True when some were entered.
    bool markLociToRemove() {
        bool marked = false;
        for (GObj* obj = currentSketch()->firstObject; obj; obj = obj->next) {
            if (obj->constraint != constraint::GeomLocus &&
                obj->constraint != constraint::CustomTransformedPath) {
                continue;
            }
            const GObj* path = listPointer<GObj>(obj->parents, 1);
            const GObj* driver = listPointer<GObj>(obj->parents, 2);
            // Loci that already have an entry are skipped. Each true result therefore stands for
            // at least one new entry, which is what brings the loop in mergePoints to an end.
            if (path && driver && !index_.count(obj) &&
                (path == driver || dependsOn(path, driver))) {
                addReplacement(obj, nullptr);
                marked = true;
            }
        }
        return marked;
    }

    // Takes the merge back after a failure. Entries are reversed last to first, since a later one
    // was worked out on the sketch the earlier ones had left; the saved lists then settle what the
    // entries alone cannot tell, and the chain is numbered afresh.
    void undoApplied() {
        for (std::size_t i = applied_; i-- > 0;) {
            applyReplacementEntry(1, entries_[i]);
        }
        for (const SavedParents& saved : saved_) {
            int count = 0;
            const ListItem* from = listItems(saved.items, &count);
            int held = 0;
            ListItem* to = listItems(saved.obj->parents, &held);
            // The copy goes into the existing list in place, so it is made only when both lists
            // have the same length. The object is forgotten under its present parents before they
            // are overwritten and indexed again under the restored ones.
            if (held == count) {
                forgetObjectParents(saved.obj);
                std::memcpy(to, from, sizeof(ListItem) * static_cast<std::size_t>(count));
                indexObjectParents(saved.obj);
            }
        }
        for (GObj* flipped : flips_) {
            flipOrientation(flipped);
        }
        freeSaved();
        renumberGObjs();
    }

    void freeSaved() {
        for (SavedParents& saved : saved_) {
            freeList(&saved.items);
        }
        saved_.clear();
    }

    // Keeps only the saved lists of children that now hold a repeated parent.
    void pruneParentLists() {
        std::vector<SavedParents> kept;
        for (SavedParents& saved : saved_) {
            if (hasRepeatedParent(saved.obj->parents)) {
                kept.push_back(saved);
            } else {
                freeList(&saved.items);
            }
        }
        saved_ = kept;
    }

    // The target made for the merge goes first, so undo takes it out last;
    // the chain from before the merge (`chain`, when it fits in a sub-record)
    // follows, so undo puts the children that followed the target back in
    // their places once the rest is undone.
    std::vector<std::byte> buildPayload(GObj* target, std::uint32_t targetRecordType,
                                        const std::vector<GObj*>& chain) const {
        // The size is added up under the same conditions as the writing below. A part added to one
        // half must be added to the other, or the writes run past the buffer or leave bytes
        // unused.
        std::size_t bytes = sizeof(std::uint32_t) + entries_.size() * kReplacementEntryBytes;
        if (targetRecordType != 0) {
            bytes += objectListSubrecordSize(1);
        }
        const bool keepsChain = !chain.empty() && chain.size() <= kLongestChainSubrecord;
        if (keepsChain) {
            bytes += objectListSubrecordSize(static_cast<int>(chain.size()));
        }
        if (!saved_.empty()) {
            bytes += sizeof(std::uint32_t) + saved_.size() * kParentListPairBytes;
        }
        if (!flips_.empty()) {
            bytes += objectListSubrecordSize(static_cast<int>(flips_.size()));
        }
        std::vector<std::byte> payload(bytes);
        std::byte* start = payload.data();
        if (targetRecordType != 0) {
            start = writeObjectListSubrecord(start, targetRecordType, &target, 1);
        }
        if (keepsChain) {
            start = writeObjectListSubrecord(start, undo_type::ChainOrder, chain.data(),
                                             static_cast<int>(chain.size()));
        }
        // The replacements are written in the order they were applied, and this part is present
        // even when all the optional ones are missing.
        SubrecordWriter writer(start);
        writer.put(undoSubrecordWord(
            undo_type::Replacements,
            static_cast<std::uint32_t>(entries_.size() * kReplacementEntryBytes)));
        for (const ReplacementEntry& entry : entries_) {
            writer.put(entry.old).put(entry.replacement).put(entry.hidden);
        }
        if (!saved_.empty()) {
            writer.put(undoSubrecordWord(
                undo_type::ParentLists,
                static_cast<std::uint32_t>(saved_.size() * kParentListPairBytes)));
            // Only the list reference goes into the payload, not the items. The lists must
            // therefore outlive this object.
            for (const SavedParents& saved : saved_) {
                writer.put(saved.obj).put(saved.items);
            }
        }
        if (!flips_.empty()) {
            writeObjectListSubrecord(writer.position(), undo_type::OrientationFlips,
                                     flips_.data(), static_cast<int>(flips_.size()));
        }
        return payload;
    }

    const std::vector<ReplacementEntry>& entries() const { return entries_; }

  private:
    // Saves a child's parents once, however many entries reach it, so the copy kept is the list
    // from before the first of them. False means that the list could not be copied.
    bool saveParents(GObj* child) {
        if (!savedSet_.insert(child).second) {
            return true;
        }
        ListRef copy = 0;
        if (child->parents && !listCopy(child->parents, &copy)) {
            return false;
        }
        saved_.push_back({child, copy});
        return true;
    }

    // What becomes of each child of the entry's old object.
    bool replaceInChildren(const ReplacementEntry& entry) {
        // A snapshot of the children, so that the loop does not depend on the list staying
        // unchanged while entries and flips are collected.
        std::vector<GObj*> children;
        for (GObj* child : listPointers<GObj>(entry.old->children)) {
            children.push_back(child);
        }
        for (GObj* child : children) {
            if (!entry.replacement) {
                // Removal spreads downwards: the children are entered here, and their own children
                // follow when run reaches those entries.
                addReplacement(child, nullptr);
                continue;
            }
            if (!saveParents(child)) {
                return false;
            }
            // The fate of a child with an entry is already settled, but its parents were still
            // saved above for undo.
            if (index_.count(child)) {
                continue;
            }
            ListRef parents = 0;
            if (!listCopy(child->parents, &parents)) {
                return false;
            }
            int count = 0;
            ListItem* items = listItems(parents, &count);
            for (int i = 0; i < count; ++i) {
                // Each occurrence of the old object is replaced, so a child that names it twice
                // gets the replacement in both places.
                if (items[i] == listItemOf(entry.old)) {
                    items[i] = listItemOf(entry.replacement);
                }
            }
            const Constraint* record = constraintRecord(child->constraint);
            GObj* found = nullptr;
            int reversed = 0;
            if (record && record->duplicateSearch != kDuplicateNever) {
                found = findExistingGObj(parents, record->duplicateSearch,
                                         child->constructionData, child->constraint, nullptr,
                                         child->hidden, &reversed);
            }
            // With segments A P and A T, merging P into T turns the first into a second A T. The
            // search finds the existing one, and the new entry later passes the children of the
            // first segment to it. A search that finds the child itself is no duplicate.
            if (found && found != child) {
                if (reversed) {
                    collectOrientationFlips(child, flips_);
                }
                addReplacement(child, found);
            } else if (!parentsSatisfyRule(child->constraint,
                                           reinterpret_cast<GObj* const*>(listItems(parents, nullptr)),
                                           count) ||
                       kindParentChange(child, entry.old, entry.replacement) != 0) {
                // A child that cannot take the replacement goes, as one whose
                // construction it breaks does.
                if (isThroughTwoPoints(child)) {
                    // For a segment P T that cannot live on as (T, T), its midpoint is entered as
                    // replaced by T before the segment's own removal is run. The first entry for
                    // an object wins, so the null that the removal would give the midpoint is
                    // ignored.
                    for (GObj* below : listPointers<GObj>(child->children)) {
                        if (below->constraint == constraint::Midpoint ||
                            below->constraint == constraint::PointOnPath) {
                            addReplacement(below, entry.replacement);
                        }
                    }
                }
                addReplacement(child, nullptr);
            }
            freeList(&parents);
        }
        return true;
    }

    std::vector<ReplacementEntry> entries_;
    // Maps an old object to its place in entries_. Places stay valid because entries are only
    // appended.
    std::unordered_map<GObj*, std::size_t> index_;
    std::vector<SavedParents> saved_;
    std::unordered_set<GObj*> savedSet_;
    std::vector<GObj*> flips_;
    // Number of entries, counted from the front, that have been carried out.
    std::size_t applied_ = 0;
};
}  // namespace

int mergePoints(GObj* point, GObj* target, const double* savedX, const double* savedY,
                std::uint32_t targetRecordType) {
    PointMerge merge;
    try {
        renumberGObjs();
        // Taken before the first change, as undo needs the order the chain had then.
        const std::vector<GObj*> chain = chainOrder();
        merge.addReplacement(point, target);
        bool done = merge.run();
        // Removing loci runs further entries, so the sketch is looked through again until no
        // unworkable locus is left.
        while (done && merge.markLociToRemove()) {
            done = merge.run();
        }
        if (!done) {
            merge.undoApplied();
            return 100;
        }
        // Written only when both coordinates are given and the object is a plain point.
        if (savedX && savedY && point->kind == kind::Point) {
            pointData(point).location = DPoint{*savedX, *savedY};
        }
        merge.pruneParentLists();
        std::vector<std::byte> payload = merge.buildPayload(target, targetRecordType, chain);
        RecordReservation reservation;
        // The record is reserved before the dependents are recomputed and the selection is
        // changed, so a refusal has only the replacements to take back.
        if (!reserveUndoRecord({3, kMergeUndoName}, payload.data(), payload.size(),
                               reservation)) {
            merge.undoApplied();
            return 100;
        }
        renumberGObjs();
        std::vector<GObj*> replacements;
        // Holds a null for each removal, and the same object several times when several entries
        // lead to it. The selection loop below therefore tests for null and for objects already
        // selected.
        for (const ReplacementEntry& entry : merge.entries()) {
            replacements.push_back(entry.replacement);
        }
        recomputeObjectsAndDependents(replacements);
        renumberGObjs();
        deselectAll();
        for (GObj* obj : replacements) {
            if (obj && isInSketchChain(*obj) && obj->hidden == kShown && !isSelectedGObj(*obj)) {
                selectGObj(obj);
            }
        }
        finishUndoRecord(reservation, payload.data());
        return 0;
    } catch (const std::bad_alloc&) {
        merge.undoApplied();
        return 100;
    }
}

}  // namespace trellion
