// Puts the dialogs into the application before it starts: they open over
// its main window, once start-up is over its alerts are the program's own
// error dialog, and child frames get the owner-drawn page tabs. The program
// and the application tests call it alike.
#pragma once

namespace trellion {

class CVQDApp;

void installDialogs(CVQDApp& app);
void removeDialogs();

}  // namespace trellion
