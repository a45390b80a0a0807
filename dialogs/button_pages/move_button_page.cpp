/*
 * Fills the speed box of the Move page with its four texts and keeps both destination choices
 * enabled whatever speed is picked.
 */
#include "dialogs/button_pages/move_button_page.h"

#include <QComboBox>

#include "dialogs/button_pages/button_page_texts.h"
#include "dialogs/button_pages/property_rows.h"

namespace trellion {

namespace {
constexpr int kSpeed = 1130;
constexpr int kFirstSpeedText = 9;
constexpr int kSpeedCount = 4;
}  // namespace

PropMoveButtonPage::PropMoveButtonPage(ControlRecord* records, GObj* button)
    : ButtonPropPage(property_row::Move, records, button) {
    if (auto* speeds = qobject_cast<QComboBox*>(control(kSpeed))) {
        // Adds texts 9 to 12 before the connection below exists, so filling the box does not
        // already run arrangeControls.
        for (int i = 0; i < kSpeedCount; ++i)
            speeds->addItem(propertyPageText(kFirstSpeedText + i));
        connect(speeds, &QComboBox::currentIndexChanged, this, [this] { arrangeControls(); });
    }
}

// Every speed keeps its choice of destination, the instant one too.
void PropMoveButtonPage::arrangeControls() {
    enableControl(1266, true);
    enableControl(1267, true);
}

}  // namespace trellion
