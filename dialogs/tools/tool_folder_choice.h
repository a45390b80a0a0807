// Choose Tool Folder…: the folder picker with the example tools' box; the
// chosen folder becomes the preference, the example document is copied
// into it when asked, and the folder is scanned again with a summary.
#pragma once

#include <QString>
#include <string>

namespace trellion {

// Where the picker starts while no tool folder is chosen: a folder of its
// own under the user's data location, made when missing.
QString defaultToolFolder();

void chooseToolFolder();

// Copies "Example Tools.vqd" into the folder; a failure is alerted (207
// when the folder or an old copy is locked). The copy's code.
int copyExampleTools(const std::u16string& folder);

}  // namespace trellion
