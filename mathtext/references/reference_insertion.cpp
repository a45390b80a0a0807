/*
 * Makes a reference node, puts it at the caret of an edit session and starts a frame moving from
 * the target to the caret. A node's value packs the target's index in the parents list with the
 * part number, so the list and the node have to be changed together. The flight starts only after
 * the node is in, and its end box is read from the caret at that moment.
 */
#include "mathtext/references/reference_insertion.h"

#include <algorithm>
#include <cmath>

#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/references/reference_nodes.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/update/overlay_listeners.h"

namespace trellion {

namespace {

constexpr int kClickSquareHalf = 2;
constexpr int kCaretGrowth = 10;
constexpr double kShortestFlightMs = 100.0;
constexpr double kLongestFlightMs = 500.0;
// The moving frame steps every 50 ms.
constexpr double kFlightStepMs = 50.0;

// The edges are summed before halving in floating point, which keeps half pixels: spans 0 to 5 and
// 10 to 20 are 12.5 apart.
double centreDistance(const Rect16& a, const Rect16& b) {
    const double dx = (a.left + a.right - b.left - b.right) / 2.0;
    const double dy = (a.top + a.bottom - b.top - b.bottom) / 2.0;
    return std::hypot(dx, dy);
}

Rect16 caretBox(const MfsEditSession* edit) {
    Rect16 box{edit->caretTop.x, edit->caretTop.y, edit->caretBottom.x, edit->caretBottom.y};
    // A negative inset grows the box: a caret from (50, 100) to (50, 120) gives left 40, top 90,
    // right 60 and bottom 130.
    insetRect16(box, -kCaretGrowth, -kCaretGrowth);
    return box;
}

}  // namespace

MfsNode* insertReference(ListRef* parents, GObj* target, std::int32_t part) {
    // A target already among the parents is used again, so several references to it share one
    // index.
    int position = listFindPointer(*parents, target);
    bool appended = false;
    if (position < 0) {
        if (listAppendPointer(parents, target) == 0) {
            return nullptr;
        }
        appended = true;
        listCount(*parents, &position);
        --position;
    }
    MfsNode* node = newMfsNode(kMfsChoice, nullptr, referenceValue(position, part));
    if (node == nullptr || !refreshRefNode(target, part, true, node)) {
        freeMfsTree(node);
        // Only an entry added by this call is taken off. Its position equals the count before the
        // append, so cutting the list to that count restores it.
        if (appended) {
            setListCount(*parents, position);
        }
        return nullptr;
    }
    return node;
}

bool insertReferenceAtCaret(MfsEditSession* edit, ListRef* parents, std::int32_t part,
                            GObj* target, Point16 point) {
    MfsNode* node = insertReference(parents, target, part);
    if (node == nullptr || insertMfsNode(edit, node, nullptr, nullptr, nullptr) == 0) {
        return false;
    }
    Rect16 from{static_cast<std::int16_t>(point.x - kClickSquareHalf),
                static_cast<std::int16_t>(point.y - kClickSquareHalf),
                static_cast<std::int16_t>(point.x + kClickSquareHalf),
                static_cast<std::int16_t>(point.y + kClickSquareHalf)};
    if (target->kind == kind::Text || target->kind == kind::Button) {
        from = target->screenBox;
    }
    startReferenceFlight(from, caretBox(edit));
    return true;
}

std::int32_t referenceFlightMs(const Rect16& from, const Rect16& to) {
    return static_cast<std::int32_t>(
        std::clamp(centreDistance(from, to), kShortestFlightMs, kLongestFlightMs));
}

MovingHighlight* startReferenceFlight(const Rect16& from, const Rect16& to) {
    // The lower limit of the duration keeps steps from being zero: 100 ms makes 2 steps of 0.5
    // each, and 500 ms makes 10 steps of 0.1.
    const double steps = referenceFlightMs(from, to) / kFlightStepMs;
    return startMovingHighlight(from, to, static_cast<float>(1.0 / steps));
}

}  // namespace trellion
