// The program's one start-up and shut-down. main() and the window tests both
// start the program through it, so what the tests drive is what users run:
// the dialogs put in, then the application's own start-up (engine, services,
// main window) in its real order.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace trellion {

class CVQDApp;

// The organisation and program names that the settings file is kept under.
void nameProgram();

// Starts the program on its command-line arguments. `standIns` runs once the
// dialogs are in and before the application starts: a test puts its answers
// in place of the user's there (an alert box that records). False when the
// program is not to run (start-up failed, or a running copy took the files).
bool startProgram(CVQDApp& app, const QStringList& arguments, const QString& workingFolder,
                  const std::function<void(CVQDApp&)>& standIns = {});

// Ends what startProgram began, in reverse order; the program's exit code.
int endProgram(CVQDApp& app);

}  // namespace trellion
