/*
 * Draws and runs the picture window shown at start-up or as the about box, with credits laid over
 * a painted panel. The constructor loads the first text block and a layout, and painting merges
 * picture and text into one cached image, which paint events copy out. A timed task then either
 * closes the window or starts the credits scrolling block by block. One window at a time is held
 * in file-level state, beside an application-wide event filter that closes it on a press or key. A
 * press on the link area leaves a request flag, which a queued call picks up after closing.
 */
#include "shell/app/startup/splash_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/text/string_groups.h"
#include "document/product_version.h"
#include "draw/port/draw_port.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/port/surface.h"
#include "draw/port/surface_pixel_ratio.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "shell/app/desktop/help_entry.h"
#include "shell/app/startup/window_background.h"

namespace trellion {

namespace {

constexpr int kAboutTextGroup = 5;
// Lies outside the credit blocks, which take items 0 to 11 as pairs; the placeholder handler asks
// for it by itself.
constexpr int kVersionLineItem = 13;
constexpr int kLastBlock = 5;
constexpr int kNotPlaced = -32767;
// The about box rests this long before its credits move; the start-up splash closes after the
// shorter time below.
constexpr int kAboutDelayMs = 6000;
constexpr int kStartupShowMs = 4000;
constexpr int kScrollStepMs = 30;
constexpr int kLearningCenterTopic = 67;
// The layout of the credits and the link area of the start-up splash, read
// as "top left bottom right ..." like every rectangle the splash is given.
constexpr char16_t kSplashLayoutText[] = u"140 30 310 265 130 20 540 580";
constexpr char16_t kSplashLinkText[] = u"316 30 338 208";
constexpr int kPictureWidth = 600;
constexpr int kPictureHeight = 360;

// A guarded pointer: it turns null by itself if the window is destroyed along with its owner.
QPointer<CSplashWnd> openWindow;
bool splashAllowed = true;
bool linkRequested = false;

// Reads up to the first piece that is not a whole number and needs `count` of them by then;
// further text is ignored. "1 2 x 4" read for four numbers gives nothing.
std::optional<std::vector<int>> numbersOf(const QString& text, int count) {
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    std::vector<int> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok) break;
        numbers.push_back(value);
        if (static_cast<int>(numbers.size()) == count) return numbers;
    }
    return std::nullopt;
}

// Holds at most 600 UTF-16 units, and a negative length from the loader gives an empty string.
std::u16string groupItem(int item) {
    char16_t buffer[600] = {};
    const int length = loadGroupString(kAboutTextGroup, item, buffer, std::size(buffer));
    return std::u16string(buffer, static_cast<std::size_t>(std::max(length, 0)));
}

MfsNode* textNode(std::u16string_view text) {
    return newMfsText(text);
}

// Called back by the markup parser for a named placeholder. "1" parses the version line with the
// same options, so placeholders inside that line come back here; the line must therefore not
// contain "1" itself, or the parsing would not end.
int splashPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode*, MfsParseOptions* options) {
    const std::u16string_view which(name, static_cast<std::size_t>(count));
    if (which == u"1") {
        return parseMfsMarkup(options, node, groupItem(kVersionLineItem));
    }
    if (which == u"2" || which == u"3") {
        // Each byte becomes one UTF-16 unit, which is right only while these two constants are
        // plain ASCII.
        const std::string_view value = which == u"2" ? kProductBuildNumber : kProductVersion;
        *node = textNode(std::u16string(value.begin(), value.end()));
    } else if (which == u"4") {
        *node = textNode(u"");
    } else {
        return kMfsParseSyntaxError;
    }
    return *node != nullptr ? kMfsParseOk : kMfsParseNoMemory;
}

// The first line alignment found down the tree's first branch.
int firstLineAlignment(MfsNode* tree) {
    // Goes down first children only, so an alignment set in a later sibling has no effect; a tree
    // without a lines node counts as left aligned.
    for (MfsNode* node = tree; node != nullptr; node = node->firstChild) {
        if (node->kind == kMfsLines) return mfsTail<MfsLinesTail>(node)->alignment;
    }
    return kMfsAlignLeft;
}

