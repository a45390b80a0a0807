#include "interact/copy/paste_insert.h"

#include <algorithm>
#include <vector>

#include "document/files/document_file.h"
#include "document/records/sketch_records.h"
#include "interact/copy/copy_context.h"
#include "interact/interact_state.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/creation/create_gobj.h"
#include "model/creation/undo_records.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/transform_params.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// The undo action that names a paste ("Paste" with the objects' noun).
constexpr std::int32_t kPasteUndoAction = 27;
constexpr int kCascadeStep = 20;

bool rectsMeet(const Rect16& a, const Rect16& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

PastePlacement& placementOf(const Sketch* sketch) {
    PastePlacement& placement = interactState().paste;
    if (placement.sketch != sketch) {
        placement = PastePlacement{sketch, std::nullopt, std::nullopt};
    }
    return placement;
}

// Where the content's top-left corner goes, remembered for the next paste.
Point16 placeContent(Sketch* sketch, const Rect16& content) {
    PastePlacement& placement = placementOf(sketch);
    const Rect16& window = sketch->window;
    const int width = content.right - content.left;
    const int height = content.bottom - content.top;
    std::optional<Point16> position;
    if (placement.lastPosition) {
        position = Point16{addSaturated16(placement.lastPosition->x, kCascadeStep),
                           addSaturated16(placement.lastPosition->y, kCascadeStep)};
    } else if (placement.dropOffset) {
        position = Point16{addSaturated16(window.left, placement.dropOffset->x),
                           addSaturated16(window.top, placement.dropOffset->y)};
    }
    if (position) {
        const Rect16 placed{position->x, position->y, addSaturated16(position->x, width),
                            addSaturated16(position->y, height)};
        if (!rectsMeet(placed, window)) {
            position.reset();
        }
    }
    if (!position) {
        const Point16 centre = rectCenter(window);
        position = Point16{clampToInt16(centre.x - width / 2), clampToInt16(centre.y - height / 2)};
    }
    placement.lastPosition = position;
    return *position;
}

void translateGObj(GObj* obj, double dx, double dy) {
    const KindClass& kc = kindClass(obj->kind);
    if (kc.transformImage == nullptr || (dx == 0 && dy == 0)) {
        return;
    }
    TransformParams params;
    params.dx = dx;
    params.dy = dy;
    kc.transformImage(obj, obj, &params, translatePoints);
}

// Everything pasted moves by the paste's offset, so that the figure keeps
// its layout: a caption, a measurement or a button keeps its own place, and
// a constructed object is computed again from its moved parents anyway. A
// point that holds its place on a path is the exception: its position is
// found from its path, and a moved location would move it along the path.
bool movesWithPaste(const GObj* obj) {
    if (obj->constraint == constraint::Free) {
        return true;
    }
    const Constraint* construction = constraintRecord(obj->constraint);
    return construction == nullptr || (construction->flags & kCarriesDraggedValue) == 0;
}

void takeBack(std::vector<GObj*>& made) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        destroyGObj(*it, true, true);
    }
    made.clear();
}

int copyAll(CopyContext& context, double dx, double dy, std::vector<GObj*>& made) {
    for (int i = 0; i < context.objectCount; ++i) {
        GObj* copy = nullptr;
        GObj* source = context.sourceObjects[static_cast<std::size_t>(i)];
        const int code = i < context.givenCount ? copyGObjByIndex(context, &copy, i, true)
                                                : copyGObjToSketch(context, source, &copy, false);
        if (code != 0) {
            return code;
        }
        made.push_back(copy);
        if (i < context.givenCount || movesWithPaste(copy)) {
            translateGObj(copy, dx, dy);
        }
    }
    return 0;
}

GenusId commonGenusOf(const std::vector<GObj*>& objects) {
    GenusId common = objects.front()->genus;
    for (GObj* obj : objects) {
        common = commonGenus(common, obj->genus);
    }
    return common;
}

}  // namespace

void setPasteDropOffset(Sketch* sketch, Point16 offset) {
    placementOf(sketch).dropOffset = offset;
}

void forgetPastePlacement(Sketch* sketch) {
    placementOf(sketch) = PastePlacement{sketch, std::nullopt, std::nullopt};
}

void setLastPastePosition(Sketch* sketch, Point16 position) {
    placementOf(sketch).lastPosition = position;
}

int insertSketchObjects(const Rect16& content, Sketch* source) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || source == nullptr) {
        return kResultOutOfMemory;
    }
    const std::optional<Point16> lastWas = placementOf(sketch).lastPosition;
    const Point16 position = placeContent(sketch, content);
    const double dx = position.x - content.left;
    const double dy = position.y - content.top;
    CopyContext context;
    if (beginGObjCopy(source, context, false, false) == 0) {
        placementOf(sketch).lastPosition = lastWas;
        return kResultOutOfMemory;
    }
    const std::int32_t modeWas = sketch->mode;
    sketch->mode = kSketchInsertingStored;
    std::vector<GObj*> made;
    int code = copyAll(context, dx, dy, made);
    endGObjCopy(context);
    sketch->mode = modeWas;
    if (code == 0 && !made.empty()) {
        // Every object is computed, as Open computes a document it read: a
        // given's copy too, whose display is built from its value (a
        // parameter's caption is stored empty and made on its first compute).
        for (GObj* obj : made) {
            recomputeGObj(obj, nullptr, true);
        }
        const ObjectListPart part{undo_type::Created, made.data(), static_cast<int>(made.size())};
        const UndoRecordHeader header{
            kPasteUndoAction,
            undoNounCode(commonGenusOf(made), static_cast<int>(made.size()))};
        if (pushObjectListRecord(header, &part, 1) == 0) {
            code = kResultOutOfMemory;
        }
    }
    if (code != 0) {
        takeBack(made);
        placementOf(sketch).lastPosition = lastWas;
        return code;
    }
    for (GObj* obj : made) {
        invalidateGObj(obj);
        if (obj->defined != 0 && obj->hidden == kShown && obj->selectable != 0 &&
            !isSelectedGObj(*obj)) {
            selectGObj(obj);
        }
    }
    // A page without a grid of its own takes a pasted one as its grid, as it
    // takes one it defines: Graph then hides that grid and plots on it.
    if (markedCoordSysOf(*sketch) == nullptr) {
        const auto shownSystem = std::find_if(made.begin(), made.end(), [](GObj* obj) {
            return obj->kind == kind::CoordSys && obj->defined != 0 && isCoordinateSystemShown(obj);
        });
        if (shownSystem != made.end()) {
            markCoordSysOf(sketch, *shownSystem);
        }
    }
    return 0;
}

int insertDocumentFromStream(std::span<const std::uint8_t> stream, const Rect16& content) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return kResultOutOfMemory;
    }
    StreamRef ref = 0;
    if (newMemoryStreamCopyOfOutsideData(&ref, static_cast<std::uint32_t>(stream.size()),
                                         stream.data(), 0) != 0) {
        return kResultOutOfMemory;
    }
    StreamFormatInfo info = documentFormatInfo(kSaveFormatCurrent);
    info.entryKind = kToolEntry;
    info.entryVersion = documentFormatVersion(kSaveFormatCurrent, kToolEntry, false);
    Sketch* read = nullptr;
    VqdErrTag code = readSketch(sketch->document, &read, ref, nullptr, false, info, false);
    freeStream(ref);
    setCurrentSketch(sketch);
    if (read == nullptr) {
        return code;
    }
    if (code < 20) {
        code = insertSketchObjects(content, read);
    }
    read->document = nullptr;
    freeSketch(read);
    setCurrentSketch(sketch);
    return code;
}

}  // namespace trellion
