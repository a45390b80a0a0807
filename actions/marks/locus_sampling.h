// The sampling state of a locus (0 or 1 while it samples as a whole), which
// the drag marks read to leave a locus alone when only its driving point
// moves along its path. The sampled-path kinds install the reader; without
// one every locus reads 0.
#pragma once

namespace trellion {

struct GObj;

using LocusSamplingReader = int (*)(const GObj* locus);
void setLocusSamplingReader(LocusSamplingReader reader);
int locusSamplingState(const GObj* locus);

}  // namespace trellion