// The splash's pixels on a screen of `ratio` device pixels a pixel.
int devicePixels(int pixels, double ratio) {
    // Rounds to the nearest pixel, halves away from zero: 30 at a ratio of 1.25 is 37.5 and gives
    // 38.
    return static_cast<int>(std::lround(pixels * ratio));
}

// The layout in the device pixels of the composed picture.
SplashLayout deviceLayout(const SplashLayout& layout, double ratio) {
    return {.left = devicePixels(layout.left, ratio),
            .top = devicePixels(layout.top, ratio),
            .right = devicePixels(layout.right, ratio),
            .bottom = devicePixels(layout.bottom, ratio),
            .bandTop = devicePixels(layout.bandTop, ratio),
            .fadeBand = devicePixels(layout.fadeBand, ratio),
            .fadeRight = devicePixels(layout.fadeRight, ratio)};
}

// Our own picture: a rounded panel with a figure and the name, drawn at the
// screen's resolution.
QImage splashPicture(int mode, double ratio) {
    QImage picture(devicePixels(kPictureWidth, ratio), devicePixels(kPictureHeight, ratio),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // From here on coordinates are those of the 600 by 360 window, while the image itself has 900
    // by 540 pixels at a ratio of 1.5.
    painter.scale(ratio, ratio);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, kPictureHeight);
    fill.setColorAt(0, QColor(250, 251, 255));
    fill.setColorAt(1, mode == kSplashAbout ? QColor(214, 226, 246) : QColor(220, 238, 226));
    painter.setPen(QPen(QColor(90, 110, 150), 2));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(4, 4, kPictureWidth - 8, kPictureHeight - 8), 24, 24);
    painter.setPen(QPen(QColor(40, 70, 140), 3));
    painter.setBrush(QColor(120, 160, 230, 90));
    const QPointF triangle[] = {{330, 250}, {560, 250}, {470, 90}};
    painter.drawPolygon(triangle, 3);
    painter.setBrush(Qt::NoBrush);
    // The circle stands on the triangle's base: 197 + 53 = 250.
    painter.drawEllipse(QPointF(470, 197), 53, 53);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(44);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(30, 50, 110));
    painter.drawText(QRect(30, 40, 300, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Trellion"));
    return picture;
}

// Eats the press or key that closes the splash when it is aimed at it.
class SplashFilter : public QObject {
  public:
    // Installed on the application, so it sees events for all its objects; those not aimed at a
    // widget pass through. A press or key elsewhere closes the splash but still reaches its
    // target, while one on the splash or its children stops here.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::KeyPress:
                break;
            default:
                return false;
        }
        CSplashWnd* splash = openWindow;
        if (splash == nullptr) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr) return false;
        const bool aimed = widget == splash || splash->isAncestorOf(widget);
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The link rectangle is in the splash's own coordinates, so the global position is
            // brought into them first.
            const QPoint at = splash->mapFromGlobal(mouse->globalPosition().toPoint());
            if (mouse->button() == Qt::LeftButton && splash->linkRect() && splash->linkRect()->contains(at)) {
                linkRequested = true;
            }
        }
        closeSplash();
        return aimed;
    }
};

SplashFilter* filter = nullptr;

}  // namespace

// The numbers are top, left, bottom, right, band top, fade height and two right-hand limits, the
// first for the about box and the second for start-up. The built-in text gives rows 140 to 310
// from column 30, with a limit of 540 or 580.
std::optional<SplashLayout> parseSplashLayout(const QString& text, int mode) {
    const std::optional<std::vector<int>> n = numbersOf(text, 8);
    if (!n) return std::nullopt;
    const std::vector<int>& v = *n;
    return SplashLayout{.left = v[1],
                        .top = v[0],
                        .right = v[3],
                        .bottom = v[2],
                        .bandTop = v[4],
                        .fadeBand = v[5],
                        .fadeRight = mode == kSplashAbout ? v[6] : v[7]};
}

// Used when the layout text cannot be read: a margin of 10 pixels, and a fade height of 0, which
// switches the fading off.
SplashLayout fallbackSplashLayout(QSize client) {
    const int bottom = client.height() - 10;
    return {.left = 10, .top = 10, .right = client.width() - 10, .bottom = bottom, .bandTop = bottom, .fadeBand = 0,
            .fadeRight = client.width()};
}

