/*
 * Shows, hides and enables the controls of the Presentation page to suit its records.
 * arrangeControls decides from the records and not from the widgets, so a click on one of the
 * choices has to go through saveAndReload before the page can follow it.
 */
#include "dialogs/button_pages/present_button_page.h"

#include <QAbstractButton>

#include "dialogs/button_pages/property_rows.h"

namespace trellion {

namespace {
constexpr int kPauseControls[] = {1333, 1253, 1334};
constexpr int kStopControls[] = {1335, 1266, 1267, 1268};
constexpr int kChoices[] = {1305, 1306, 1266, 1267, 1268};
constexpr int kLastActionStops = 1266;
constexpr int kElapsedTime = 1252;
constexpr int kElapsedUnit = 1336;
constexpr int kSingleActionNote = 1337;
}  // namespace

PropPresentButtonPage::PropPresentButtonPage(ControlRecord* records, GObj* button)
    : ButtonPropPage(property_row::Presentation, records, button) {
    for (int id : kChoices)
        if (auto* radio = qobject_cast<QAbstractButton*>(control(id)))
            connect(radio, &QAbstractButton::clicked, this, [this] { saveAndReload(); });
}

void PropPresentButtonPage::arrangeControls() {
    const bool orderShown = (records_[0].flags & kRecordShown) != 0;
    const bool sequential = records_[0].integer() == 1;
    for (int id : kPauseControls)
        showControl(id, sequential);
    for (int id : kStopControls)
        showControl(id, !sequential);
    // Record 4 is the one the row table ties to control 1266. The time and its unit appear when it
    // holds 2 and the order is not sequential.
    const bool timed = !sequential && records_[4].integer() == 2;
    showControl(kElapsedTime, timed);
    showControl(kElapsedUnit, timed);
    enableControl(kLastActionStops, orderShown);
    showControl(kSingleActionNote, !orderShown);
}

}  // namespace trellion
