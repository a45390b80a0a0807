/*
 * Turns objects into the words and formatted trees that name them: kind nouns cut from string
 * resources, labels set in a name template, and lists of such names. loadKindNouns stores the
 * separator and the form spans in the shared MathTextState, and objectKindNoun cuts nouns from the
 * same strings through a small cache kept there. buildObjectNameMfs joins noun and name, the list
 * item functions wrap it and may add live regions, and objectListMfs picks the related objects and
 * runs them through buildListMfs. A finished tree belongs to the caller, or to the parent when one
 * is given.
 */
#include "mathtext/object_text/object_names.h"

#include <algorithm>
#include <vector>

#include "core/memory/list_arena.h"
#include "core/styles/display_metrics.h"
#include "core/text/string_groups.h"
#include "mathtext/labels/auto_labels.h"
#include "mathtext/labels/label_reading.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/object_text/live_regions.h"
#include "mathtext/object_text/object_templates.h"
#include "mathtext/object_text/object_text_services.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/effective_genus.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"

namespace trellion {

namespace {

// Item numbers in kToolMenuAndTemplateGroup, apart from kArrowSymbol, the symbol set between the
// two names of a pair. They have to match the order of the strings in that group.
constexpr int kSeparatorItem = 49;
constexpr int kPhraseItem = 50;
constexpr int kCommaItem = 20;
constexpr int kAndItem = 29;
constexpr int kEllipsisItem = 31;
constexpr int kArrowSymbol = 0xAE;
constexpr std::size_t kPhraseUnits = 255;
constexpr int kDerivedLabelLevel = 2;
constexpr int kSequenceLabelLevel = 6;

bool validNounClass(std::int32_t nounClass) {
    return nounClass >= 1 && nounClass <= kNounClassCount;
}

std::u16string_view nounString(std::int32_t nounClass, bool plural) {
    // Each class owns two neighbouring strings, singular then plural: class 3 reads items 4 and 5.
    // The class has to be at least 1, which objectKindNoun checks before it comes here.
    return groupStringView(kGenusNounGroup, 2 * nounClass - 2 + (plural ? 1 : 0));
}

std::vector<const GObj*> parentsOf(const GObj* obj) {
    std::vector<const GObj*> parents;
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        parents.push_back(parent);
    }
    return parents;
}

std::vector<const GObj*> childrenOf(const GObj* obj) {
    std::vector<const GObj*> children;
    for (GObj* child : listPointers<GObj>(obj->children)) {
        children.push_back(child);
    }
    return children;
}

// Takes over `name`, which comes back with its region or is freed when the region cannot be added.
// A null name passes through, so callers can hand over a builder's result unchecked.
MfsNode* withRegion(MfsNode* name, LiveRegion** regions, const GObj* obj) {
    if (name == nullptr || regions == nullptr) {
        return name;
    }
    if (addLiveRegion(regions, &name, false, kRegionOtherObject, obj) == nullptr) {
        freeMfsTree(name);
        return nullptr;
    }
    return name;
}

// What the items of an object list read.
struct ObjectListData {
    std::vector<const GObj*> objects;
    NameItem item;
    LiveRegion** regions;
    int form;
    // Pairs: the second of pair i is objects[i + pairOffset].
    int pairOffset = 0;
    // The first of pair i is objects[i * pairStride] and the second lies pairOffset further on.
    // Stride 2 with offset 1 makes pair 1 from objects 2 and 3; stride 1 with offset n makes it
    // from objects 1 and n + 1.
    int pairStride = 1;
    // Map groups: each item is a list of `groupSize` images.
    int groupSize = 0;
};

MfsNode* namedItem(int i, void* data) {
    auto* list = static_cast<ObjectListData*>(data);
    return list->item(list->objects[static_cast<std::size_t>(i)], list->regions, list->form);
}

MfsNode* pairItem(int i, void* data) {
    auto* list = static_cast<ObjectListData*>(data);
    const std::size_t first = static_cast<std::size_t>(i * list->pairStride);
    const std::size_t second = first + static_cast<std::size_t>(list->pairOffset);
    if (second >= list->objects.size()) {
        return nullptr;
    }
    MfsNode* a = list->item(list->objects[first], list->regions, list->form);
    // The second name is built only when the first exists, and the row only when both do, so the
    // one test of `row` covers all three failures.
    MfsNode* b =
        a != nullptr ? list->item(list->objects[second], list->regions, list->form) : nullptr;
    MfsNode* row = b != nullptr ? newMfsNode(kMfsRow, nullptr, 0) : nullptr;
    if (row == nullptr) {
        freeMfsTree(a);
        freeMfsTree(b);
        return nullptr;
    }
    adoptMfsChild(row, a);
    if (newMfsText(row, u" ", 1) == nullptr || newMfsSymbol(row, kArrowSymbol) == nullptr ||
        newMfsText(row, u" ", 1) == nullptr) {
        // `a` already belongs to the row and goes with it; `b` is still loose and needs its own
        // free.
        freeMfsTree(b);
        freeMfsTree(row);
        return nullptr;
    }
    adoptMfsChild(row, b);
    return row;
}

MfsNode* groupItem(int group, void* data) {
    auto* list = static_cast<ObjectListData*>(data);
    // The images get a list of their own so that namedItem can count from 0 within the group: with
    // groupSize 3, group 2 starts at object 6.
    ObjectListData images{{}, list->item, list->regions, list->form};
    const std::size_t start = static_cast<std::size_t>(list->groupSize * group);
    for (int k = 0;
         k < list->groupSize && start + static_cast<std::size_t>(k) < list->objects.size(); ++k) {
        images.objects.push_back(list->objects[start + static_cast<std::size_t>(k)]);
    }
    constexpr int kGroupLimit = 4;
    MfsNode* row = buildListMfs(namedItem, static_cast<int>(images.objects.size()), kGroupLimit,
                                false, &images);
    // A lone image stands bare; two or more are set in braces.
    if (row == nullptr || images.objects.size() <= 1) {
        return row;
    }
    MfsNode* braces = newMfsNode(kMfsBraces, nullptr, 0);
    if (braces == nullptr) {
        freeMfsTree(row);
        return nullptr;
    }
    adoptMfsChild(braces, row);
    return braces;
}

}  // namespace

