// The picture another program shows for an embedded sketch: the page's
// visible rectangle drawn as printing draws it, at 96 dots per inch and
// 100 percent. A file manager's thumbnail of a document is this picture of
// its first page.
#pragma once

#include <QImage>

namespace trellion {

struct DrawPort;
struct Sketch;

// The visible rectangle of the page drawn on `viewPort`, a view's port or one
// that is never shown; a null image without a sketch.
QImage embeddingPicture(Sketch* sketch, const DrawPort& viewPort);

}  // namespace trellion
