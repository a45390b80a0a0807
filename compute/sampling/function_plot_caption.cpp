/*
 * Builds a plot's caption in the shape "dependent = function(independent)". The installed source
 * takes the function from the plot's first parent and the axis labels from its second, and passes
 * them to the formatter, which chooses between axis labels and vocabulary words by form.
 */
#include "compute/sampling/function_plot_caption.h"

#include "compute/calculations/expression_object.h"
#include "core/text/string_groups.h"
#include "mathtext/labels/auto_labels.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

// First items of two runs in the vocabulary group; the form is added to each, so form 2 reads
// items 34 and 38.
constexpr int kIndependentName = 32;
constexpr int kDependentName = 36;

std::u16string_view nameOr(const std::u16string* axis, int item) {
    if (axis != nullptr && !axis->empty()) {
        return *axis;
    }
    return groupStringView(kExpressionVocabularyGroup, item);
}

// The form of the plotted function (y of x when it has none).
int plotFormOf(const GObj* function) {
    return function->kind == kind::Expression ? expressionData(function).tokens.form : 0;
}

bool captionOfPlot(GObj* plot, std::u16string& out) {
    GObj* function = listPointer<GObj>(plot->parents, 0);
    if (function == nullptr) {
        return false;
    }
    // Both stay empty, and so fall back to the vocabulary, without a coordinate system or with a
    // given one.
    std::u16string axes[2];
    const GObj* system = listPointer<GObj>(plot->parents, 1);
    if (system != nullptr && system->kind == kind::CoordSys && givenIndexOf(*system) == kNotAGiven) {
        for (int i = 0; i < 2; ++i) {
            if (const GObj* axis = listPointer<GObj>(system->parents, i)) {
                axes[i] = labelText(axis->label);
            }
        }
    }
    const std::u16string name(getObjectLabel(function, label_origin::Derived));
    out = functionPlotCaption(plotFormOf(function), name, &axes[0], &axes[1]);
    return true;
}

}  // namespace

void installFunctionPlotCaption() {
    setPlotCaptionSource(captionOfPlot);
}

std::u16string functionPlotCaption(int form, std::u16string_view function,
                                   const std::u16string* firstAxis,
                                   const std::u16string* secondAxis) {
    // An unknown form counts as 0, which also keeps the vocabulary items within their runs of
    // four.
    if (form < 0 || form > 3) {
        form = 0;
    }
    const bool cartesian = form <= 1;
    // With axes "u" and "v" and function "f", form 0 gives "v = f(u)" and form 1 gives "u = f(v)".
    const std::u16string* dependentAxis = !cartesian ? nullptr : form == 0 ? secondAxis : firstAxis;
    const std::u16string* independentAxis = !cartesian ? nullptr : form == 0 ? firstAxis : secondAxis;
    std::u16string caption(nameOr(dependentAxis, kDependentName + form));
    caption += u" = ";
    caption += function;
    caption += u"(";
    caption += nameOr(independentAxis, kIndependentName + form);
    caption += u")";
    // The limit counts UTF-16 units, closing bracket included.
    if (caption.size() > kFunctionPlotCaptionLimit) {
        caption.resize(kFunctionPlotCaptionLimit);
    }
    return caption;
}

}  // namespace trellion