// Walks from separator to separator, counting forms. In "Point|a point|point" with the separator
// '|', form 1 starts at 6 and is 7 units long. A trailing form needs no separator after it, since
// the end of the text closes it.
bool nounFormSpan(int form, std::u16string_view text, std::size_t* start, std::size_t* length) {
    const char16_t separator = mathTextState().nounSeparator;
    std::size_t from = 0;
    int at = 0;
    for (;;) {
        const std::size_t end = std::min(text.find(separator, from), text.size());
        if (at == form) {
            *start = from;
            *length = end - from;
            return true;
        }
        if (end >= text.size()) {
            break;
        }
        from = end + 1;
        ++at;
    }
    // Too few forms, or a negative form number, ends here with the span of form 0, so a caller
    // that ignores the result still has usable text.
    const std::size_t first = std::min(text.find(separator), text.size());
    *start = 0;
    *length = first;
    return false;
}

bool loadKindNouns() {
    MathTextState& state = mathTextState();
    const std::u16string_view separator =
        groupStringView(kToolMenuAndTemplateGroup, kSeparatorItem);
    // The separator has to be in place before the loop below, because nounFormSpan reads it from
    // the state.
    state.nounSeparator = separator.empty() ? u'|' : separator[0];
    for (std::int32_t g = 1; g <= kNounClassCount; ++g) {
        for (int plural = 0; plural < 2; ++plural) {
            const std::u16string_view text = nounString(g, plural != 0);
            for (int form = 0; form < kNounFormsKept; ++form) {
                std::size_t start = 0;
                std::size_t length = 0;
                nounFormSpan(form, text, &start, &length);
                state.nounSpans[static_cast<std::size_t>(g - 1)][static_cast<std::size_t>(plural)]
                               [static_cast<std::size_t>(form)] = {
                    static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(length)};
            }
        }
    }
    // Cached nouns are copies of string text, so they are dropped whenever the spans are read
    // anew.
    state.nounCache = {};
    state.nextNounCacheEntry = 0;
    state.nounsLoaded = true;
    return true;
}

