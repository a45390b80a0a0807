// The last steps every converted object takes: the style words of kinds that
// draw no lines, and the text-category refresh that lays out its text and
// label once everything it shows is in place.
#include "document/legacy/legacy_object_fields.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

constexpr int kLineStyleFlags = kStyleHasLinePattern | kStyleHasLineWidth;

// The kind's own answer; a kind without one draws lines only when it is a
// path (a locus drawn as a curve), and keeps the stored line style then.
int legacyStyleFlags(const GObj* obj) {
    const KindClass& kc = kindClass(obj->kind);
    if (kc.styleFlags != nullptr) {
        return kc.styleFlags(obj);
    }
    return isPathGObj(obj) ? kLineStyleFlags : 0;
}

}  // namespace

void giveLegacyStyleWords(GObj* obj) {
    if ((legacyStyleFlags(obj) & kLineStyleFlags) != 0) {
        return;
    }
    const bool changed = obj->lineWidth != kThinLine || obj->linePattern != kSolidLine ||
                         obj->pointSize != kSmallPoint;
    obj->lineWidth = kThinLine;
    obj->linePattern = kSolidLine;
    obj->pointSize = kSmallPoint;
    if (changed) {
        // The point size draws into the object's box.
        recomputeGObj(obj, nullptr, false);
    }
}

void runLegacyCompletion(GObj* obj) {
    if (givenIndexOf(*obj) == kNotAGiven) {
        runTextCategoryUpdater(obj);
    }
}

void runLegacyCompletions(Sketch& sketch) {
    for (GObj* obj = sketch.firstObject; obj != nullptr; obj = obj->next) {
        runLegacyCompletion(obj);
    }
}

void completeLegacyObject(const LegacyRead& read, GObj* obj) {
    giveLegacyStyleWords(obj);
    if (read.bigEndian) {
        runLegacyCompletion(obj);
    }
}

}  // namespace trellion
