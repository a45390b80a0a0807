#include "model/objects/queries/gobj_walks.h"

#include "core/memory/list_arena.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

using Links = ListRef GObj::*;

void visitThenUp(GObj* obj, Links links, GObjVisitor visitor, void* data) {
    if (!visitor(obj, data)) {
        return;
    }
    int count = 0;
    listCount(obj->*links, &count);
    for (int i = count - 1; i >= 0; --i) {
        if (GObj* next = listPointer<GObj>(obj->*links, i)) {
            visitThenUp(next, links, visitor, data);
        }
    }
}

void walk(GObjVisitor visitor, void* data, bool includeSelf, GObj* obj, Links links) {
    if (includeSelf) {
        visitThenUp(obj, links, visitor, data);
    } else {
        for (GObj* next : listPointers<GObj>(obj->*links)) {
            visitThenUp(next, links, visitor, data);
        }
    }
}
}  // namespace

void walkAncestors(GObjVisitor visitor, void* data, bool includeSelf, GObj* obj) {
    walk(visitor, data, includeSelf, obj, &GObj::parents);
}

void walkDescendants(GObjVisitor visitor, void* data, bool includeSelf, GObj* obj) {
    walk(visitor, data, includeSelf, obj, &GObj::children);
}

}  // namespace trellion
