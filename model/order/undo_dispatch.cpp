/*
 * Replays the packed sub-records of an undo payload, backwards for undo and forwards for redo, and
 * frees what a record holds once it is dropped. A payload is first cut into parts that point into
 * the caller's buffer; one switch then carries out a single part, either here or through another
 * module's handler or an optional service hook. A result of 0 means done, and another value makes
 * the replay run the finished parts the opposite way. Release has its own switch, where `applied`
 * tells whether the sketch or the record holds the objects. A new step reserves its record first,
 * changes the sketch, then finishes the record, which takes over the payload's pointers.
 */
#include "model/order/undo_dispatch.h"

#include <cstring>
#include <vector>

#include "core/memory/list_arena.h"
#include "model/coordinates/coord_sys_changes.h"
#include "model/coordinates/plotted_point_edit.h"
#include "model/creation/undo_records.h"
#include "model/drag/motion_undo.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/order/merge_onto.h"
#include "model/order/object_order.h"
#include "model/order/picture_hooks.h"
#include "model/order/point_split.h"
#include "model/order/replacement_undo.h"
#include "model/order/sketch_membership.h"
#include "model/order/subrecord_bytes.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {
// One part of a payload. `payload` points just past the type word and into the caller's buffer, so
// a part is valid as long as that buffer; applyUndoPayload steps back over the word to hand on the
// following part.
struct Subrecord {
    std::uint32_t type;
    std::size_t length;
    std::byte* payload;
};

// Walks word, body, word, body. A tail too short for a word, or a length that runs past the end,
// stops the walk and keeps the parts found so far. With 20 bytes and two words that both give
// length 8, the first part takes bytes 0 to 11; the second has 4 bytes left for its 8, so one part
// is returned.
std::vector<Subrecord> splitPayload(std::byte* payload, std::size_t length) {
    std::vector<Subrecord> parts;
    std::size_t at = 0;
    // `at` stays at or below `length`, so this unsigned subtraction cannot wrap.
    while (length - at >= sizeof(std::uint32_t)) {
        const std::uint32_t word = readUndoSubrecordWord(payload + at);
        const std::size_t size = undoSubrecordLength(word);
        at += sizeof word;
        // Compared with what is left instead of adding to `at`, so a huge length cannot overflow
        // the sum.
        if (size > length - at) {
            break;
        }
        parts.push_back({undoSubrecordType(word), size, payload + at});
        at += size;
    }
    return parts;
}

// Reads pointers in stored order, which takeOut and putBack rely on: parents have to stand before
// their children. Leftover bytes too few for a pointer are dropped.
std::vector<GObj*> objectsOf(const std::byte* payload, std::size_t length) {
    std::vector<GObj*> objects;
    SubrecordReader reader(payload, length);
    while (reader.remaining() >= sizeof(GObj*)) {
        objects.push_back(reader.get<GObj*>());
    }
    return objects;
}

void selectIfSelectable(GObj* obj) {
    if (isSelectableAfterUndo(obj)) {
        selectGObj(obj);
    }
}

// Makes the objects leave the sketch and selects the parents that stay behind. The objects keep
// their own parent lists, which is why these can still be walked after the removal.
void takeOut(const std::vector<GObj*>& objects) {
    // Children before their parents, so nothing in the sketch keeps a
    // parent that left.
    for (auto at = objects.rbegin(); at != objects.rend(); ++at) {
        takeOutOfSketch(*at);
    }
    // Runs after the whole removal: a parent that left with this record is out of the chain by now
    // and fails the selectable test.
    for (GObj* obj : objects) {
        for (GObj* parent : listPointers<GObj>(obj->parents)) {
            selectIfSelectable(parent);
        }
    }
    renumberGObjs();
}

// Back in, first to last. When a parent's child list cannot grow, the
// objects already back are taken out again and the step fails.
int putBack(const std::vector<GObj*>& objects, bool undo) {
    // Chain positions must be current first: when an object's remembered neighbour is gone, its
    // place is found by comparing the positions of its parents.
    renumberGObjs();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!putBackIntoSketch(objects[i])) {
            // Starts at the failed object itself, since it is already in the chain and may be in
            // some child lists. A failure at i = 2 takes out 2, 1, 0.
            for (std::size_t j = i + 1; j-- > 0;) {
                takeOutOfSketch(objects[j]);
            }
            renumberGObjs();
            // Nonzero, so applyUndoPayload also takes back the parts that ran before this one.
            return 100;
        }
    }
    renumberGObjs();
    for (auto at = objects.rbegin(); at != objects.rend(); ++at) {
        selectIfSelectable(*at);
    }
    recomputeObjectsAndDependents(objects);
    renumberGObjs();
    // A text an Undo puts back shows the labels of the objects it names as
    // they read now: one may have been named since without a step. (A Redo
    // puts the labels back after the objects, and its texts with them.)
    if (auto refresh = modelServices().refreshTextsShowing; refresh != nullptr && undo) {
        for (GObj* obj : objects) {
            if (kindClass(obj->kind).textObjectCallbacks == nullptr) {
                continue;
            }
            // The refresh is given the named object, not the text, hence one call for each parent
            // of the text.
            for (GObj* parent : listPointers<GObj>(obj->parents)) {
                refresh(parent);
            }
        }
    }
    return 0;
}

