/*
 * Runs a popup menu of the front sketch's motion targets and makes the chosen one the selection.
 * Each hover goes through highlight(), which puts the previous object back before it alters the
 * next, so one object at a time is changed. The temporary look is written into the object's own
 * fields, so run() takes the highlight off as soon as the menu closes and before it touches the
 * selection.
 */
#include "shell/bars/motion_controller/motion_target_menu.h"

#include <vector>

#include "actions/motions/motion_controller.h"
#include "commands/motion_controller/motion_controller_states.h"
#include "core/text/string_groups.h"
#include "interact/interact_services.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"
#include "shell/app/qt_text.h"

namespace trellion {

void MotionTargetMenu::highlight(GObj* obj) {
    if (obj == highlighted_) return;
    if (GObj* previous = highlighted_) {
        previous->hidden = savedHidden_;
        previous->highlightBits = static_cast<std::int16_t>(previous->highlightBits & ~kHighlighted);
        invalidateGObj(previous);
    }
    highlighted_ = obj;
    if (obj != nullptr) {
        // The old value is saved before it is overwritten, so a hidden target is hidden again once
        // the pointer leaves it.
        savedHidden_ = obj->hidden;
        obj->hidden = kShown;
        obj->highlightBits = static_cast<std::int16_t>(obj->highlightBits | kHighlighted);
        invalidateGObj(obj);
    }
    if (const auto refresh = interactServices().refreshDocumentViews; refresh && sketch_ != nullptr) {
        refresh(sketch_);
    }
}

bool MotionTargetMenu::run(QWidget* owner, QPoint at) {
    sketch_ = frontSketch();
    if (sketch_ == nullptr) return false;
    CurrentSketchScope scope(sketch_);
    const std::vector<GObj*> targets = getMotionTargets();
    if (targets.empty()) return false;
    QMenu menu(owner);
    QAction* title = menu.addAction(qtText(groupStringView(kMotionControllerTextGroup, motion_text::SetTarget)));
    title->setEnabled(false);
    menu.addSeparator();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        QAction* item = menu.addAction(qtText(motionTargetItemText(targets[i])));
        item->setData(kFirstTargetCommand + static_cast<int>(i));
    }
    QObject::connect(&menu, &QMenu::hovered, &menu, [&](QAction* action) {
        CurrentSketchScope inside(sketch_);
        // The greyed title carries no data and gives -1, so its index is out of range and clears
        // the highlight; data 4098 gives index 2.
        const int command = action->data().isValid() ? action->data().toInt() : -1;
        const int index = command - kFirstTargetCommand;
        highlight(index >= 0 && index < static_cast<int>(targets.size()) ? targets[index] : nullptr);
    });
    // The hover handler holds the target list by reference, which works because the menu is
    // destroyed before the list.
    QAction* chosen = exec(&menu, at);
    highlight(nullptr);
    const int index = chosen != nullptr && chosen->data().isValid() ? chosen->data().toInt() - kFirstTargetCommand : -1;
    if (index < 0 || index >= static_cast<int>(targets.size())) return false;
    deselectAll();
    selectGObj(targets[index]);
    return true;
}

}  // namespace trellion