// Right and bottom in the text are exclusive, but QRect's corner points are inclusive, hence the -
// 1. "316 30 338 208" covers columns 30 to 207 and rows 316 to 337.
std::optional<QRect> parseSplashLink(const QString& text) {
    const std::optional<std::vector<int>> n = numbersOf(text, 4);
    if (!n) return std::nullopt;
    const std::vector<int>& v = *n;
    return QRect(QPoint(v[1], v[0]), QPoint(v[3] - 1, v[2] - 1));
}

// Opacity rises over the first `band` rows, falls over the last ones and is scaled to 72 percent.
// With 170 rows and a band of 20, row 0 gives 0, row 10 gives 127 and then 91, the middle 183, and
// row 169 gives 0 again.
int splashRowOpacity(int row, int rows, int band) {
    int a = 255;
    if (band > 0 && row < band) {
        a = 255 * row / band;
    } else if (band > 0 && row >= rows - band) {
        a = (rows * 255 - row * 255 - 255) / band;
    }
    return static_cast<int>(std::max(a, 0) * 0.72);
}

// Turns the text layer's darkness into the opacity of black ink: white paper vanishes and black
// text gets the row's full opacity, so colours in the text are lost. The layout must be in the
// picture's device pixels.
QImage composeSplash(const QImage& picture, const QImage& textLayer, const SplashLayout& layout) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage text = textLayer.convertToFormat(QImage::Format_ARGB32);
    QImage faded(out.size(), QImage::Format_ARGB32);
    faded.fill(Qt::transparent);
    const int rows = layout.bottom - layout.top;
    const int left = std::max(layout.left, 0);
    // Columns run to fadeRight, not right, so a line wider than the text area still shows up to
    // that limit.
    const int right = std::min(layout.fadeRight, std::min(out.width(), text.width()));
    for (int y = std::max(layout.top, 0); y < std::min({layout.bottom, out.height(), text.height()}); ++y) {
        // Counted from the unclamped top, so the fade keeps its place even when the layout starts
        // above the image.
        const int a = splashRowOpacity(y - layout.top, rows, layout.fadeBand);
        const auto* in = reinterpret_cast<const QRgb*>(text.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(faded.scanLine(y));
        for (int x = left; x < right; ++x) {
            const int mean = (qRed(in[x]) + qGreen(in[x]) + qBlue(in[x])) / 3;
            line[x] = qRgba(0, 0, 0, (255 - mean) * a / 255);
        }
    }
    QPainter painter(&out);
    painter.setClipRect(QRect(QPoint(layout.left, layout.top), QPoint(layout.fadeRight - 1, layout.bottom - 1)));
    painter.drawImage(0, 0, faded);
    return out;
}

// Centres the block between bandTop and bottom, then adds the ascent to reach the baseline. For a
// band of 130 to 310, a height of 100 and an ascent of 20 the result is 190: the block spans 170
// to 270, with 40 free on each side.
int splashFirstBaseline(const SplashLayout& layout, int height, int ascent) {
    return (layout.bottom - height - layout.bandTop) / 2 + ascent + layout.bandTop;
}

// Block k joins items 2k and 2k + 1, so block 5 uses 10 and 11, each cut to its own limit. The
// caller owns the tree; null means a bad index or markup that did not parse.
MfsNode* loadSplashTextBlock(int k) {
    if (k < 0 || k > kLastBlock) return nullptr;
    return parseSplashMarkup(groupItem(2 * k).substr(0, 512) + groupItem(2 * k + 1).substr(0, 256));
}

MfsNode* parseSplashMarkup(std::u16string_view markup) {
    MfsParseOptions options;
    options.placeholder = splashPlaceholder;
    MfsNode* tree = nullptr;
    // Results up to the tolerated level keep their tree; beyond it, whatever was built is freed
    // here.
    if (parseMfsMarkup(&options, &tree, markup) > kMfsParseTolerated) {
        freeMfsTree(tree);
        return nullptr;
    }
    return tree;
}

// Affects later openings only; a splash already on screen stays.
void setSplashAllowed(bool allowed) {
    splashAllowed = allowed;
}