// `out` needs room for kNounUnits units. It is terminated at once, so a bad class or a negative
// form leaves an empty string.
std::size_t objectKindNoun(char16_t* out, std::int32_t nounClass, bool plural, int form) {
    out[0] = 0;
    if (!validNounClass(nounClass) || form < 0) {
        return 0;
    }
    MathTextState& state = mathTextState();
    for (const NounCacheEntry& entry : state.nounCache) {
        if (entry.nounClass == nounClass && entry.plural == (plural ? 1 : 0) &&
            entry.form == form && entry.length < kNounUnits) {
            std::copy_n(entry.text, entry.length + 1, out);
            return static_cast<std::size_t>(entry.length);
        }
    }
    const std::u16string_view text = nounString(nounClass, plural);
    std::size_t start = 0;
    std::size_t length = 0;
    // Only the first kNounFormsKept forms have stored spans. A higher form, or a call before
    // loadKindNouns, searches the text again.
    if (form < kNounFormsKept && state.nounsLoaded) {
        const NounSpan span = state.nounSpans[static_cast<std::size_t>(nounClass - 1)]
                                             [plural ? 1 : 0][static_cast<std::size_t>(form)];
        start = span.start;
        length = span.length;
    } else {
        nounFormSpan(form, text, &start, &length);
    }
    // The stored span is held against the text as it reads now, and the length also leaves one
    // unit for the terminator in the cache entry.
    start = std::min(start, text.size());
    length = std::min({length, text.size() - start, std::size_t{kNounUnits - 1}});
    // The entries are overwritten in turn, oldest first, whether or not they were used since.
    NounCacheEntry& entry = state.nounCache[static_cast<std::size_t>(state.nextNounCacheEntry)];
    state.nextNounCacheEntry = (state.nextNounCacheEntry + 1) % kNounCacheEntries;
    entry.nounClass = nounClass;
    entry.plural = plural ? 1 : 0;
    entry.form = form;
    entry.length = static_cast<std::int32_t>(length);
    std::copy_n(text.data() + start, length, entry.text);
    entry.text[length] = 0;
    std::copy_n(entry.text, length + 1, out);
    return length;
}

std::u16string kindNounText(std::int32_t nounClass, bool plural, int form) {
    char16_t buffer[kNounUnits];
    const std::size_t length = objectKindNoun(buffer, nounClass, plural, form);
    return std::u16string(buffer, length);
}

std::u16string thisObjectPhrase(int n) {
    const std::u16string_view text = groupStringView(kToolMenuAndTemplateGroup, kPhraseItem);
    std::size_t start = 0;
    std::size_t length = 0;
    // The result can be ignored: when form n is missing, the span already covers form 0.
    nounFormSpan(n, text, &start, &length);
    return std::u16string(text.substr(start, std::min(length, kPhraseUnits)));
}

std::u16string kindAndLabelText(const GObj* obj, int form) {
    std::u16string text = kindNounText(effectiveGenus(obj), false, form);
    text.push_back(u' ');
    text += objectLabelText(obj);
    return text;
}

// The answer does not depend on the capacity, so a caller can detect a cut or measure first with
// capacity 0, when the buffer is not touched. "Point A" with termination answers 8; with capacity
// 5 it writes "Poin" and a terminator and still answers 8.
std::size_t composeKindAndLabel(const GObj* obj, int, int form, char16_t* buffer,
                                std::size_t capacity, bool terminate) {
    const std::u16string text = kindAndLabelText(obj, form);
    if (capacity > 0) {
        const std::size_t room = terminate ? capacity - 1 : capacity;
        const std::size_t count = std::min(room, text.size());
        std::copy_n(text.data(), count, buffer);
        if (terminate) {
            buffer[count] = 0;
        }
    }
    return text.size() + (terminate ? 1 : 0);
}

MfsNode* objectNameMfs(const GObj* obj) {
    return objectLabelMfs(obj, kDerivedLabelLevel);
}

MfsNode* valueObjectNameMfs(const GObj* obj, MfsNode* parent) {
    const ObjectTextServices& services = objectTextServices();
    // Without a mode service the value counts as mode 3, which takes the measurement name when
    // that service exists. Mode 1, or no measurement service, falls back to the label.
    const std::int32_t mode = services.valueNameMode != nullptr ? services.valueNameMode(obj) : 3;
    MfsNode* name = nullptr;
    if (mode == 1 || services.measurementNameMfs == nullptr) {
        name = objectLabelMfs(obj, kSequenceLabelLevel);
    } else {
        MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
        if (row == nullptr || services.measurementNameMfs(obj, row) > kMfsParseTolerated) {
            freeMfsTree(row);
            return nullptr;
        }
        name = row;
    }
    if (name != nullptr && parent != nullptr) {
        adoptMfsChild(parent, name);
    }
    return name;
}

