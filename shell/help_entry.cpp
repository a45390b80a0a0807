/*
 * Remembers the last nonzero topic asked for; zero leaves it unchanged.
 */
#include "shell/help_entry.h"

#include "shell/shell_state.h"

namespace trellion {

void openHelpTopic(std::int32_t topic) {
    if (topic != 0) shellState().lastHelpTopic = topic;
}

}  // namespace trellion
