/*
 * Keeps a sketch's named point mappings in a singly linked list whose order gives the menu
 * positions, and decides whether two objects can define such a mapping. A pair is first put
 * through the test, which may swap it and samples the image's movement, and is then added with a
 * listener on each object. When either object closes or is destroyed, its listener removes the
 * mapping, which also withdraws the listener on the other object. Nodes come from the reserve
 * allocator, so they are constructed and destroyed by hand and must be freed through the removal
 * function.
 */
#include "commands/transform/custom_transforms.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "commands/rows/command_entries.h"
#include "core/listeners.h"
#include "core/memory/memory_reserve.h"
#include "core/text/string_groups.h"
#include "compute/sampling/sample_runs/locus_sampling.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "core/alerts/alerts.h"
#include "model/constraints/genus.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// String group 3: the name pattern "^B ^A" and the two kinds of name.
constexpr int kNameGroup = 3;
constexpr int kNumberedName = 64;
constexpr int kTransformWord = 65;
constexpr int kColorTransformWord = 66;
// "Ctrl+" of string group 29.
constexpr int kShortcutGroup = 29;
constexpr int kCtrlText = 0;
// Samples per side of the visible area, and how far an image must move.
constexpr int kSampleSteps = 20;
// Compared with the x and y differences separately, in the units of point locations.
constexpr double kMovedEnough = 0.1;
constexpr int kCustomTransformGroup = 16;

void objectGone(void* argument, void* context, std::int32_t code);

// The transformation is registered as the context, which is how objectGone finds what to remove.
// The returned entry must be kept, since it is the handle for stopping.
ListenerEntry* listenOn(GObj* obj, CustomTransform* transform) {
    return addListener(&gobjSide(obj).listeners, transform, objectGone);
}

// Marked, then purged at once so that defining and removing again and again
// leaves no entries behind (a purge during a notification waits for it).
void stopListening(ListenerEntry* entry, GObj* obj) {
    // Null when registration failed, which happens on the undo path of addCustomTransform.
    if (entry == nullptr) return;
    entry->removed = 1;
    if (obj->side != nullptr) purgeListeners(&obj->side->listeners);
}

// Either defining object is going: so is the transformation.
void objectGone(void*, void* context, std::int32_t code) {
    constexpr std::int32_t kClosing = 0;
    constexpr std::int32_t kDestroyed = 1;
    if (code != kClosing && code != kDestroyed) return;
    auto* transform = static_cast<CustomTransform*>(context);
    // Read before the removal, which frees the transformation.
    const bool front = transform->sketch == frontSketch();
    removeCustomTransform(transform);
    // The Transform menu's items follow.
    if (front) invalidateCommandGroup(kCustomTransformGroup);
}

// Walks the links rather than the nodes, so the head needs no special case. A transformation that
// is not in the list leaves the list as it was.
void unlink(CustomTransform* transform) {
    CustomTransform** link = &transform->sketch->customTransforms;
    while (*link != nullptr && *link != transform) link = &(*link)->next;
    if (*link == transform) *link = transform->next;
    transform->next = nullptr;
}

