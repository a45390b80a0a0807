#include "draw/port/anti_aliased/disc_stamp.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "draw/spans/span_fill.h"

namespace trellion {

namespace {

// One disc's coverage, a byte a pixel, `size` square, its centre `margin`
// pixels plus its phase from the top-left corner.
struct DiscMask {
    int size = 0;
    std::vector<std::uint8_t> coverage;
};

// The masks of one radius, made as phases are met. Each drawing thread
// keeps its own, so bands stamp without locking.
struct DiscMasks {
    double radius = -1;
    int margin = 0;
    std::array<std::unique_ptr<DiscMask>, kDiscStampPhases * kDiscStampPhases> byPhase;
};

DiscMask makeMask(double radius, int margin, int phaseX, int phaseY) {
    DiscMask mask;
    mask.size = 2 * margin + 1;
    QImage image(mask.size, mask.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(margin + static_cast<double>(phaseX) / kDiscStampPhases,
                             margin + static_cast<double>(phaseY) / kDiscStampPhases);
        QPainterPath path;
        path.addEllipse(centre, radius, radius);
        painter.fillPath(path, Qt::white);
    }
    mask.coverage.resize(static_cast<std::size_t>(mask.size) * mask.size);
    for (int y = 0; y < mask.size; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < mask.size; ++x) {
            mask.coverage[static_cast<std::size_t>(y) * mask.size + x] =
                static_cast<std::uint8_t>(qAlpha(row[x]));
        }
    }
    return mask;
}

// Masks kept for this many radii, the last used first: an iterated page
// mixes its points' dots with circles of a few sizes.
constexpr std::size_t kKeptRadii = 8;

const DiscMask& maskFor(long radiusSteps, int phaseX, int phaseY, int* margin) {
    thread_local std::vector<std::unique_ptr<DiscMasks>> kept;
    const double radius = static_cast<double>(radiusSteps) / kDiscStampPhases;
    auto found = std::find_if(kept.begin(), kept.end(),
                              [radius](const auto& masks) { return masks->radius == radius; });
    if (found == kept.end()) {
        if (kept.size() == kKeptRadii) {
            kept.pop_back();
        }
        auto masks = std::make_unique<DiscMasks>();
        masks->radius = radius;
        masks->margin = static_cast<int>(std::ceil(radius)) + 1;
        kept.insert(kept.begin(), std::move(masks));
    } else if (found != kept.begin()) {
        std::rotate(kept.begin(), found, found + 1);
    }
    DiscMasks& masks = *kept.front();
    *margin = masks.margin;
    auto& slot = masks.byPhase[static_cast<std::size_t>(phaseY) * kDiscStampPhases + phaseX];
    if (!slot) {
        slot = std::make_unique<DiscMask>(makeMask(radius, masks.margin, phaseX, phaseY));
    }
    return *slot;
}

}  // namespace

bool stampDisc(QImage& image, QPointF centre, double radius, std::uint32_t color,
               const QRect& clip) {
    if (!(radius > 0 && radius <= kStampedDiscRadius) ||
        !(std::fabs(centre.x()) < 1e6 && std::fabs(centre.y()) < 1e6)) {
        return false;
    }
    // The rasteriser takes coordinates in whole steps of its grid, rounded.
    const long gridX = std::lround(centre.x() * kDiscStampPhases);
    const long gridY = std::lround(centre.y() * kDiscStampPhases);
    const long pixelX = gridX >= 0 ? gridX / kDiscStampPhases
                                   : -((-gridX + kDiscStampPhases - 1) / kDiscStampPhases);
    const long pixelY = gridY >= 0 ? gridY / kDiscStampPhases
                                   : -((-gridY + kDiscStampPhases - 1) / kDiscStampPhases);
    const int phaseX = static_cast<int>(gridX - pixelX * kDiscStampPhases);
    const int phaseY = static_cast<int>(gridY - pixelY * kDiscStampPhases);
    // Radii are taken to the same grid: the copies of a circle of one size
    // differ in their last digits.
    const long radiusSteps = std::max(1L, std::lround(radius * kDiscStampPhases));
    int margin = 0;
    const DiscMask& mask = maskFor(radiusSteps, phaseX, phaseY, &margin);
    const QRect area = QRect(static_cast<int>(pixelX) - margin, static_cast<int>(pixelY) - margin,
                             mask.size, mask.size) &
                       clip & image.rect();
    if (area.isEmpty()) {
        return true;
    }
    const int left = static_cast<int>(pixelX) - margin;
    const int top = static_cast<int>(pixelY) - margin;
    const bool opaque = (color >> 24) == 255;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        const std::uint8_t* cover =
            mask.coverage.data() + static_cast<std::size_t>(y - top) * mask.size;
        for (int x = area.left(); x <= area.right(); ++x) {
            const int c = cover[x - left];
            if (c == 255 && opaque) {
                row[x] = color;
            } else if (c > 0) {
                blendSolidSpan(row + x, 1, color, c);
            }
        }
    }
    return true;
}

}  // namespace trellion
