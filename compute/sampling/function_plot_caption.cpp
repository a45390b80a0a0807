#include "compute/sampling/function_plot_caption.h"

#include "core/string_groups.h"

namespace trellion {

namespace {

constexpr int kIndependentName = 32;
constexpr int kDependentName = 36;

std::u16string_view nameOr(const std::u16string* axis, int item) {
    if (axis != nullptr && !axis->empty()) {
        return *axis;
    }
    return groupStringView(kExpressionVocabularyGroup, item);
}

}  // namespace

std::u16string functionPlotCaption(int form, std::u16string_view function,
                                   const std::u16string* firstAxis,
                                   const std::u16string* secondAxis) {
    if (form < 0 || form > 3) {
        form = 0;
    }
    const bool cartesian = form <= 1;
    const std::u16string* dependentAxis = !cartesian ? nullptr : form == 0 ? secondAxis : firstAxis;
    const std::u16string* independentAxis = !cartesian ? nullptr : form == 0 ? firstAxis : secondAxis;
    std::u16string caption(nameOr(dependentAxis, kDependentName + form));
    caption += u" = ";
    caption += function;
    caption += u"(";
    caption += nameOr(independentAxis, kIndependentName + form);
    caption += u")";
    if (caption.size() > kFunctionPlotCaptionLimit) {
        caption.resize(kFunctionPlotCaptionLimit);
    }
    return caption;
}

}  // namespace trellion
