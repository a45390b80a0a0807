#include "interact/copy/copy_context.h"

#include <algorithm>
#include <new>

#include "interact/copy/copy_record_transfer.h"
#include "model/constraints/constraint.h"
#include "model/constraints/parent_genera.h"
#include "model/creation/create_gobj.h"
#include "model/objects/kind_class.h"
#include "model/objects/text_object_callbacks.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// The copier's stream lives as long as the context; it is opened on first use.
struct CopyStreams {
    RecordCopier copier;
    const CopyContext* owner = nullptr;
};
CopyStreams& copyStreams() {
    static CopyStreams streams;
    return streams;
}

int ensureCopier(const CopyContext& context) {
    CopyStreams& streams = copyStreams();
    if (streams.copier.stream != 0) {
        streams.owner = &context;
        return 0;
    }
    streams.owner = &context;
    return openRecordCopier(streams.copier);
}

// What the copy of one object shares with its source beyond the records.
void copyFinishingFields(GObj* made, const GObj* source) {
    made->selectable = source->selectable;
    made->defined = source->defined;
    const TextObjectCallbacks* ops = kindClass(made->kind).textObjectCallbacks;
    if (ops != nullptr && ops->setTextStyle != nullptr) {
        ops->setTextStyle(made, source->labelStyle);
    } else {
        made->labelStyle = source->labelStyle;
    }
}

int codeOfRead(VqdErrTag read, GObj* made) {
    if (read == kResultOutOfMemory) {
        return kResultOutOfMemory;
    }
    if (isErrorCode(read) || made == nullptr) {
        return kCopyParentsBreakRule;
    }
    return 0;
}

}  // namespace

int beginGObjCopyOf(Sketch* source, std::span<GObj* const> objects, int givenCount,
                    CopyContext& context) {
    context = CopyContext{};
    context.source = source;
    try {
        context.sourceObjects.assign(objects.begin(), objects.end());
        context.givenCount = givenCount;
        context.objectCount = static_cast<int>(objects.size());
        context.map.assign(objects.size(), CopyMapEntry{});
        context.index.reserve(objects.size());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            context.index.emplace(objects[i], static_cast<int>(i));
        }
    } catch (const std::bad_alloc&) {
        context = CopyContext{};
        return 0;
    }
    return 1;
}

int beginGObjCopy(Sketch* source, CopyContext& context, bool withGivenSlots, bool withGivenList) {
    (void)withGivenSlots;
    if (source->toolObjects != nullptr && source->toolObjectCount > 0) {
        const int made = beginGObjCopyOf(
            source, std::span<GObj* const>(source->toolObjects,
                                          static_cast<std::size_t>(source->toolObjectCount)),
            source->toolGivenCount, context);
        context.withGivenList = withGivenList;
        return made;
    }
    // A sketch without tool arrays: its free objects are the givens.
    std::vector<GObj*> objects;
    int givens = 0;
    try {
        for (GObj* obj = source->firstObject; obj != nullptr; obj = obj->next) {
            if (obj->constraint == constraint::Free) {
                objects.push_back(obj);
            }
        }
        givens = static_cast<int>(objects.size());
        for (GObj* obj = source->firstObject; obj != nullptr; obj = obj->next) {
            if (obj->constraint != constraint::Free) {
                objects.push_back(obj);
            }
        }
    } catch (const std::bad_alloc&) {
        context = CopyContext{};
        return 0;
    }
    const int made = beginGObjCopyOf(source, objects, givens, context);
    context.withGivenList = withGivenList;
    return made;
}

void endGObjCopy(CopyContext& context) {
    CopyStreams& streams = copyStreams();
    if (streams.owner == &context) {
        closeRecordCopier(streams.copier);
        streams.owner = nullptr;
    }
    context = CopyContext{};
}

int copyIndexOf(const CopyContext& context, const GObj* source) {
    const auto found = context.index.find(source);
    return found == context.index.end() ? -1 : found->second;
}

int copyGObjToSketch(CopyContext& context, GObj* source, GObj** made, bool replace) {
    (void)replace;
    *made = nullptr;
    const int index = copyIndexOf(context, source);
    if (index < 0) {
        return kCopyParentsBreakRule;
    }
    std::vector<GObj*> parents;
    {
        CurrentSketchScope scope(context.source);
        for (GObj* parent : listPointers<GObj>(source->parents)) {
            const int at = copyIndexOf(context, parent);
            GObj* copy = at >= 0 ? context.map[static_cast<std::size_t>(at)].object : nullptr;
            if (copy == nullptr) {
                return kCopyParentsBreakRule;
            }
            parents.push_back(copy);
        }
    }
    // Copied bytes are outside input: the new parents must fit the
    // construction before anything is made.
    const auto count = static_cast<std::int32_t>(parents.size());
    if (source->constraint != constraint::Free &&
        (!parentsSatisfyRule(source->constraint, parents.data(), count) ||
         checkParentGenera(parents.data(), count, source->constraint) == 0)) {
        return kCopyParentsBreakRule;
    }
    if (ensureCopier(context) != 0) {
        return kResultOutOfMemory;
    }
    const VqdErrTag read =
        copyObjectRecords(copyStreams().copier, context.source, source, parents, made);
    if (const int code = codeOfRead(read, *made); code != 0) {
        *made = nullptr;
        return code;
    }
    copyFinishingFields(*made, source);
    context.map[static_cast<std::size_t>(index)].object = *made;
    return 0;
}

int copyGObjByIndex(CopyContext& context, GObj** made, int index, bool asCopy) {
    *made = nullptr;
    if (index < 0 || index >= context.objectCount) {
        return kCopyParentsBreakRule;
    }
    GObj* source = context.sourceObjects[static_cast<std::size_t>(index)];
    if (ensureCopier(context) != 0) {
        return kResultOutOfMemory;
    }
    // The given is copied as a free object of its kind: its construction is
    // set aside while its records are written.
    const std::int32_t constraintWas = source->constraint;
    const ListRef parentsWere = source->parents;
    const ListRef dataWas = source->constructionData;
    if (asCopy) {
        source->constraint = constraint::Free;
        source->parents = 0;
        source->constructionData = 0;
    }
    VqdErrTag read = 0;
    if (asCopy) {
        read = copyObjectRecords(copyStreams().copier, context.source, source, {}, made);
    }
    source->constraint = constraintWas;
    source->parents = parentsWere;
    source->constructionData = dataWas;
    if (!asCopy) {
        // A stand-in of the given's kind, undefined until matched.
        GObjHead head = *source;
        head.constraint = constraint::Free;
        *made = createGObj({.templ = &head, .insert = true});
        if (*made == nullptr) {
            return kResultOutOfMemory;
        }
        (*made)->defined = 0;
    } else if (const int code = codeOfRead(read, *made); code != 0) {
        *made = nullptr;
        return code;
    } else {
        copyFinishingFields(*made, source);
    }
    context.map[static_cast<std::size_t>(index)].object = *made;
    return 0;
}

}  // namespace trellion
