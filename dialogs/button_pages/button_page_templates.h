// The dialog templates of the action-button pages and the Animate page, and
// the control of each that must fit inside the sheet. Menu buttons are not
// in the templates: the pages make them on the places given here.
#pragma once

#include <QRect>

#include "dialogs/framework/dialog_template.h"

namespace trellion {

// The template of a page row (6 to 11); an empty one for other rows.
const DialogTemplate& buttonPageTemplate(int row);
int buttonPageExtentControl(int row);

// Where the menu buttons of the Link and Animate pages go (dialog units).
namespace menu_button_place {
inline constexpr QRect LinkPage{60, 22, 150, 14};
inline constexpr QRect LinkButton{60, 42, 150, 14};
inline constexpr QRect Direction{60, 64, 110, 14};
inline constexpr QRect Speed{60, 96, 70, 14};
}  // namespace menu_button_place

// The one control of the Scroll page that no other control shares: its
// group box, which may carry the id that untitled statics share elsewhere.
inline constexpr int kScrollGroupId = 65535;

}  // namespace trellion
