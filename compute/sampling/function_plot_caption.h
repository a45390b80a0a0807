// The default caption of a function plot: "y = f(x)", "r = f(θ)" and the
// like, from the function's label and the axes' names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trellion {

inline constexpr std::size_t kFunctionPlotCaptionLimit = 256;

// `form` 0 y of x, 1 x of y, 2 r of θ, 3 θ of r. The axis names (null or
// empty: unlabelled) count only for forms 0 and 1, whose dependent variable
// is the second axis for form 0 and the first for form 1; otherwise the
// names come from the expression vocabulary.
std::u16string functionPlotCaption(int form, std::u16string_view function,
                                   const std::u16string* firstAxis,
                                   const std::u16string* secondAxis);

// Makes the caption the derived label of every FunctionPlot: from the form
// and label of its function and the labels of its coordinate system's axes
// (not those of a custom tool's given system).
void installFunctionPlotCaption();

}  // namespace trellion
