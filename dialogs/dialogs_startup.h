// Puts the dialogs into the application before it starts: they open over
// its main window, and once start-up is over its alerts are the program's
// own error dialog. The program and the application tests call it alike.
#pragma once

namespace trellion {

class CVQDApp;

void installDialogs(CVQDApp& app);
void removeDialogs();

}  // namespace trellion