CSplashWnd::CSplashWnd(int mode, QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint), mode_(mode) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kPictureWidth, kPictureHeight);
    // Without a compositing window manager a translucent window's clear
    // pixels are drawn black; the mask leaves the rounded corners out.
    QPainterPath panel;
    // The panel's outline is 2 wide around a rectangle inset by 4, so its outer edge lies at 3 and
    // its corner radius grows from 24 to 25. Change these together with splashPicture.
    panel.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 25, 25);
    setMask(QRegion(panel.toFillPolygon().toPolygon()));
    if (QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
    // The task handlers capture nothing and find the window through this pointer in their record.
    timer_.owner = this;
    scroll_.owner = this;
    addTimedTask(&timer_, [](TaskRecord* task, std::int32_t) {
        static_cast<Task*>(task)->owner->timerRanOut();
        return std::int32_t{0};
    }, mode == kSplashAbout ? kAboutDelayMs : kStartupShowMs, 0);
    if (mode == kSplashStartup) link_ = parseSplashLink(QString::fromUtf16(kSplashLinkText));
    // The block and the layout must both be set before paintSplash, which places one inside the
    // other.
    loadBlock(0);
    layout_ = parseSplashLayout(QString::fromUtf16(kSplashLayoutText), mode).value_or(fallbackSplashLayout(size()));
    paintSplash();
}

CSplashWnd::~CSplashWnd() {
    // The task records are members and point back here, so they leave the task list before the
    // window goes.
    unlinkTask(&timer_);
    unlinkTask(&scroll_);
    freeMfsTree(block_);
    // After closeSplash a new splash may already be open when this one is finally deleted; its
    // pointer must stay.
    if (openWindow == this) openWindow = nullptr;
}

// Frees the old tree and leaves the new one unplaced, so the next paint centres it unless the
// caller sets a position. After block 5 comes block 0 again.
void CSplashWnd::loadBlock(int k) {
    freeMfsTree(block_);
    block_ = loadSplashTextBlock(k);
    blockIndex_ = k;
    nextBlock_ = k == kLastBlock ? 0 : k + 1;
    placed_ = false;
}

void CSplashWnd::timerRanOut() {
    if (mode_ == kSplashStartup) {
        // Queued, so the window closes from the event loop and not inside its own task's call.
        QMetaObject::invokeMethod(qApp, [] { closeSplash(); }, Qt::QueuedConnection);
        return;
    }
    scrolling_ = true;
    addTimedTask(&scroll_, [](TaskRecord* task, std::int32_t) {
        static_cast<Task*>(task)->owner->scrollStep();
        return std::int32_t{1};
    }, kScrollStepMs, kScrollStepMs);
}

void CSplashWnd::scrollStep() {
    // One window pixel per 30 ms step, about 33 a second. Before the first placement there is no
    // position to move.
    if (placed_) --blockTop_;
    paintSplash();
}