// Adds to the current selection without clearing it. The test for already selected objects keeps
// one listed twice from being selected twice.
void selectShown(const std::vector<GObj*>& objects) {
    for (GObj* obj : objects) {
        if (isSelectableAfterUndo(obj) && !isSelectedGObj(*obj)) {
            selectGObj(obj);
        }
    }
}

struct CallbackBody {
    void* data;
    UndoCallbackProc procedure;
};
// A payload too short for both pointers yields a null procedure, because the reader answers zeroed
// values past the end; both callers test for that.
CallbackBody callbackOf(const std::byte* payload, std::size_t length) {
    SubrecordReader reader(payload, length);
    CallbackBody body{};
    body.data = reader.get<void*>();
    body.procedure = reader.get<UndoCallbackProc>();
    return body;
}

// Hiding deselects first, so no hidden object stays selected. Showing selects the object unless it
// is undefined or out of the sketch.
void setHidden(const std::vector<GObj*>& objects, bool hide) {
    for (GObj* obj : objects) {
        if (hide) {
            if (isSelectedGObj(*obj)) {
                deselectGObj(obj);
            }
            setGObjHidden(obj, kHiddenByUser, false);
        } else {
            setGObjHidden(obj, kShown, false);
            if (obj->defined && isInSketchChain(*obj)) {
                selectGObj(obj);
            }
        }
    }
}

void destroyHeld(const std::vector<GObj*>& objects) {
    destroyTakenOut(objects.data(), objects.size());
}
}  // namespace

