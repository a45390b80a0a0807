/*
 * Chooses the template for a function's default caption and rebuilds the caption from it. The new
 * caption is parsed before the old one is freed, so a failure keeps the old text and marks it
 * stale. The building flag makes a nested refresh return at once while the label and the template
 * are being worked out.
 */
#include "compute/calculations/function_caption.h"

#include "compute/calculations/expression_object.h"
#include "core/text/string_groups.h"
#include "mathtext/labels/label_reading.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/object_text/object_templates.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

constexpr int kFunctionCaptionItem = 58;
constexpr int kApproxDerivativeCaptionItem = 59;
constexpr int kDataFunctionCaptionItem = 60;

}  // namespace

// Tokens are tested before the genus: an object without them has no equation to show and gets the
// data caption.
int functionCaptionItem(const GObj* obj) {
    if (expressionData(obj).tokens.count <= 0) {
        return kDataFunctionCaptionItem;
    }
    return genusIsA(obj->genus, genus::ApproxDerivative) ? kApproxDerivativeCaptionItem
                                                         : kFunctionCaptionItem;
}

void refreshFunctionCaption(GObj* obj, GObj* const*) {
    MeasureData& measure = expressionData(obj).measure;
    if (measure.building) {
        return;
    }
    measure.building = 1;
    // The caption names the function: give it a label first when it has none.
    refreshLabelToLevel(obj, label_origin::Derived);
    const std::u16string_view text =
        groupStringView(kToolMenuAndTemplateGroup, functionCaptionItem(obj));
    MfsNode* caption =
        parseTemplateFor(obj, objectPlaceholder, text.data(), text.size(), kMfsUtf16Encoding);
    measure.building = 0;
    if (caption == nullptr) {
        measure.stale |= 1;
        return;
    }
    // Invalidated once with the old caption and again with the new one, since the two may cover
    // different areas.
    invalidateGObj(obj);
    freeMfsTree(measure.caption);
    measure.caption = caption;
    measure.stale = 0;
    runTextCategoryUpdater(obj);
    invalidateGObj(obj);
}

}  // namespace trellion