// Lays out and draws the block in window coordinates on a scaled surface; only the final merging
// uses device pixels.
void CSplashWnd::paintSplash() {
    // The picture and the credits at the screen's resolution: drawn at 1
    // and scaled, the text blurs.
    const double ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    // The picture is kept between scroll steps and redrawn only when the resolution changes.
    if (picture_.isNull() || ratio != ratio_) {
        ratio_ = ratio;
        picture_ = splashPicture(mode_, ratio);
    }
    QImage text(picture_.size(), QImage::Format_ARGB32_Premultiplied);
    // White is what composeSplash turns clear, so the paper has to be white whatever the window
    // colour is.
    text.fill(Qt::white);
    if (block_ != nullptr) {
        auto surface = std::make_shared<Surface>(&text);
        const SurfacePixelRatio scaled(surface.get(), ratio);
        auto dc = std::make_unique<DeviceContext>(surface);
        dc->setWindowScale(ratio);
        DrawPort port{};
        openPortOnDC(&port, dc.get());
        port.pageRect = {0, 0, width(), height()};
        port.backgroundColor = systemColors().window;
        DrawContext context;
        context.port = &port;
        context.style.font = 1;
        context.style.size = 12;
        layoutMfsTree(context, block_);
        blockHeight_ = block_->ascent + block_->descent;
        blockAscent_ = block_->ascent;
        if (!placed_) {
            blockTop_ = splashFirstBaseline(layout_, blockHeight_, blockAscent_) - blockAscent_;
            placed_ = true;
        }
        if (blockTop_ + blockHeight_ < layout_.bandTop) {
            // The block has left the band: the next one comes in from below.
            loadBlock(nextBlock_);
            // Starts just under the visible rows. loadBlock has cleared the placed flag, and
            // without setting it again the next paint would centre the block.
            blockTop_ = layout_.bottom + 1;
            placed_ = true;
            // The new tree needs a layout of its own before its height and ascent can be read.
            if (block_ != nullptr) {
                layoutMfsTree(context, block_);
                blockHeight_ = block_->ascent + block_->descent;
                blockAscent_ = block_->ascent;
            }
        }
        if (block_ != nullptr) {
            int x = layout_.left;
            const int alignment = firstLineAlignment(block_);
            if (alignment == kMfsAlignCentre) x = (layout_.left + layout_.right - block_->width) / 2;
            if (alignment == kMfsAlignRight) x = layout_.right - block_->width;
            context.originX = static_cast<std::int16_t>(x);
            // Drawing starts at the baseline, while blockTop_ keeps the top edge, so the ascent is
            // added back.
            context.originY = static_cast<std::int16_t>(blockTop_ + blockAscent_);
            drawMfsTree(context, block_, nullptr);
        }
        // Drawing is ended before composeSplash reads the text image.
        closePortGraphics(&port);
        dc->surface()->finish();
    }
    composed_ = composeSplash(picture_, text, deviceLayout(layout_, ratio));
    // Makes the image count in window pixels again: 900 by 540 at 1.5 fills 600 by 360.
    composed_.setDevicePixelRatio(ratio);
    update();
}

void CSplashWnd::showDrawn() {
    // The native window first: its resolution is the one to draw at. Made
    // as any window's is, not asked for as a native one: that would give
    // every pane of the owner a native window of its own, and at a
    // fractional scale the window system leaves a pixel row or column at
    // their rounded edges stale once a dialog over them goes.
    create();
    // The constructor painted before the native window existed, perhaps at another resolution.
    if (devicePixelRatioF() != ratio_)
        paintSplash();
    // At start the documents open next, letting no event through for a
    // while: the window system draws the picture itself once it shows the
    // window, in place of a black panel until the program can paint.
    setWindowSystemBackground(*this, composed_);
    show();
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    // Moved to a screen of another resolution: drawn again for it.
    if (devicePixelRatioF() != ratio_)
        paintSplash();
    QPainter painter(this);
    // Replaces the pixels, opacity included, so the clear corners are copied as clear and not
    // blended over what was there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, composed_);
}

void openSplash(QWidget* owner, int mode) {
    // While one splash is open, a second request is ignored, even for the other mode.
    if (!splashAllowed || openWindow != nullptr) return;
    auto* splash = new CSplashWnd(mode, owner);
    openWindow = splash;
    if (filter == nullptr) {
        filter = new SplashFilter;
        qApp->installEventFilter(filter);
    }
    splash->showDrawn();
}

void closeSplash() {
    CSplashWnd* splash = openWindow;
    if (splash == nullptr) return;
    // Cleared before anything else, so a call that arrives while the window is being hidden
    // returns at once.
    openWindow = nullptr;
    if (filter != nullptr) {
        // Closing may run inside the filter's own call.
        qApp->removeEventFilter(filter);
        filter->deleteLater();
        filter = nullptr;
    }
    splash->hide();
    // Deleted later, since the call may come from an event still being delivered to this window.
    splash->deleteLater();
    if (QWidget* main = splash->parentWidget()) main->update();
    // The link opens once the program is idle again.
    QMetaObject::invokeMethod(qApp, [] {
        // Taking the request also clears it, so one press opens the topic once.
        if (takeSplashLinkRequest()) openHelpTopic(kLearningCenterTopic);
    }, Qt::QueuedConnection);
}

// Null as soon as closing begins, although the window object lives on until the event loop deletes
// it.
CSplashWnd* openSplashWindow() {
    return openWindow;
}

bool takeSplashLinkRequest() {
    const bool requested = linkRequested;
    linkRequested = false;
    return requested;
}

}  // namespace trellion
