/*
 * Tells a caption which parts of a picture it can show and builds the text of the chosen one.
 * Callers reach the functions through the table that picturePartOps returns. picturePartText puts
 * the part number through pictureCanonicalPart before it compares, so parts 0 and 17 give the same
 * icon.
 */
#include "actions/pictures/picture_part_ops.h"

#include <iterator>

#include "actions/pictures/picture_icon_node.h"
#include "core/text/string_groups.h"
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

// The name text, as it stands or inside the icon.
MfsNode* picturePartText(const GObj* picture, std::int32_t part) {
    MfsNode* name = objectNamePartMfs(picture);
    // Without a name there is no icon either: null goes back before newPictureIconNode is called.
    if (name == nullptr || pictureCanonicalPart(picture, part) != kPictureIconForm) {
        return name;
    }
    return newPictureIconNode(picture, name);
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
