/*
 * Splits an image into row bands, has the worker pool look for opaque and transparent pixels in
 * each, and merges what the bands found. The job is begun with a wanted band count, given one
 * record per worker granted, run, read and only then ended, because the records are reached
 * through the job.
 */
#include "draw/pictures/images/image_alpha_scan.h"

#include <QImage>

#include "core/tasks/worker_pool.h"
#include "draw/pictures/images/image_table.h"

namespace trellion {

namespace {

struct AlphaBand {
    const QImage* image;
    int firstRow;
    int endRow;
    bool opaque;
    bool transparent;
};

void scanBand(void* record) {
    auto& band = *static_cast<AlphaBand*>(record);
    const int width = band.image->width();
    for (int y = band.firstRow; y < band.endRow; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(band.image->constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(row[x]) < kOpaqueAlpha) {
                band.transparent = true;
            } else {
                band.opaque = true;
            }
        }
        // Once both kinds are found, the rest of the band cannot change the answer.
        if (band.opaque && band.transparent) {
            return;
        }
    }
}

}  // namespace

std::int32_t alphaScanBandsWanted(int width, int height) {
    // An image of 640 by 480 gives 480 / 64 = 7, doubled to 14; a height of 40 gives 0, which is
    // raised to 1.
    std::int32_t wanted = height / 64;
    if (width > 256) {
        wanted *= 2;
    }
    return wanted < 1 ? 1 : wanted;
}

std::int32_t scanImageAlpha(const QImage& source, AlphaScan* out) {
    // Both ARGB32 forms keep alpha in the same place, so neither needs converting; other formats
    // would not suit the QRgb cast in scanBand. The bands point at this local, so it must outlive
    // the run.
    const QImage image = source.format() == QImage::Format_ARGB32 ||
                                 source.format() == QImage::Format_ARGB32_Premultiplied
                             ? source
                             : source.convertToFormat(QImage::Format_ARGB32);
    const int height = image.height();
    ParallelJob job;
    const std::int32_t workers =
        beginParallelJob(&job, alphaScanBandsWanted(image.width(), height), sizeof(AlphaBand));
    if (workers <= 0) {
        return workers;
    }
    const int rowsPerBand = height / workers;
    for (std::int32_t i = 0; i < workers; ++i) {
        auto* band = parallelJobRecord<AlphaBand>(job, i);
        band->image = &image;
        band->firstRow = i * rowsPerBand;
        // The last band takes the remainder: 480 rows over 14 workers give 34 each, and the last
        // band runs from 442 to 480.
        band->endRow = i == workers - 1 ? height : (i + 1) * rowsPerBand;
    }
    runParallelJob(scanBand, &job);
    AlphaScan result;
    for (std::int32_t i = 0; i < workers; ++i) {
        const auto* band = parallelJobRecord<AlphaBand>(job, i);
        result.hasOpaque = result.hasOpaque || band->opaque;
        result.hasTransparent = result.hasTransparent || band->transparent;
    }
    endParallelJob(&job);
    if (out != nullptr) {
        *out = result;
    }
    return workers;
}

std::int32_t scanImageAlpha(const ImageRecord& record, AlphaScan* out) {
    return scanImageAlpha(record.pixels(), out);
}

}  // namespace trellion
