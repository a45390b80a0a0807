// How a wandering point is turned back toward the window: near an edge (the
// outer fifth of the range) its move grows away from that edge, in full
// once it is a tenth of the range outside.
#pragma once

namespace trellion {

// The change of the move along one axis for a coordinate between the edges.
double wanderPush(double coordinate, double lowEdge, double highEdge, double speed);

}  // namespace trellion
