// What a caption can show of an angle marker: its name, or its label, which
// an unnamed marker first derives from its construction.
#pragma once

namespace trellion {

struct KindPartOps;

const KindPartOps& angleMarkerLabelOps();

}  // namespace trellion