// Replaces ^A and ^B; any other caret is copied as it stands, and inserted text is not scanned
// again. "^B ^A" with a = "2" and b = "Transform" gives "Transform 2".
std::u16string expand(std::u16string_view pattern, std::u16string_view a, std::u16string_view b) {
    std::u16string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'^' && i + 1 < pattern.size() && (pattern[i + 1] == u'A' || pattern[i + 1] == u'B')) {
            out += pattern[i + 1] == u'A' ? a : b;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Objects on the way from the pre-image to the image, in construction order.
std::vector<GObj*> chainBetween(const Sketch& sketch, GObj* preImage, GObj* image) {
    std::vector<GObj*> chain{preImage};
    for (GObj* obj = preImage->next; obj != nullptr && obj != kUnlinked; obj = obj->next) {
        if (obj == image) break;
        // Both conditions are needed: the first leaves out objects that do not move with the
        // pre-image, the second leaves out side branches the image does not use.
        if (dependsOn(obj, preImage) && dependsOn(image, obj)) chain.push_back(obj);
    }
    chain.push_back(image);
    (void)sketch;
    return chain;
}

// Moves the pre-image about the visible area: true when the image moves
// with it; `imageSeen` tells whether the image existed anywhere.
bool imageFollows(const Sketch& sketch, std::vector<GObj*>& chain, bool* imageSeen) {
    GObj* preImage = chain.front();
    GObj* image = chain.back();
    PointData& point = pointData(preImage);
    // The sampling below moves the real object, so its place and defined state are kept for
    // restoring.
    const DPoint saved = point.location;
    const std::int32_t savedDefined = preImage->defined;
    const double left = sketch.window.left;
    const double top = sketch.window.top;
    const double width = sketch.window.right - sketch.window.left;
    const double height = sketch.window.bottom - sketch.window.top;
    const auto recompute = [&](double x, double y) {
        setPointLocation(nullptr, preImage, true, x, y);
        recomputeSampleChain(chain.data(), static_cast<std::int32_t>(chain.size()), image, 1);
    };
    bool first = true;
    bool good = false;
    DPoint noted{};
    *imageSeen = false;
    // Both ends are included, giving at most 21 by 21 positions; the scan ends at the first
    // sufficient movement.
    for (int i = 0; i <= kSampleSteps && !good; ++i) {
        const double x = left + width * i / kSampleSteps;
        for (int j = 0; j <= kSampleSteps && !good; ++j) {
            const double y = top + height * j / kSampleSteps;
            recompute(x, y);
            if (image->defined == 0) continue;
            *imageSeen = true;
            // The first place where the image exists becomes the reference, and a nudge of 0.5
            // gives a second place to compare at once. A translation passes here, moving 0.5. An
            // image moving a tenth as far shifts only 0.05 and passes at a later grid position
            // instead.
            if (first) {
                first = false;
                noted = pointData(image).location;
                recompute(x + 0.5, y + 0.5);
                if (image->defined == 0) continue;
            }
            const DPoint at = pointData(image).location;
            good = std::fabs(at.x - noted.x) > kMovedEnough || std::fabs(at.y - noted.y) > kMovedEnough;
        }
    }
    // The location goes back first, then the exact defined value, and only then is the chain
    // recomputed, so that the image is rebuilt from the restored pre-image.
    setPointLocation(nullptr, preImage, savedDefined != 0, saved.x, saved.y);
    preImage->defined = savedDefined;
    recomputeSampleChain(chain.data(), static_cast<std::int32_t>(chain.size()), image, 1);
    return good;
}

}  // namespace

int customTransformCount(const Sketch* sketch) {
    int count = 0;
    for (const CustomTransform* t = sketch != nullptr ? sketch->customTransforms : nullptr; t != nullptr; t = t->next) {
        ++count;
    }
    return count;
}

// Null for a null sketch, a negative index or one past the end.
CustomTransform* customTransformAt(const Sketch* sketch, int index) {
    CustomTransform* t = sketch != nullptr ? sketch->customTransforms : nullptr;
    for (; t != nullptr && index > 0; --index) t = t->next;
    return index == 0 ? t : nullptr;
}

CustomTransform* addCustomTransform(Sketch* sketch, std::u16string name, GObj* preImage, GObj* image) {
    if (customTransformCount(sketch) >= kCustomTransformLimit) return nullptr;
    void* block = allocWithReserve(sizeof(CustomTransform), 0);
    if (block == nullptr) return nullptr;
    auto* transform = new (block) CustomTransform;
    transform->sketch = sketch;
    if (name.size() > kCustomTransformNameLimit) name.resize(kCustomTransformNameLimit);
    transform->name = std::move(name);
    transform->preImage = preImage;
    transform->image = image;
    transform->preImageListener = listenOn(preImage, transform);
    transform->imageListener = listenOn(image, transform);
    // One missing listener would let the transformation outlive an object, so both are undone. The
    // node is not linked yet and needs no unlinking.
    if (transform->preImageListener == nullptr || transform->imageListener == nullptr) {
        stopListening(transform->preImageListener, preImage);
        stopListening(transform->imageListener, image);
        transform->~CustomTransform();
        freeWithReserve(block);
        return nullptr;
    }
    // Appending keeps the menu positions of the existing transformations.
    CustomTransform** link = &sketch->customTransforms;
    while (*link != nullptr) link = &(*link)->next;
    *link = transform;
    return transform;
}

