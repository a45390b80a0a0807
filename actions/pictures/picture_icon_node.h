// A picture shown in formatted text as its icon: an inline node that draws
// the picture's image one and a half lines of the text's font high, and
// stands for the picture's name text in plain text and markup.
#pragma once

namespace trellion {

struct GObj;
struct MfsNode;

// The node takes the name text as its content. Null (the name text freed)
// when the node cannot be made.
MfsNode* newPictureIconNode(const GObj* picture, MfsNode* nameText);
bool isPictureIconNode(const MfsNode* node);
const GObj* pictureOfIconNode(const MfsNode* node);

}  // namespace trellion
