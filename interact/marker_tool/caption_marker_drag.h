// Angle markers dragged out of a caption edit's click tracker: the Marker
// tool's tracker and creation behind the edit's hooks.
#pragma once

namespace trellion {

void installCaptionMarkerDrag();

}  // namespace trellion
