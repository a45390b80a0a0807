#include "actions/markers/angle_marker_label_ops.h"

#include <iterator>

#include "core/text/string_groups.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/references/kind_parts.h"

namespace trellion {

namespace {

constexpr std::int32_t kLabelItem = 0;
constexpr std::int32_t kNameItem = 6;
// An older number of the label form.
constexpr std::int32_t kOldLabelPart = 2;

constexpr PartRow kAngleMarkerParts[] = {
    {.part = kPartValue, .group = kPropertyFieldLabelGroup, .item = kNameItem},
    {.part = kPartLabel, .group = kPropertyFieldLabelGroup, .item = kLabelItem},
};

const PartRow* angleMarkerLabelForms(const GObj*, int* count) {
    *count = static_cast<int>(std::size(kAngleMarkerParts));
    return kAngleMarkerParts;
}

// The text is a copy the reference owns, shown in the caption's own font.
void angleMarkerLabelDefaults(const GObj*, std::int32_t, PartOptions* options) {
    options->reparse = false;
    options->stripFontAndSize = true;
    options->ownTree = false;
}

std::int32_t mapAngleMarkerLabelForm(const GObj*, std::int32_t part) {
    switch (part) {
        case kPartValueDisplay:
            return kPartValueDisplay;
        case kPartLabel:
        case kOldLabelPart:
            return kPartLabel;
        default:
            return kPartName;
    }
}

// The label, derived from the construction first when the marker has none
// yet; else the marker's name.
MfsNode* angleMarkerLabelText(const GObj* marker, std::int32_t part) {
    return mapAngleMarkerLabelForm(marker, part) == kPartLabel ? objectNameMfs(marker)
                                                               : objectNamePartMfs(marker);
}

const KindPartOps kAngleMarkerLabelOps{
    .table = angleMarkerLabelForms,
    .options = angleMarkerLabelDefaults,
    .text = angleMarkerLabelText,
    .canonical = mapAngleMarkerLabelForm,
};

}  // namespace

const KindPartOps& angleMarkerLabelOps() {
    return kAngleMarkerLabelOps;
}

}  // namespace trellion
