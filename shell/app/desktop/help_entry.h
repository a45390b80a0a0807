// The shell's help entry: Help buttons, F1, alerts and the Help menu open
// help locations ("help://" pages of the help folder, or web pages) through
// the URL service, with any query codes at the link's front expanded.
#pragma once

#include <cstdint>
#include <string_view>

namespace trellion {

// Opens item `topic` of the help locations (string group 21); 0 is no help.
void openHelpTopic(std::int32_t topic);

// Expands the link's query codes, opens it, and shows a failure other than
// a cancel through the alert table.
void openHelpLink(std::u16string_view link);

}  // namespace trellion
