// Path family 6: loci, function plots, parametric curves and custom-
// transformed paths as paths. Points can be put on them, found nearest,
// measured by fractions of their domain and crossed with other paths.
// Operations that need an exact point evaluate the curve through its
// driver and put the driver back before they return.
#pragma once

namespace trellion {

// Fills the family's slots of the path protocol at start-up, and tells the
// crossings of sampled paths the forms of plots and how two plots cross.
void installLocusPaths();
// Forgets the drivers the solver holds.
void resetLocusPaths();

}  // namespace trellion
