/*
 * Keeps the select check box enabled only while radio button 1266 or 1268 is checked, and looks
 * again after each load and each click on a radio button.
 */
#include "dialogs/button_pages/hide_show_button_page.h"

#include <QAbstractButton>

#include "dialogs/button_pages/property_rows.h"

namespace trellion {

namespace {
constexpr int kAlwaysShow = 1266;
constexpr int kToggle = 1268;
constexpr int kSelectShown = 1129;
}  // namespace

PropHideShowButtonPage::PropHideShowButtonPage(ControlRecord* records, GObj* button)
    : ButtonPropPage(property_row::HideShow, records, button) {
    for (int id = kAlwaysShow; id <= kToggle; ++id)
        if (auto* radio = qobject_cast<QAbstractButton*>(control(id)))
            connect(radio, &QAbstractButton::clicked, this, [this] { arrangeControls(); });
    // Virtual calls made in the base constructors cannot reach this override, so the first
    // arranging is done here.
    arrangeControls();
}

void PropHideShowButtonPage::arrangeControls() {
    enableControl(kSelectShown, isChecked(kAlwaysShow) || isChecked(kToggle));
}

}  // namespace trellion
