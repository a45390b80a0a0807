/*
 * Turns a pointer state number into a Qt cursor in two steps: a table gives the state an id, then
 * the id selects a system shape or a picture. Pictures load on first use and stay in a cache
 * shared by both cursor lookups, so a QGuiApplication must exist before the first call.
 */
#include "shell/view/view_cursors.h"

#include <QHash>
#include <array>

#include "shell/app/art.h"

namespace trellion {

namespace {

// Indexed by state, so order matters; a missing entry would be zero and show the arrow.
constexpr std::array<int, kPointerStateCount> kStateCursor = {
    162, 161, 163, 149, 162, 161, 188, 188, 188, 164,             // 0-9
    165, 166, kSystemIBeam, kSystemIBeam, 189, 186, 149, 163, 162, 1382,  // 10-19
    162, 149, 161, 295, 296, 315, 297, 299, 298, 299,             // 20-29
    299, 149, 161, 161, 292, kSystemSizeWE, kSystemSizeNS,        // 30-36
};

// Kept by hand: an image id new to the state table must be added here and to the hot spots.
constexpr std::array<int, 18> kProgramCursors = {149, 161, 162, 163, 164, 165, 166, 186, 188,
                                                 189, 292, 295, 296, 297, 298, 299, 315, 1382};

struct HotSpot {
    int id;
    int x;
    int y;
};

// Hot spots on the 32 x 32 images: arrows at their tip, cross-hairs at their centre.
constexpr std::array<HotSpot, 18> kHotSpots = {{
    {149, 16, 16}, {161, 3, 2}, {162, 3, 2}, {163, 3, 2}, {164, 16, 16}, {165, 16, 16},
    {166, 16, 16}, {186, 16, 16}, {188, 3, 2}, {189, 3, 2}, {292, 16, 16}, {295, 16, 16},
    {296, 16, 16}, {297, 16, 16}, {298, 16, 16}, {299, 16, 16}, {315, 16, 16}, {1382, 3, 2},
}};

QCursor loadProgramCursor(int id) {
    static QHash<int, QCursor> cache;
    auto found = cache.constFind(id);
    if (found != cache.constEnd()) return *found;
    const QPixmap pixmap = artPixmap(QStringLiteral("cursor-%1").arg(id), 32);
    // Stays the arrow when the picture is null or the id has no hot spot; that result is cached
    // too, so loading isn't retried.
    QCursor cursor(Qt::ArrowCursor);
    for (const HotSpot& spot : kHotSpots)
        if (spot.id == id && !pixmap.isNull()) cursor = QCursor(pixmap, spot.x, spot.y);
    cache.insert(id, cursor);
    return cursor;
}

}  // namespace

QCursor programCursor(int id) {
    return loadProgramCursor(id);
}

int cursorIdForPointerState(int state) {
    if (state < 0 || state >= kPointerStateCount) return 0;
    return kStateCursor[static_cast<std::size_t>(state)];
}

const int* programCursorIds(int* count) {
    *count = static_cast<int>(kProgramCursors.size());
    return kProgramCursors.data();
}

QCursor cursorForPointerState(int state) {
    // State 12 gives kSystemIBeam and loads no picture; state 3 gives 149, which does.
    switch (const int id = cursorIdForPointerState(state)) {
        case 0: return QCursor(Qt::ArrowCursor);
        case kSystemIBeam: return QCursor(Qt::IBeamCursor);
        case kSystemSizeWE: return QCursor(Qt::SizeHorCursor);
        case kSystemSizeNS: return QCursor(Qt::SizeVerCursor);
        default: return loadProgramCursor(id);
    }
}

}  // namespace trellion
