// Handler 76: the head type (0 to 3) or the arrows' end (4, 5) of the
// selected path markers.
#include "commands/handlers/command_handler_list.h"
#include "model/kinds/path_markers/path_marker_edits.h"
#include "model/sketch/current_sketch.h"
#include "model/update/command_groups.h"

namespace trellion {

std::int32_t arrowHeadCommand(std::int32_t argument) {
    if (currentSketch() == nullptr) {
        return 0;
    }
    const int result = setPathMarkerStyle(argument & (0xFF | kKeepPathMarkerDefaults));
    markDocumentChanged(commandGroupBit(7));
    return result;
}

}  // namespace trellion
