/*
 * Walks the object graph depth first along the parent or child lists, calling a visitor on an
 * object before going on to its links. Both public walks share one routine and differ only in the
 * list they follow. The visitor and its data sit in file-level variables meanwhile, so a visitor
 * must not start another walk.
 */
#include "model/objects/gobj_walks.h"

#include <cassert>

#include "core/list_arena.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {
GObjVisitor gVisitor = nullptr;
void* gData = nullptr;

using Links = ListRef GObj::*;

// A false answer stops this branch only. An object reached by two routes is visited twice.
void visitThenUp(GObj* obj, Links links) {
    if (!gVisitor(obj, gData)) {
        return;
    }
    int count = 0;
    listCount(obj->*links, &count);
    for (int i = count - 1; i >= 0; --i) {
        if (GObj* next = listPointer<GObj>(obj->*links, i)) {
            visitThenUp(next, links);
        }
    }
}

void walk(GObjVisitor visitor, void* data, bool includeSelf, GObj* obj, Links links) {
    assert(!gVisitor && "walks do not nest");
    gVisitor = visitor;
    gData = data;
    if (includeSelf) {
        visitThenUp(obj, links);
    } else {
        for (GObj* next : listPointers<GObj>(obj->*links)) {
            visitThenUp(next, links);
        }
    }
    gVisitor = nullptr;
    gData = nullptr;
}
}  // namespace

void walkAncestors(GObjVisitor visitor, void* data, bool includeSelf, GObj* obj) {
    walk(visitor, data, includeSelf, obj, &GObj::parents);
}

void walkDescendants(GObjVisitor visitor, void* data, bool includeSelf, GObj* obj) {
    walk(visitor, data, includeSelf, obj, &GObj::children);
}

}  // namespace trellion