// Direction 1 is undo and any other value is redo. `next` is the address of the following part's
// type word, not of its body. A service hook that is not set counts as success, so the rest of the
// payload still runs.
int applyUndoSubrecord(int direction, std::uint32_t type, std::size_t length, std::byte* payload,
                       const std::byte* next) {
    const bool undo = direction == 1;
    switch (type) {
        case undo_type::Created:
        case undo_type::Removed: {
            // Created leaves on undo and Removed leaves on redo; the other two combinations put
            // the objects back.
            const bool leaves = (type == undo_type::Created) == undo;
            const std::vector<GObj*> objects = objectsOf(payload, length);
            if (leaves) {
                takeOut(objects);
                return 0;
            }
            return putBack(objects, undo);
        }
        case undo_type::Hidden:
        case undo_type::Shown:
            // Hidden on redo gives true != false, so it hides; Hidden on undo gives true != true,
            // so it shows. Shown works the other way round.
            setHidden(objectsOf(payload, length), (type == undo_type::Hidden) != undo);
            return 0;
        case undo_type::Replacements: {
            const std::byte* pairs = nullptr;
            std::size_t pairsLength = 0;
            if (next && undoSubrecordType(readUndoSubrecordWord(next)) == undo_type::ParentLists) {
                // Skips the type word, as the handler expects the bare pairs.
                pairs = next + sizeof(std::uint32_t);
                pairsLength = undoSubrecordLength(readUndoSubrecordWord(next));
            }
            return undoRestoreGObjs(direction, payload, length, undo ? pairs : nullptr,
                                    pairsLength);
        }
        case undo_type::MergeOnto:
            return undoMerge(payload, length, direction);
        case undo_type::SplitPoint:
            return undoMovePoint(direction, payload, length);
        case undo_type::Reconstruct:
            return undoReconstruct(payload, length, direction);
        case undo_type::ChainOrder:
            // The payload lists the order that undo restores; redo leaves the chain as it is.
            if (undo) {
                restoreChainOrder(objectsOf(payload, length));
            }
            return 0;
        case undo_type::LabelsBefore:
        case undo_type::LabelsAfter:
            // Undo applies the labels before and redo the labels after. The set not applied in
            // this direction goes to the note hook instead.
            if (undo == (type == undo_type::LabelsBefore)) {
                if (auto apply = modelServices().applyLabelStates) {
                    apply(payload, length);
                }
            } else if (auto note = modelServices().noteLabelStates) {
                note(payload, length);
            }
            return 0;
        case undo_type::OrientationFlips:
            undoSwapIntersections(length, payload);
            return 0;
        case undo_type::CoordSysPolar:
        case undo_type::CoordSysSquare:
        case undo_type::CoordSysRectangular:
        case undo_type::CoordSysFlags:
            return undoCoordSysChange(payload, length);
        case undo_type::PlottedPointEdit:
            return undoPlottedPointEdit(payload, length);
        // This hook and the similar ones below get no direction, so one call has to serve both
        // undo and redo.
        case undo_type::SamplerDomain: {
            auto swap = modelServices().swapLocusUndo;
            return swap ? swap(payload, length) : 0;
        }
        case undo_type::ExpressionStates: {
            auto swap = modelServices().swapObjectStates;
            return swap ? swap(payload, length) : 0;
        }
        case undo_type::CaptionText: {
            auto swap = modelServices().swapCaptionText;
            return swap ? swap(payload, length) : 0;
        }
        case undo_type::CaptionMargin: {
            auto move = modelServices().moveCaptionMargin;
            return move ? move(payload, length) : 0;
        }
        case undo_type::PicturePlacement: {
            auto swap = pictureHooks().swapPlacement;
            return swap ? swap(payload, length) : 0;
        }
        case undo_type::PictureImage: {
            auto swap = pictureHooks().swapImage;
            return swap ? swap(payload, length) : 0;
        }
        case undo_type::DraggedObjects:
        case undo_type::MovedObjects: {
            std::byte* parameters = nullptr;
            if (next &&
                undoSubrecordType(readUndoSubrecordWord(next)) == undo_type::ParameterValues) {
                // Unlike the parent lists above, the address passed on still includes the type
                // word.
                parameters = const_cast<std::byte*>(next);
            }
            return exchangeMovedObjects(payload, length, parameters);
        }
        case undo_type::SelectObjects:
            selectShown(objectsOf(payload, length));
            return 0;
        case undo_type::DashedDuplicates: {
            const std::vector<GObj*> objects = objectsOf(payload, length);
            setDuplicatesDashed(objects.data(), static_cast<int>(objects.size()), !undo);
            return 0;
        }
        case undo_type::PreviousSelection:
            // Replaces the selection on undo. Parts that stand earlier in the payload run after
            // this one then, and what they select is added to it.
            if (undo) {
                deselectAll();
                selectShown(objectsOf(payload, length));
            }
            return 0;
        case undo_type::Callback: {
            const CallbackBody body = callbackOf(payload, length);
            // The second argument tells the procedure what happens: 2 undo, 3 redo, and from
            // releaseUndoPayload 1 for a record in force, 0 for an undone one. Its result becomes
            // the result of the part.
            return body.procedure ? body.procedure(body.data, undo ? 2 : 3, nullptr) : 0;
        }
        // Parent lists and parameter values also end up here when their own turn comes; the part
        // before them has read them, so they answer 0.
        default:
            return 0;
    }
}

int applyUndoPayload(int direction, std::byte* payload, std::size_t length, bool* intact) {
    const std::vector<Subrecord> parts = splitPayload(payload, length);
    const auto run = [&](std::size_t i, int way) {
        const Subrecord& part = parts[i];
        // The following part in payload order, whichever way the replay runs, so on undo a part
        // still finds its companion although that one's turn has passed.
        const std::byte* next =
            i + 1 < parts.size() ? parts[i + 1].payload - sizeof(std::uint32_t) : nullptr;
        return applyUndoSubrecord(way, part.type, part.length, part.payload, next);
    };
    if (intact) {
        *intact = true;
    }
    // Undo goes from the last sub-record to the first, redo the other way:
    // a maker writes its sub-records in the order it carries them out.
    const bool undo = direction == 1;
    const std::size_t count = parts.size();
    // Maps a step to a part: with three parts, undo visits 2, 1, 0 and redo 0, 1, 2.
    const auto order = [&](std::size_t step) { return undo ? count - 1 - step : step; };
    // Counts the parts that succeeded. After a failure it is the step of the failed part, which
    // the loop below leaves out, so a handler that fails must clean up after itself as putBack
    // does.
    std::size_t done = 0;
    int result = 0;
    for (; done < count; ++done) {
        result = run(order(done), direction);
        if (result != 0) {
            break;
        }
    }
    if (result == 0) {
        return 0;
    }
    // Take back what this replay applied, newest first, so the sketch and
    // the record stay as they were.
    for (std::size_t step = done; step-- > 0;) {
        // Same mapping, opposite direction: an undo of three parts that fails on part 0 redoes
        // part 1, then part 2. A failure here clears `intact` but does not stop the loop, and the
        // caller still gets the first failure's code.
        if (run(order(step), undo ? 0 : 1) != 0 && intact) {
            *intact = false;
        }
    }
    return result;
}

