// The Iterate command: the user selects pre-images (and, for Iterate to
// Depth, a depth parameter first), assigns their first images by clicking in
// the sketch while the Iterate dialog is open, and OK keeps the iteration
// that the dialog previewed; Cancel leaves the sketch as it was.
#pragma once

#include <cstdint>

namespace trellion {

struct IterateSetup;

// The Iterate dialog as the engine sees it. The dialog layer installs it at
// start-up; tests install a scripted one. With none installed the command
// does nothing (and its menu item stays disabled).
class IterateDialogs {
  public:
    virtual ~IterateDialogs() = default;
    // Runs the dialog modally over the set-up: picks in the sketch go to
    // assignIterateImage, the dialog's commands to setIterateDialogOption,
    // each followed by iterateDialogUpdate. 1 for OK.
    virtual int runIterate(IterateSetup& setup, int helpTopic) = 0;
};

void setIterateDialogs(IterateDialogs* dialogs);
IterateDialogs* iterateDialogs();

// The command's argument bit that asks for a depth parameter.
inline constexpr std::int32_t kIterateToDepth = 0x100;

// Handler 61. Answers 0.
std::int32_t iterateCommand(std::int32_t argument);

}  // namespace trellion
