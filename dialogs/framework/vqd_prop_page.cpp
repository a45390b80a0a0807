/*
 * Moves a page's control records into and out of its controls and stretches the surrounding sheet
 * while the page is shown. The sheet drives it: onSetActive loads and then measures, onKillActive
 * saves, applies and takes the stretch back. Both exchange through doDataExchange, and growth_
 * carries the added size from one to the other. A measurement therefore has to start from an
 * ungrown sheet, after a successful onKillActive or a fresh layout.
 */
#include "dialogs/framework/vqd_prop_page.h"

#include <QTabBar>

#include "dialogs/dialogs_state.h"
#include "dialogs/framework/vqd_prop_sheet.h"
#include "shell/app/desktop/help_entry.h"

namespace trellion {

namespace {

// How far inside the tab control's edges the extent control must end.
constexpr int kExtentMargin = 14;

void moveBy(QWidget* widget, QSize delta) {
    if (widget == nullptr) return;
    widget->update();
    widget->move(widget->pos() + QPoint(delta.width(), delta.height()));
    widget->update();
}

void growBy(QWidget* widget, QSize delta) {
    if (widget != nullptr) widget->resize(widget->size() + delta);
}

}  // namespace

VQDPropPage::VQDPropPage(const DialogTemplate& pageTemplate, int extentControlId, ControlRecord* records,
                         void* object, ControlIdMap idMap, int pageRow, int recordCount)
    : caption_(pageTemplate.caption),
      pageRow_(pageRow),
      recordCount_(recordCount),
      records_(records),
      object_(object),
      idMap_(std::move(idMap)),
      extentControlId_(extentControlId) {
    markControlScope(this);
    buildDialogTemplate(this, pageTemplate);
    setWindowTitle({});
}

// Null until the page sits in a sheet's window, so callers check the result.
CVQDPropSheet* VQDPropPage::sheet() const {
    return dynamic_cast<CVQDPropSheet*>(window());
}

void VQDPropPage::showHelp() {
    if (helpTopic_ != 0) openHelpTopic(helpTopic_);
}

bool VQDPropPage::exchangeRecords(DataExchange& exchange) {
    dialogsState().currentPageRow = pageRow_;
    bool ok = true;
    for (int i = 0; i < recordCount_; ++i) {
        const int id = idMap_ ? idMap_(pageRow_, i) : 0;
        // A record without an id, or whose control is not on this page, is skipped and does not
        // count as a failure.
        if (id == 0 || dialogControl(this, id) == nullptr) continue;
        // The call stands left of && so that an earlier failure cannot short-circuit it.
        ok = exchangeControlRecord(this, exchange, id, records_[i], true) && ok;
    }
    return ok && !exchange.failed;
}

bool VQDPropPage::doDataExchange(DataExchange& exchange) {
    if (!exchangeRecords(exchange)) return false;
    CVQDPropSheet* owner = sheet();
    if (exchange.save && owner != nullptr && owner->applyCallback()) {
        if (owner->applyCallback()(owner->dataRecord()) != 0) {
            // The reload uses its own exchange and its result is ignored, so the save still counts
            // as successful.
            DataExchange reload{.save = false};
            exchangeRecords(reload);
        }
    }
    return true;
}

void VQDPropPage::resizeSheetBy(QSize delta) {
    CVQDPropSheet* owner = sheet();
    if (owner == nullptr) return;
    // A minimum size would hold the sheet back when the delta is negative.
    owner->setMinimumSize(0, 0);
    growBy(owner, delta);
    growBy(this, delta);
    growBy(owner->tabControl(), delta);
    for (int id : {dialog_id::Ok, dialog_id::Cancel, dialog_id::SheetHelp}) moveBy(dialogControl(owner, id), delta);
}

void VQDPropPage::onSetActive() {
    DataExchange load{.save = false};
    doDataExchange(load);
    // Before its first layout the sheet's sizes mean nothing; the layout
    // fits the page then.
    CVQDPropSheet* owner = sheet();
    if (owner != nullptr && owner->laidOut()) fitSheetToExtent();
}

void VQDPropPage::fitSheetToExtent() {
    growth_ = QSize(0, 0);
    CVQDPropSheet* owner = sheet();
    QWidget* extent = extentControlId_ != 0 ? dialogControl(this, extentControlId_) : nullptr;
    if (owner == nullptr || extent == nullptr) return;
    // Mapped to the sheet, the extent control shares coordinates with the tab control, which is
    // the sheet's child.
    const QRect e(extent->mapTo(owner, QPoint()), extent->size());
    const QRect t = owner->tabControl()->geometry();
    // With the tab control's right edge at 407, an extent control ending at 420 gives 420 - 407 +
    // 14 = 27 more pixels; one ending at 390 gives -3, which becomes 0.
    growth_ = {std::max(0, e.x() + e.width() - (t.x() + t.width()) + kExtentMargin),
               std::max(0, e.y() + e.height() - (t.y() + t.height()) + kExtentMargin)};
    if (!growth_.isNull()) resizeSheetBy(growth_);
}

bool VQDPropPage::onKillActive() {
    DataExchange save{.save = true};
    if (!doDataExchange(save)) {
        if (save.failedControl != nullptr) save.failedControl->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Undone only once the save has succeeded: a page that stays keeps its room, and the next page
    // measures from the base size.
    if (!growth_.isNull()) {
        resizeSheetBy(QSize(-growth_.width(), -growth_.height()));
        growth_ = QSize(0, 0);
    }
    return true;
}

// The sheet's OK commits through its page logic; a page has nothing more to
// do, and the sketch-dialog registration ends with the sheet's pick filter.
void VQDPropPage::onOK() {}

void VQDPropPage::onCancel() {
    suppressValidation_ = true;
}

bool VQDPropPage::leavesWithoutValidation(const QWidget* control) const {
    CVQDPropSheet* owner = sheet();
    // Only the sheet's own buttons count; a control on the page with the same id is still checked.
    if (control == nullptr || owner == nullptr || control->parentWidget() != owner) return false;
    const int id = controlIdOf(control);
    return id == dialog_id::Cancel || id == dialog_id::Help || id == dialog_id::SheetHelp;
}

}  // namespace trellion
