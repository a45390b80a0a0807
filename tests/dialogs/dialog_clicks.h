// Clicks on dialog controls as a user makes them.
#pragma once

#include <QAbstractButton>
#include <QTest>

#include "dialogs/framework/dialog_template.h"

namespace trellion::testing {

// Clicks radio button `id` of `dialog` on its circle: a radio button takes
// clicks on its circle and text only.
inline void clickRadio(QWidget* dialog, int id) {
    auto* radio = static_cast<QAbstractButton*>(dialogControl(dialog, id));
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(4, radio->height() / 2));
}

}  // namespace trellion::testing
