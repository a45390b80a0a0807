/*
 * Builds a document of example custom tools in memory and saves it to a path. Each example is a
 * small construction drawn on the document's one page; the objects it returns are selected, and a
 * tool is built from that selection and inserted into the document's tool list. The steps pass
 * their results through the current sketch and its selection, so the page has to be current before
 * a construction runs. The first failure stops the work, and its code is returned after the same
 * clean-up as a success.
 */
#include "commands/tools/example_tools.h"

#include <functional>
#include <vector>

#include "core/memory/list_arena.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/tool_building.h"
#include "interact/tools/tool_list.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {
namespace {

// The parents go into the list in the order given, which is how the constraint tells them apart
// (centre before the point on the circle, for example). Only an object that comes back with status
// 0 is recomputed.
GObj* construct(ConstraintId constraint, std::initializer_list<GObj*> parents) {
    ListRef list = 0;
    for (GObj* parent : parents) listAppendPointer(&list, parent);
    std::int16_t status = 0;
    GObj* obj = newGObjOfConstraint(kShown, list, constraint, nullptr, 0, true, false, &status);
    if (obj != nullptr && status == 0) recomputeGObj(obj, nullptr, true);
    return obj;
}

GObj* point(double x, double y) {
    GObj* made = construct(constraint::Free, {});
    if (made != nullptr) setPointLocation(nullptr, made, true, x, y);
    return made;
}

// One example: its name and the construction whose selected objects make it
// (null when the construction failed).
struct Example {
    const char16_t* name;
    std::function<std::vector<GObj*>()> selection;
};

// The list holds functions, so nothing is constructed until addExamples calls one; the objects
// then land in whatever sketch is current.
const std::vector<Example>& examples() {
    static const std::vector<Example> list = {
        {u"Midpoint",
         [] {
             GObj* a = point(40, 40);
             GObj* b = point(160, 40);
             // The segment serves only as the midpoint's parent and stays out of the returned
             // objects, so it is not selected with the two points and the midpoint.
             return std::vector<GObj*>{a, b, construct(constraint::Midpoint, {construct(constraint::Segment, {a, b})})};
         }},
        {u"Circle by Center and Point",
         [] {
             GObj* centre = point(80, 160);
             GObj* on = point(130, 160);
             return std::vector<GObj*>{centre, on, construct(constraint::CircleFromTwoPoints, {centre, on})};
         }},
        {u"Triangle",
         [] {
             GObj* a = point(220, 200);
             GObj* b = point(340, 200);
             GObj* c = point(280, 100);
             return std::vector<GObj*>{a, b, c, construct(constraint::Segment, {a, b}),
                                       construct(constraint::Segment, {b, c}), construct(constraint::Segment, {c, a})};
         }},
    };
    return list;
}

VqdErrTag addExamples(DocumentRecord* document, Sketch* page) {
    for (const Example& example : examples()) {
        setCurrentSketch(page);
        // The objects of earlier examples stay on the page, so they must leave the selection or
        // they would go into the next tool.
        deselectAll();
        for (GObj* obj : example.selection()) {
            if (obj == nullptr) return kResultOutOfMemory;
            selectGObj(obj);
        }
        Sketch* tool = nullptr;
        if (const int code = buildToolFromSelection(&tool); code != 0) return code;
        setSketchName(example.name, tool);
        if (const VqdErrTag code = insertPage(tool, document, kToolList, nullptr); isErrorCode(code)) {
            // The document did not take the tool, so it is still this function's to free.
            freeToolSketch(tool);
            return code;
        }
    }
    setCurrentSketch(page);
    deselectAll();
    return 0;
}

}  // namespace

VqdErrTag writeExampleToolsDocument(std::u16string_view path) {
    DocumentRecord* document = nullptr;
    Sketch* page = nullptr;
    VqdErrTag code = newDocument(&document, nullptr);
    if (code == 0) code = addNewPage(document, &page, nullptr, false);
    if (code == 0) {
        // Tools are built from the front sketch's selection.
        setCurrentSketch(page);
        activateFrontSketch();
        code = addExamples(document, page);
        // This runs whether or not the examples succeeded, and before the document is freed below.
        setCurrentTool(nullptr, nullptr);
    }
    if (code == 0) code = saveDocumentToPath(document, path, kSaveFormatCurrent);
    if (page != nullptr) dropFrontSketch();
    setCurrentSketch(nullptr);
    freeDocument(document);
    return code;
}

}  // namespace trellion
