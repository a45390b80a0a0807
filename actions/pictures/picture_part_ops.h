// What a caption can show of a picture: its icon or its name.
#pragma once

#include <cstdint>

namespace trellion {

struct KindPartOps;

// The forms a picture offers; form 0 is the icon, any unknown form the name.
inline constexpr std::int32_t kPictureIconForm = 17;
inline constexpr std::int32_t kPictureNameForm = 11;

const KindPartOps& picturePartOps();

}  // namespace trellion