void nameTogether(const std::vector<const GObj*>& objects) {
    std::vector<GObj*> figure;
    for (const GObj* obj : objects) {
        // Null entries are dropped here, so callers may pass a parent list with gaps.
        if (obj != nullptr && !genusIsA(obj->genus, genus::UniMeasure)) {
            figure.push_back(const_cast<GObj*>(obj));
        }
    }
    nameInConstructionOrder(figure, label_origin::Derived, true, false);
}

MfsNode* buildObjectNameMfs(const GObj* obj, MfsNode* parent, int nounForm, bool nested) {
    const ObjectTextServices& services = objectTextServices();
    // Only mode 0 values take this way; other values are named through a template like figure
    // objects. A nested ratio is excepted too and gets its label, not its measurement name.
    const bool valueName = genusIsA(obj->genus, genus::UniMeasure) &&
                           services.valueNameMode != nullptr && services.valueNameMode(obj) == 0;
    if (valueName && !(nested && obj->constraint == constraint::MeasurementRatio)) {
        std::int32_t& nesting = mathTextState().nestingCounter;
        // The counter is raised only while the value's name is built, so that names made inside it
        // can tell they are nested. It must come back to its old value on every path.
        nesting += nested ? 1 : 0;
        MfsNode* name = valueObjectNameMfs(obj, parent);
        nesting -= nested ? 1 : 0;
        return name;
    }
    // The refresh has to come before nameTemplateIndex, which chooses by the label's origin level
    // and, for angle markers, by its first letter.
    refreshLabelToLevel(obj, kDerivedLabelLevel);
    bool ownSign = false;
    const int index = nameTemplateIndex(obj, &ownSign);
    MfsNode* name = objectTemplateMfs(obj, nameTemplate(index));
    if (name == nullptr) {
        return nullptr;
    }
    // A title noun is left out when the template already draws a sign for the kind: a segment with
    // a derived label shows only its sign. Forms 1 and above put the noun in regardless.
    if (nounForm >= 1 || (nounForm == kNounTitle && !ownSign)) {
        std::u16string noun = kindNounText(effectiveGenus(obj), false, nounForm);
        noun.push_back(u' ');
        MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
        if (row == nullptr ||
            newMfsText(row, noun.data(), static_cast<std::int32_t>(noun.size())) == nullptr) {
            freeMfsTree(row);
            freeMfsTree(name);
            return nullptr;
        }
        adoptMfsChild(row, name);
        name = normalizeMfsTree(row, nullptr);
    }
    if (parent != nullptr) {
        adoptMfsChild(parent, name);
    }
    return name;
}

// The row owns each item as soon as it is made, so freeing the row on failure frees the whole list
// so far. A count of 0 gives an empty row, not null.
MfsNode* buildListMfs(ListItemMaker item, int count, int limit, bool useAnd, void* data) {
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    if (row == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        // With limit 6, six objects are listed in full with "and" before the last; eight give six
        // names and then the comma and ellipsis, without "and".
        if (i >= limit) {
            std::u16string tail(groupStringView(kToolMenuAndTemplateGroup, kCommaItem));
            tail += groupStringView(kToolMenuAndTemplateGroup, kEllipsisItem);
            if (newMfsText(row, tail.data(), static_cast<std::int32_t>(tail.size())) == nullptr) {
                freeMfsTree(row);
                return nullptr;
            }
            return row;
        }
        if (i > 0) {
            const int separator = useAnd && i == count - 1 ? kAndItem : kCommaItem;
            const std::u16string_view text = groupStringView(kToolMenuAndTemplateGroup, separator);
            if (newMfsText(row, text.data(), static_cast<std::int32_t>(text.size())) == nullptr) {
                freeMfsTree(row);
                return nullptr;
            }
        }
        MfsNode* made = item(i, data);
        if (made == nullptr) {
            freeMfsTree(row);
            return nullptr;
        }
        adoptMfsChild(row, made);
    }
    return row;
}

MfsNode* nameWithNounItem(const GObj* obj, LiveRegion** regions, int) {
    return withRegion(buildObjectNameMfs(obj, nullptr, kNounTitle, false), regions, obj);
}

MfsNode* nameItem(const GObj* obj, LiveRegion** regions, int) {
    return withRegion(buildObjectNameMfs(obj, nullptr, kNoNounForm, false), regions, obj);
}

