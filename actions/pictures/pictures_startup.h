// Engine start-up of pictures: the kind's entries, its constraint computes,
// what the model and the document layer ask of pictures.
#pragma once

namespace trellion {

void installPictures();

}  // namespace trellion
