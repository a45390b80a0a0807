/*
 * Makes unique image-table entries, either as a full copy of an entry or from the part of it
 * inside a polygon. Both ways fill a fresh ImageRecord and offer it to addImageToStore, whose
 * result settles who owns it: the table on a non-zero index, otherwise this code, which deletes
 * it. Index 0 thus means failure to the callers.
 */
#include "actions/pictures/images/picture_crop.h"

#include <new>

#include "draw/pictures/images/image_table.h"
#include "draw/pictures/picture_crop.h"

namespace trellion {

namespace {

// The table takes the record; a unique entry is never shared, so its pixels
// may follow the polygon without touching other pictures.
int addUnique(std::unique_ptr<MemoryImage> image) {
    ImageRecord* record = newImageRecord(std::move(image));
    if (record == nullptr) {
        return 0;
    }
    const int index = addImageToStore(record, true);
    if (index == 0) {
        delete record;
    }
    return index;
}

}  // namespace

int copyImageAsUnique(int index) {
    const ImageRecord* source = imageFromStore(index);
    if (source == nullptr || source->memoryImage == nullptr) {
        return 0;
    }
    return addUnique(copyMemoryImage(*source->memoryImage));
}

bool cropPictureImage(int sourceIndex, const std::vector<DPoint>& polygon, int* croppedIndex,
                      DPoint* origin) {
    const ImageRecord* source = imageFromStore(sourceIndex);
    if (source == nullptr || polygon.size() < 3) {
        return false;
    }
    std::vector<PointD> points;
    points.reserve(polygon.size());
    for (const DPoint& p : polygon) {
        points.push_back({p.x, p.y});
    }
    auto* record = new (std::nothrow) ImageRecord;
    if (record == nullptr) {
        return false;
    }
    QPoint at;
    if (!pictureQuadBounds(*source, static_cast<int>(points.size()), points.data(), record, &at)) {
        delete record;
        return false;
    }
    const int index = addImageToStore(record, true);
    if (index == 0) {
        delete record;
        return false;
    }
    // The old entry goes only once the new one is in the table, so every earlier return leaves
    // *croppedIndex and *origin as they were, and the source pixels are no longer needed by then.
    releaseImage(*croppedIndex);
    *croppedIndex = index;
    *origin = DPoint{static_cast<double>(at.x()), static_cast<double>(at.y())};
    return true;
}

}  // namespace trellion