MfsNode* caretNameItem(const GObj* obj, LiveRegion** regions, int form) {
    return withRegion(buildObjectNameMfs(obj, nullptr, form, false), regions, obj);
}

// Nested only while a value name or a construction step is being built, which is when the counter
// is above 0.
MfsNode* nameItemNested(const GObj* obj, LiveRegion** regions, int) {
    return withRegion(buildObjectNameMfs(obj, nullptr, kNoNounForm, mathTextState().nestingCounter > 0),
                      regions, obj);
}

// Drops the region list, so names made here carry no live regions.
MfsNode* nameItemPlainNested(const GObj* obj, LiveRegion**, int) {
    return buildObjectNameMfs(obj, nullptr, kNoNounForm, true);
}

MfsNode* objectListMfs(const GObj* obj, int listType, NameItem item, LiveRegion** regions,
                       int form) {
    ObjectListData data{{}, item, regions, form};
    const std::vector<const GObj*> parents = parentsOf(obj);
    // This constraint has one parent ahead of the pre-images, and it must not be listed as one of
    // them.
    const int skip = obj->constraint == constraint::IterateMapByParametricDepth ? 1 : 0;
    const ObjectTextServices& services = objectTextServices();
    const int n = services.iterationMapSize != nullptr ? services.iterationMapSize(obj) : 0;
    const auto from = [&](std::size_t start, std::size_t count) {
        // Stops at the last parent, so a range that reaches too far yields fewer objects.
        for (std::size_t i = start; i < start + count && i < parents.size(); ++i) {
            data.objects.push_back(parents[i]);
        }
    };
    const std::size_t s = static_cast<std::size_t>(skip);
    const std::size_t size = static_cast<std::size_t>(n > 0 ? n : 0);
    switch (listType) {
        case 1:
        case 2:
            // Labels are given out before the first item is built; otherwise the order of the list
            // would decide which object is named first.
            nameTogether(parents);
            break;
        case 7:
            nameTogether(childrenOf(obj));
            break;
        default:
            break;
    }
    switch (listType) {
        case 1:
            data.objects = parents;
            return buildListMfs(namedItem, static_cast<int>(data.objects.size()), 6, true, &data);
        case 2:
            data.objects = parents;
            data.pairOffset = 1;
            data.pairStride = 2;
            return buildListMfs(pairItem, static_cast<int>(parents.size() / 2), 6, true, &data);
        case 3:
            // The parents after the skipped one are n pre-images and then images in blocks of n.
            // With n 2 and parents d, A, B, A', B' and skip 1, the pairs are A with A' and B with
            // B'.
            from(s, 2 * size);
            data.pairOffset = n;
            return buildListMfs(pairItem, n, 4, true, &data);
        case 4:
            from(s, size);
            return buildListMfs(namedItem, static_cast<int>(data.objects.size()), 4, true, &data);
        case 5:
            from(s + size, size);
            return buildListMfs(namedItem, static_cast<int>(data.objects.size()), 4, true, &data);
        case 6: {
            // Leaves before the division by n below.
            if (n <= 0) {
                return buildListMfs(groupItem, 0, 3, true, &data);
            }
            from(s + size, parents.size());
            data.groupSize = n;
            // Rounds down, so images that do not fill a whole group are left out.
            const int groups = static_cast<int>(data.objects.size()) / n;
            return buildListMfs(groupItem, groups, 3, true, &data);
        }
        case 7:
            data.objects = childrenOf(obj);
            return buildListMfs(namedItem, static_cast<int>(data.objects.size()), 6, true, &data);
        default:
            return nullptr;
    }
}

int valuePrecisionSetting(int distancePower, int anglePower) {
    const SketchPreferences* prefs = sketchPrefs();
    // Index 0 is for pure distances, 1 for pure angles, 2 for everything else, including plain
    // numbers and values with both powers. Without preferences the precision is 2.
    const int which = distancePower != 0 && anglePower == 0   ? 0
                      : distancePower == 0 && anglePower != 0 ? 1
                                                              : 2;
    return prefs != nullptr ? prefs->precision[static_cast<std::size_t>(which)] : 2;
}

TextMargins captionMargins(const GObj* obj) {
    const std::int16_t* margins = displayMetrics().textObjectMargins;
    // The array holds two pairs, each horizontal then vertical.
    const int pair = obj->kind == kind::Text ? 0 : 2;
    return {margins[pair], margins[pair + 1]};
}

}  // namespace trellion
