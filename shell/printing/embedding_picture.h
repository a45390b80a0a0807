// The picture another program shows for an embedded sketch: the page's
// visible rectangle drawn as printing draws it, at 96 dots per inch and
// 100 percent.
#pragma once

#include <QImage>

namespace trellion {

class CVQDView;

// The visible rectangle of the view's sketch; a null image without a sketch.
QImage embeddingPicture(CVQDView* view);

}  // namespace trellion
