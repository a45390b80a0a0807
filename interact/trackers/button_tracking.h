// Buttons under the pointer and the keyboard: a press inside a button's
// frame follows the pointer with the pressed look and presses the button on
// a release inside; typed characters press buttons by their shortcut keys.
#pragma once

namespace trellion {

// Fills the button entries of InteractServices, the kinds' click tracker
// among them.
void installButtonInteraction();

}  // namespace trellion
