// The calculator's and the plot dialogs' picking in the sketch: the object
// under the pointer that such a dialog can take is the pick target (shown
// highlighted while the pointer rests on it); a click hands it to the dialog.
#pragma once

namespace trellion {

// Installs the object finders of the calculator and the plot dialogs.
void installValueDialogPicking();
void removeValueDialogPicking();
// Ends the picking of the dialog that just closed: its target's highlight goes.
void endValueDialogPicking();

}  // namespace trellion
