/*
 * Builds a second parent list for a sampler in which the chain entries are shallow copies linked
 * to one another. The clone first checks that the whole chain can be copied, then makes the
 * copies, points their parents at each other with the help of visit stamps and stores them at the
 * originals' positions. It borrows the originals' stamps meanwhile, so no other walk using stamps
 * may overlap it. The list goes back through freeSampleChainCopy with the same sampler, whose
 * constraint decides where the copies begin.
 */
#include "compute/sampling/sample_runs/sample_chain_copies.h"

#include <vector>

#include "model/constraints/constraint.h"
#include "model/creation/create_gobj.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// Where a sampler's chain begins in its parent list; -1 for no sampler.
int chainStart(const GObj* sampler) {
    // Entries before the returned index stay the sketch's own objects in a clone, except entry 0,
    // which ends up naming a copy.
    switch (sampler->constraint) {
        case constraint::GeomLocus:
        case constraint::CustomTransformedPicture_C:
        case constraint::CustomTransformedPoint:
        case constraint::CustomTransformedPath:
            return 2;
        case constraint::ParametricLocus:
            return 1;
        default:
            return -1;
    }
}

bool copyable(const GObj* obj) {
    const Constraint* record = constraintRecord(obj->constraint);
    return kindClass(obj->kind).shallowCopy != nullptr && record != nullptr &&
           (record->flags & kShallowCopyable) != 0;
}

void destroyCopy(GObj* copy) {
    destroyGObj(copy, false, true);
}

}  // namespace

bool canCloneSampleChain(const GObj* sampler, std::int32_t* count) {
    int n = 0;
    listCount(sampler->parents, &n);
    // Stored before any test, so the caller has the count even when the answer is false.
    if (count != nullptr) {
        *count = n;
    }
    const int first = chainStart(sampler);
    if (first < 0 || n <= first) {
        return false;
    }
    for (int i = first; i < n; ++i) {
        if (!copyable(listPointer<GObj>(sampler->parents, i))) {
            return false;
        }
    }
    return true;
}

ListRef cloneSampleChain(const GObj* sampler) {
    std::int32_t n = 0;
    if (!canCloneSampleChain(sampler, &n)) {
        return 0;
    }
    const int first = chainStart(sampler);
    ListRef copied = 0;
    if (!listCopy(sampler->parents, &copied)) {
        return 0;
    }
    std::vector<GObj*> originals(static_cast<std::size_t>(n));
    std::vector<GObj*> copies(static_cast<std::size_t>(n), nullptr);
    for (int i = 0; i < n; ++i) {
        originals[static_cast<std::size_t>(i)] = listPointer<GObj>(sampler->parents, i);
    }
    for (int i = first; i < n; ++i) {
        GObj* original = originals[static_cast<std::size_t>(i)];
        GObj* copy = kindClass(original->kind).shallowCopy(original);
        if (copy == nullptr) {
            // Only slots first to i - 1 hold copies here, and their parents still name the
            // originals.
            for (int j = i; j-- > first;) {
                destroyCopy(copies[static_cast<std::size_t>(j)]);
            }
            freeList(&copied);
            return 0;
        }
        copies[static_cast<std::size_t>(i)] = copy;
    }
    // Stamps name each original's place in the chain while the copies'
    // parents are remapped; the originals get their own stamps back.
    Sketch* sketch = currentSketch();
    const std::int32_t base = sketch != nullptr ? sketch->visitStamp + 1 : 1;
    if (sketch != nullptr) {
        // With a stamp of 10 and four entries, base is 11, the chain uses at most 14 and the
        // sketch moves on to 15.
        sketch->visitStamp += n + 1;
    }
    std::vector<std::int32_t> savedStamps(static_cast<std::size_t>(n));
    // Saving runs backwards and restoring forwards, so that an object listed twice gets its own
    // stamp back: listed at 3 and 5, slot 5 saves the true stamp and slot 3 saves base + 5, and
    // the restore writes slot 5 last.
    for (int i = n; i-- > first;) {
        GObj* original = originals[static_cast<std::size_t>(i)];
        savedStamps[static_cast<std::size_t>(i)] = original->visitStamp;
        original->visitStamp = base + i;
    }
    for (int i = first; i < n; ++i) {
        GObj* copy = copies[static_cast<std::size_t>(i)];
        int count = 0;
        ListItem* items = listItems(copy->parents, &count);
        for (int j = 0; j < count; ++j) {
            auto* parent = reinterpret_cast<GObj*>(items[j]);
            const std::int32_t index = parent->visitStamp - base;
            // A parent outside the chain may carry a stamp that happens to fall in the range, so
            // the pointer is compared too; such a parent stays as it is.
            if (index >= first && index < n && originals[static_cast<std::size_t>(index)] == parent) {
                items[j] = listItemOf(copies[static_cast<std::size_t>(index)]);
            }
        }
        listItems(copied, nullptr)[i] = listItemOf(copy);
    }
    for (int i = first; i < n; ++i) {
        originals[static_cast<std::size_t>(i)]->visitStamp = savedStamps[static_cast<std::size_t>(i)];
    }
    // Entry 0 and the last entry now name one copy. freeSampleChainCopy starts at the chain's
    // first index, so it destroys that copy once.
    listItems(copied, nullptr)[0] = listItemOf(copies[static_cast<std::size_t>(n - 1)]);
    return copied;
}

void freeSampleChainCopy(ListRef* copied, const GObj* sampler) {
    const int first = chainStart(sampler);
    int n = 0;
    listCount(*copied, &n);
    // Later copies name earlier ones as parents: they go first.
    for (int i = n; i-- > (first < 0 ? n : first);) {
        destroyCopy(listPointer<GObj>(*copied, i));
    }
    freeList(copied);
}

}  // namespace trellion