// `applied` decides ownership: created objects belong to the record once the step is undone,
// removed ones while it is in force. Freeing on the wrong side would leak them or touch objects
// the sketch uses. Types without such a test are released either way.
void releaseUndoPayload(std::byte* payload, std::size_t length, bool applied) {
    const std::vector<Subrecord> parts = splitPayload(payload, length);
    for (auto at = parts.rbegin(); at != parts.rend(); ++at) {
        const Subrecord& part = *at;
        switch (part.type) {
            case undo_type::Created:
                if (!applied) {
                    destroyHeld(objectsOf(part.payload, part.length));
                }
                break;
            case undo_type::Removed:
                if (applied) {
                    destroyHeld(objectsOf(part.payload, part.length));
                }
                break;
            case undo_type::Replacements:
                // While the replacement is in force, the old objects are out of the sketch and
                // held by this record.
                if (applied) {
                    freeGObjsOfRecord(part.payload, part.length);
                }
                break;
            case undo_type::ParentLists:
                freeParentLists(part.payload, part.length);
                break;
            case undo_type::SplitPoint:
                // Goes with Created: the points are freed when the split has been undone.
                if (!applied) {
                    freeSplitPoints(part.payload, part.length);
                }
                break;
            case undo_type::Reconstruct:
                if (applied) {
                    freeReconstructLists(part.payload, part.length);
                }
                break;
            case undo_type::CoordSysPolar:
            case undo_type::CoordSysSquare:
            case undo_type::CoordSysRectangular:
            case undo_type::CoordSysFlags:
                releaseCoordSysChange(part.payload, part.length);
                break;
            case undo_type::LabelsBefore:
            case undo_type::LabelsAfter:
                if (auto free = modelServices().freeLabelStates) {
                    free(part.payload, part.length);
                }
                break;
            case undo_type::ExpressionStates:
                if (auto free = modelServices().freeObjectStates) {
                    free(part.payload, part.length);
                }
                break;
            case undo_type::CaptionText:
                if (auto free = modelServices().freeCaptionEditRecord) {
                    free(part.payload, part.length);
                }
                break;
            case undo_type::PictureImage:
                if (auto free = pictureHooks().releaseImage) {
                    free(part.payload, part.length);
                }
                break;
            case undo_type::Callback: {
                const CallbackBody body = callbackOf(part.payload, part.length);
                if (body.procedure) {
                    body.procedure(body.data, applied ? 1 : 0, nullptr);
                }
                break;
            }
            // Types such as Hidden or ChainOrder just name objects, so nothing is freed for them.
            default:
                break;
        }
    }
}

// The cast is harmless, as splitting reads the bytes without writing. Companion parts such as
// parent lists count as parts of their own.
int countUndoSubrecords(const std::byte* payload, std::size_t length) {
    return static_cast<int>(splitPayload(const_cast<std::byte*>(payload), length).size());
}

bool reserveUndoRecord(const UndoRecordHeader& header, const std::byte* payload, std::size_t length,
                       RecordReservation& out) {
    out = RecordReservation{};
    // Set before the early return, because finishUndoRecord needs the size to release the payload
    // when there is no undo list.
    out.bytes = length;
    const ModelServices& services = modelServices();
    // Without an undo list this still succeeds, with a null record; finishUndoRecord takes that as
    // its sign to release.
    if (!services.newUndoRecord || !services.pushUndoRecord) {
        return true;
    }
    out.record =
        services.newUndoRecord(header, countUndoSubrecords(payload, length), length, &out.first);
    return out.record != nullptr;
}

void finishUndoRecord(const RecordReservation& reservation, std::byte* payload) {
    if (!reservation.record) {
        // Released as applied, since the step has been carried out: objects it removed are
        // destroyed, those it created stay in the sketch.
        releaseUndoPayload(payload, reservation.bytes, true);
        return;
    }
    // A plain byte copy, so the record now holds the same pointers. The caller must not release
    // the payload as well, or its objects and lists would be freed twice.
    std::memcpy(reservation.first, payload, reservation.bytes);
    modelServices().pushUndoRecord(reservation.record, 0);
}

}  // namespace trellion
