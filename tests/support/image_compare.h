// Comparing rendered images with the reference images kept in the
// repository.
#pragma once

#include <QImage>
#include <QString>

namespace trellion::testing {

// Tolerant image comparison: the number of pixels whose channels differ by
// more than `tolerance`.
int differingPixels(const QImage& a, const QImage& b, int tolerance);

// The reference image at `relativePath` below the source tree
// (TRELLION_SOURCE_DIR). With TRELLION_UPDATE_REFERENCE set, `image` is
// written there first. A null image when there is none.
QImage referenceImage(const QString& relativePath, const QImage& image);

}  // namespace trellion::testing
