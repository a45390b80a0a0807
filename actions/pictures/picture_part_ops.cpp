#include "actions/pictures/picture_part_ops.h"

#include <iterator>

#include "core/string_groups.h"
#include "mathtext/references/kind_parts.h"

namespace trellion {

namespace {

constexpr std::int32_t kPictureIconItem = 11;
constexpr std::int32_t kDescriptionItem = 4;

constexpr PartRow kPictureParts[] = {
    {.part = kPictureIconForm, .group = kPropertyFieldLabelGroup, .item = kPictureIconItem},
    {.part = kPictureNameForm, .group = kPropertyFieldLabelGroup, .item = kDescriptionItem},
};

const PartRow* picturePartTable(const GObj*, int* count) {
    *count = static_cast<int>(std::size(kPictureParts));
    return kPictureParts;
}

std::int32_t pictureCanonicalPart(const GObj*, std::int32_t part) {
    return part == 0 || part == kPictureIconForm ? kPictureIconForm : kPictureNameForm;
}

// Both forms show the name text; the icon form's inline image is not drawn yet.
MfsNode* picturePartText(const GObj* picture, std::int32_t) {
    return objectNamePartMfs(picture);
}

const KindPartOps kPicturePartOps{
    .table = picturePartTable,
    .options = nullptr,
    .text = picturePartText,
    .canonical = pictureCanonicalPart,
};

}  // namespace

const KindPartOps& picturePartOps() {
    return kPicturePartOps;
}

}  // namespace trellion
