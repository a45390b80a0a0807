/*
 * Turns a script tool's rows into laid-out texts and draws them, as images for the list or
 * straight onto a port. fill() builds three vectors that share one index: the row, its text tree
 * and its size. A null tree marks a separator line, so ascent() and draw() test for it. The trees
 * belong to this object and live until the next clear(), which fill() and the destructor both
 * call.
 */
#include "shell/bars/script_view/script_row_painter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "draw/port/draw_port.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/port/surface.h"
#include "draw/port/surface_pixel_ratio.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

namespace {

// Extra height added to a text row; paint() centres the text in it, which leaves 2 pixels above
// and 2 below.
constexpr int kRowPadding = 4;
constexpr int kSeparatorHeight = 4;
constexpr int kSeparatorOffset = 2;
constexpr int kTextLeft = 4;

// Font 1 at the size, plain and black.
DrawContext rowContext(int textSize) {
    DrawContext context;
    context.style = MfsTextStyle{.font = 1, .size = static_cast<std::int16_t>(textSize), .bold = 1,
                                 .italic = 1, .underline = 1, .overMark = 1, .width = 1, .red = 1,
                                 .green = 1, .blue = 1, .scriptLevel = 0};
    return context;
}

bool isLine(const ScriptRow& row) {
    return row.kind == ScriptRowKind::DottedLine || row.kind == ScriptRowKind::SolidLine;
}

// Reads red from the high byte, so 0xFF8080 gives 255, 128, 128. The window colour in paint() has
// red in its low byte and must not be passed here.
QColor colorOf(unsigned rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace

ScriptRowTexts::~ScriptRowTexts() {
    clear();
}

// Trees are raw pointers, so they are freed before the vector that holds them is emptied.
void ScriptRowTexts::clear() {
    for (MfsNode* tree : trees_) {
        freeMfsTree(tree);
    }
    trees_.clear();
    rows_.clear();
    sizes_.clear();
}

void ScriptRowTexts::fill(Sketch* tool, int textSize, DrawPort* port) {
    clear();
    textSize_ = textSize;
    // Without a tool the list stays empty, though the new text size has already been stored.
    if (tool == nullptr) {
        return;
    }
    rows_ = scriptRows(*tool);
    trees_.reserve(rows_.size());
    sizes_.reserve(rows_.size());
    CurrentSketchScope scope(tool);
    DrawContext context = rowContext(textSize);
    context.port = port;
    settleScriptRowNames(tool, rows_);
    for (const ScriptRow& row : rows_) {
        MfsNode* tree = isLine(row) ? nullptr : scriptRowMfs(tool, row);
        // A null tree is stored for a separator too; leaving it out would shift the trees and
        // sizes of the rows after it.
        trees_.push_back(tree);
        if (tree == nullptr) {
            sizes_.emplace_back(0, kSeparatorHeight);
            continue;
        }
        layoutMfsTree(context, tree);
        // An ascent of 11 and a descent of 3 give a row 18 high.
        sizes_.emplace_back(tree->width, tree->ascent + tree->descent + kRowPadding);
    }
}

int ScriptRowTexts::widest() const {
    int widest = 0;
    for (const QSize& size : sizes_) {
        widest = std::max(widest, size.width());
    }
    return widest;
}

int ScriptRowTexts::ascent(int index) const {
    const MfsNode* tree = trees_[static_cast<std::size_t>(index)];
    return tree != nullptr ? tree->ascent : 0;
}

void ScriptRowTexts::draw(DrawPort* port, int index, int x, int baseline) const {
    MfsNode* tree = trees_[static_cast<std::size_t>(index)];
    if (tree == nullptr) {
        return;
    }
    // Rebuilt from the size fill() stored, so the text is drawn in the style it was measured in.
    DrawContext context = rowContext(textSize_);
    context.port = port;
    // Positions are kept in 16 bits, so x and baseline must lie between -32768 and 32767.
    context.originX = static_cast<std::int16_t>(x);
    context.originY = static_cast<std::int16_t>(baseline);
    drawMfsTree(context, tree, nullptr);
}

QImage ScriptRowTexts::paint(int index, int width, int state, bool dragged, double ratio) const {
    const ScriptRow& row = rows_[static_cast<std::size_t>(index)];
    const QSize size = sizes_[static_cast<std::size_t>(index)];
    // At the screen's resolution: drawn at 1 and scaled, the text blurs.
    if (!(ratio > 0))
        ratio = 1.0;
    // At least 1 by 1, so that a zero width still yields a valid image to paint on.
    const QSize logical(std::max(1, width), std::max(1, size.height()));
    // Taking off 1e-9 keeps rounding noise from adding a pixel: 18.0000000001 still gives 18,
    // while 18 at a ratio of 1.25 is 22.5 and gives 23.
    QImage image(static_cast<int>(std::ceil(logical.width() * ratio - 1e-9)),
                 static_cast<int>(std::ceil(logical.height() * ratio - 1e-9)),
                 QImage::Format_RGB32);
    const ColorRef window = systemColors().window;
    image.fill(dragged ? QColor(0, 120, 215) : QColor(window & 0xFF, (window >> 8) & 0xFF, (window >> 16) & 0xFF));
    if (isLine(row)) {
        QPainter painter(&image);
        painter.scale(ratio, ratio);
        QPen pen(Qt::black, 1, row.kind == ScriptRowKind::DottedLine ? Qt::DotLine : Qt::SolidLine);
        painter.setPen(pen);
        painter.drawLine(0, kSeparatorOffset, width - 1, kSeparatorOffset);
        painter.end();
        // The pixel ratio is set after painting, because a painter opened on an image that already
        // has one scales by it as well.
        image.setDevicePixelRatio(ratio);
        return image;
    }
    MfsNode* tree = trees_[static_cast<std::size_t>(index)];
    if (tree != nullptr) {
        auto surface = std::make_shared<Surface>(&image);
        const SurfacePixelRatio scaled(surface.get(), ratio);
        auto dc = std::make_unique<DeviceContext>(surface);
        dc->setWindowScale(ratio);
        DrawPort port{};
        openPortOnDC(&port, dc.get());
        port.pageRect = {0, 0, logical.width(), logical.height()};
        port.backgroundColor = window;
        DrawContext context = rowContext(textSize_);
        context.port = &port;
        context.originX = kTextLeft;
        // The baseline that centres the text: height 18, ascent 11 and descent 3 give (18 - 11 -
        // 3) / 2 + 11 = 13.
        context.originY = static_cast<std::int16_t>((size.height() - tree->ascent - tree->descent) / 2 + tree->ascent);
        drawMfsTree(context, tree, nullptr);
        // The text's drawing is closed and finished before the block below opens its own painter,
        // since Qt allows one active painter per paint device.
        closePortGraphics(&port);
        dc->surface()->finish();
    }
    {
        QPainter painter(&image);
        painter.scale(ratio, ratio);
        const QRect all(QPoint(0, 0), logical);
        if (state == kScriptRowDone) {
            // ANDing keeps the text readable: white pixels take the tint's colour and black ones
            // stay black.
            painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            painter.fillRect(all, colorOf(kDoneRowTint));
        } else if (state == kScriptRowNext) {
            const QColor frame = colorOf(kNextRowFrame);
            painter.fillRect(0, 0, all.width(), kNextRowFrameWidth, frame);
            painter.fillRect(0, all.height() - kNextRowFrameWidth, all.width(), kNextRowFrameWidth,
                             frame);
            painter.fillRect(0, 0, kNextRowFrameWidth, all.height(), frame);
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace trellion
