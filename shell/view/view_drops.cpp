// Images dragged onto a sketch view: while the drag lasts the engine tracks
// it (highlighting the object a lone image would replace); the drop makes a
// picture of each image at the drop point, or gives the first to the picture
// under the pointer, as one undo step.
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

#include "actions/pictures/images/picture_creation.h"
#include "commands/undo/undo_list.h"
#include "draw/render/view_redraw.h"
#include "interact/pointer/drop_tracking.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "shell/app/engine_loop/engine_update_step.h"
#include "shell/clipboard/picture_intake.h"
#include "shell/view/sketch_view.h"

namespace trellion {

bool CVQDView::dropPointAccepted(const QDropEvent* event, bool wantTarget, Point16* point,
                                 GObj** target) {
    *target = nullptr;
    if (!dropTracking_ || dropItems_ == 0) {
        return false;
    }
    *point = viewPointToSketch(mapping_, event->position().toPoint());
    CurrentSketchScope scope(sketch());
    const bool inside = trackDropOver(*point, wantTarget, target) == 1;
    syncEngineAfterInput(false);
    return inside;
}

void CVQDView::endDropTrackingIfActive() {
    if (dropTracking_) {
        CurrentSketchScope scope(sketch());
        endDropTracking();
        dropTracking_ = false;
        syncEngineAfterInput(false);
    }
}

void CVQDView::dragEnterEvent(QDragEnterEvent* event) {
    dropItems_ = droppableItemCount(event->mimeData());
    if (dropItems_ == 0) {
        // Not ours: documents go on to the main frame.
        event->ignore();
        return;
    }
    {
        CurrentSketchScope scope(sketch());
        dropTracking_ = beginDropTracking(sketch()) == 1;
    }
    dragMoveEvent(event);
}

void CVQDView::dragMoveEvent(QDragMoveEvent* event) {
    Point16 point{};
    GObj* target = nullptr;
    // With one item the object it would go to is highlighted.
    if (dropPointAccepted(event, dropItems_ == 1, &point, &target)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CVQDView::dragLeaveEvent(QDragLeaveEvent* event) {
    endDropTrackingIfActive();
    event->accept();
}

void CVQDView::dropEvent(QDropEvent* event) {
    const bool actualSize = event->modifiers().testFlag(Qt::AltModifier);
    const bool keyColour = !event->modifiers().testFlag(Qt::ShiftModifier);
    Point16 point{};
    GObj* target = nullptr;
    if (dropTracking_ && dropSketch() != sketch()) {
        endDropTrackingIfActive();
    }
    // Several images go to the object under the point too: the first
    // replaces its image, the others become pictures.
    if (!dropPointAccepted(event, true, &point, &target)) {
        endDropTrackingIfActive();
        event->ignore();
        return;
    }
    bool placed = false;
    {
        CurrentSketchScope scope(sketch());
        UndoRecord* before = currentUndoRecord(sketch());
        int handed = 0;
        enumerateDropImages(
            event->mimeData(), actualSize,
            static_cast<std::uint32_t>(globalPreferences().screenResolution),
            [&](std::unique_ptr<MemoryImage> image) {
                const PictureImageSource source{.image = image.get(), .formatCode = image->genus()};
                const int mode =
                    handed++ == 0 ? kPictureCentredOnPosition : kPictureOnSelectedPoints;
                const int made = target != nullptr
                                     ? replacePictureImage(keyColour, target, source)
                                     : newPictureFromImage(keyColour, point, source, mode);
                if (made == 1) {
                    placed = true;
                    target = nullptr;
                }
                return true;
            });
        // One drop, one step to undo however many pictures it made.
        if (placed) {
            joinUndoRecordsSince(sketch(), before);
            requestViewRedraw(true);
        }
    }
    endDropTrackingIfActive();
    if (placed) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace trellion