// Both listeners must be stopped before the block is freed, or a later notification would reach a
// dead context.
void removeCustomTransform(CustomTransform* transform) {
    unlink(transform);
    stopListening(transform->preImageListener, transform->preImage);
    stopListening(transform->imageListener, transform->image);
    transform->~CustomTransform();
    freeWithReserve(transform);
}

void relinkCustomTransforms(Sketch* sketch, const std::vector<CustomTransform*>& order) {
    // Collected first, because removing a node during the walk would free the link the walk
    // follows next.
    std::vector<CustomTransform*> gone;
    for (CustomTransform* t = sketch->customTransforms; t != nullptr; t = t->next) {
        if (std::find(order.begin(), order.end(), t) == order.end()) gone.push_back(t);
    }
    for (CustomTransform* t : gone) removeCustomTransform(t);
    // Overwrites the links in turn, so the order must hold transformations of this sketch, each
    // once. An empty order leaves an empty list.
    CustomTransform** link = &sketch->customTransforms;
    for (CustomTransform* t : order) {
        *link = t;
        link = &t->next;
    }
    *link = nullptr;
}

bool customTransformNameTaken(const Sketch* sketch, std::u16string_view name) {
    for (const CustomTransform* t = sketch->customTransforms; t != nullptr; t = t->next) {
        if (t->name == name) return true;
    }
    return false;
}

std::u16string firstFreeTransformName(const Sketch* sketch, bool colour) {
    const std::u16string_view word = groupStringView(kNameGroup, colour ? kColorTransformWord : kTransformWord);
    const std::u16string_view pattern = groupStringView(kNameGroup, kNumberedName);
    // Gaps are reused: with 1 and 3 taken, the result is number 2.
    for (int n = 1;; ++n) {
        const std::u16string digits = [n] {
            std::u16string text;
            for (const char c : std::to_string(n)) text += static_cast<char16_t>(c);
            return text;
        }();
        std::u16string name = expand(pattern, digits, word);
        if (!customTransformNameTaken(sketch, name)) return name;
    }
}

std::u16string customTransformItemText(int index, std::u16string_view name) {
    std::u16string text(name.substr(0, kCustomTransformNameLimit));
    // The index counts from 0, so index 2 shows the digit 3, and index 9 onwards has no shortcut.
    if (index < 9) {
        text += u'\t';
        text += groupStringView(kShortcutGroup, kCtrlText);
        text += static_cast<char16_t>(u'1' + index);
    }
    return text;
}

bool testCustomTransformPair(GObj** preImage, GObj** image, int mode, bool allowSwap,
                             std::vector<GObj*>* chain, bool* swapped) {
    if (swapped != nullptr) *swapped = false;
    // Works on copies, so the caller's pointers change only on success. The swapped flag can be
    // set before a later check fails, so it has meaning only when the result is true.
    GObj* pre = *preImage;
    GObj* img = *image;
    if (pre == nullptr || img == nullptr || pre->kind != img->kind) return false;
    if (!isInSketchChain(*pre) || !isInSketchChain(*img)) {
        if (mode == kApplyMode) alertError(429, 0);
        return false;
    }
    if (!dependsOn(img, pre)) {
        if (!allowSwap || !dependsOn(pre, img)) {
            if (mode == kApplyMode) alertError(428, 0);
            return false;
        }
        std::swap(pre, img);
        if (swapped != nullptr) *swapped = true;
    }
    if (!genusIsA(pre->genus, genus::Point)) return false;
    std::vector<GObj*> objects = chainBetween(*currentSketch(), pre, img);
    if (mode != kLoadMode) {
        bool seen = false;
        if (!imageFollows(*currentSketch(), objects, &seen)) {
            // 432 and 433 stand for an image that appeared but did not move enough, 430 and 431
            // for one that was never defined; the first of each pair is for defining. An answer of
            // 1 accepts the pair all the same.
            const int code = seen ? (mode == kDefineMode ? 432 : 433) : (mode == kDefineMode ? 430 : 431);
            if (confirmError(1, code, 0) != 1) return false;
        }
    }
    *preImage = pre;
    *image = img;
    if (chain != nullptr) *chain = std::move(objects);
    return true;
}

}  // namespace trellion
