// The shell's help entry: dialogs and alerts hand it an item of the help
// locations (string group 21). The help pages themselves come later; until
// then the entry keeps the topic asked for, so nothing pretends to open.
#pragma once

#include <cstdint>

namespace trellion {

void openHelpTopic(std::int32_t topic);

}  // namespace trellion
