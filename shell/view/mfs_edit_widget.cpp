/*
 * Keeps an editing session and the image it draws on in step with Qt's events. Key, mouse, timer
 * and resize handlers change the session while the XOR target is null; paintEvent then draws the
 * whole text and caret afresh and copies the image to the screen. The image, its device context
 * and the port belong together: openBacking makes them, closeBacking takes them down, and a resize
 * does both around the same session. The session can be missing when its creation fails, so the
 * handlers test edit_ first.
 */
#include "shell/view/mfs_edit_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

#include "draw/port/drawing_pass/drawing_state.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/tree/mfs_tree.h"
#include "shell/view/edit_key_codes.h"

namespace trellion {

namespace {

constexpr int kMargin = 4;
// How near the rectangle's right edge a press takes the wrap width.
constexpr int kEdgeSlop = 2;
// About 30 ticks a second. This is not the blink rate: blinkMfsCaret decides on each tick whether
// the caret changes.
constexpr int kHeartbeatMs = 33;

// The engine inverts the caret on the XOR device context; outside the paint
// event there is none, so a caret shown or hidden then touches no other
// view's pixels. The paint event inverts it on the widget's own image.
class XorTarget {
  public:
    // Keeps the target found on entry and puts it back at the end of the scope, so scopes may
    // nest.
    explicit XorTarget(DeviceContext* dc) : saved_(drawingState().xorDrawingDC) {
        drawingState().xorDrawingDC = dc;
    }
    ~XorTarget() { drawingState().xorDrawingDC = saved_; }
    XorTarget(const XorTarget&) = delete;
    XorTarget& operator=(const XorTarget&) = delete;

  private:
    DeviceContext* saved_;
};

// A parse result up to and including kMfsParseTolerated keeps the tree; a higher one gives null,
// and the constructor then starts the session with a null tree.
MfsNode* treeOf(std::u16string_view markup) {
    MfsNode* tree = nullptr;
    if (parseMfsMarkup(nullptr, &tree, markup) > kMfsParseTolerated) {
        tree = nullptr;
    }
    return tree != nullptr ? normalizeMfsTree(tree, nullptr) : nullptr;
}

}  // namespace

// Each widget's constructor calls this; the null test makes later calls do nothing.
void installEditBeep() {
    if (mathTextState().beep == nullptr) {
        mathTextState().beep = [] { QApplication::beep(); };
    }
}

CMfsEditWidget::CMfsEditWidget(std::u16string_view markup, QWidget* parent) : QWidget(parent) {
    installEditBeep();
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the whole widget with the image, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The size comes before openBacking, which reads width() and height().
    resize(240, 80);
    openBacking();
    DrawContext context;
    // The session draws through this address, so openBacking refills port_ in place instead of
    // making another port.
    context.port = &port_;
    context.style.font = 1;
    context.style.size = 16;
    // At 240 by 80 the text gets left 4, top 4, right 236, bottom 76.
    const Rect16 rect{kMargin, kMargin, clampToInt16(width() - kMargin),
                      clampToInt16(height() - kMargin)};
    MfsNode* tree = treeOf(markup);
    XorTarget none(nullptr);
    edit_ = newMfsEditSession(rect, tree, context);
    // Without a session nobody else holds the tree, so it is freed here. Otherwise it stays with
    // the session until endMfsEdit gives it back in the destructor.
    if (edit_ == nullptr) {
        freeMfsTree(tree);
    }
    blinkTimer_ = startTimer(kHeartbeatMs);
}

// The session ends before the backing closes, because the port it draws on needs the device
// context.
CMfsEditWidget::~CMfsEditWidget() {
    killTimer(blinkTimer_);
    if (edit_ != nullptr) {
        XorTarget none(nullptr);
        freeMfsTree(endMfsEdit(edit_, 0));
    }
    closeBacking();
}

void CMfsEditWidget::openBacking() {
    // At least one pixel each way: a QImage of zero width or height is null and cannot be painted
    // on.
    backing_ =
        QImage(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
    backing_.fill(Qt::white);
    // The surface points at backing_ itself, so the image may be replaced only after closeBacking
    // has dropped the device context.
    dc_ = std::make_unique<DeviceContext>(std::make_shared<Surface>(&backing_));
    port_ = DrawPort{};
    openPortOnDC(&port_, dc_.get());
    port_.window = this;
    port_.pageRect = {0, 0, backing_.width(), backing_.height()};
    port_.backgroundColor = systemColors().window;
    port_.highlightColor = systemColors().highlight;
}

// The port lets go of its graphics while the device context still exists; the context is dropped
// last. A second call finds dc_ null and does nothing.
void CMfsEditWidget::closeBacking() {
    if (dc_ != nullptr) {
        closePortGraphics(&port_);
        dc_->surface()->finish();
        dc_.reset();
    }
}

std::u16string CMfsEditWidget::markup() const {
    if (edit_ == nullptr) {
        return {};
    }
    // The first call has no buffer and gives just the length; the second writes into the string
    // made to that size.
    std::u16string out(writeMfsMarkup(edit_->tree, nullptr, nullptr), u'\0');
    writeMfsMarkup(edit_->tree, out.data(), nullptr);
    return out;
}

void CMfsEditWidget::resizeEvent(QResizeEvent*) {
    closeBacking();
    openBacking();
    if (edit_ != nullptr) {
        XorTarget none(nullptr);
        // The caret is taken away at its old place before the rectangle changes and shown again
        // once the tree is placed anew.
        eraseMfsCaret(edit_);
        // The rectangle keeps a width of at least 1: with left 4, a widget 6 wide would give right
        // 2, so right becomes 5.
        edit_->rect.right = clampToInt16(std::max<int>(edit_->rect.left + 1, width() - kMargin));
        edit_->rect.bottom = clampToInt16(std::max<int>(edit_->rect.top + 1, height() - kMargin));
        markMfsTreeDirty(edit_->tree);
        placeMfsEditTree(edit_);
        showMfsCaret(edit_);
    }
}

void CMfsEditWidget::paintEvent(QPaintEvent*) {
    dc_->surface()->finish();
    // The white fill also wipes the caret inverted by the last paint; without it, a second
    // inversion would cancel the first.
    backing_.fill(Qt::white);
    if (edit_ != nullptr) {
        XorTarget own(dc_.get());
        drawMfsEditWithBackground(edit_);
    }
    dc_->surface()->finish();
    QPainter painter(this);
    painter.drawImage(0, 0, backing_);
}

// The order matters: the platform's standard shortcuts win, then the editor's command keys, then
// typed text. A key that none of them takes goes to QWidget, which leaves it for the parent, and
// no repaint is asked for.
void CMfsEditWidget::keyPressEvent(QKeyEvent* event) {
    if (edit_ == nullptr) {
        QWidget::keyPressEvent(event);
        return;
    }
    XorTarget none(nullptr);
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    const bool command = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0;
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->matches(QKeySequence::Redo)) {
        redo();
    } else if (event->matches(QKeySequence::SelectAll)) {
        // Code 0 means the key is no editor command, and the test falls through to typed text.
        mfsEditKey(edit_, kMfsKeySelectAll, false);
    } else if (const int code = editCommandForKey(event->key(), event->modifiers())) {
        // Shift goes along as a flag and does not change the code.
        mfsEditKey(edit_, code, shift);
    } else if (!command && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        const QString text = event->text();
        // QString holds UTF-16, so its units pass without conversion; the local copy keeps them
        // alive during the call.
        insertMfsText(edit_, reinterpret_cast<const char16_t*>(text.utf16()),
                      static_cast<std::int32_t>(text.size()));
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    update();
}

// Qt asks this before it delivers Tab; false makes the key go on to keyPressEvent.
bool CMfsEditWidget::focusNextPrevChild(bool) {
    return false;  // Tab goes to the editor: the next placeholder
}

// During a drag the pointer may leave the widget, so coordinates can be negative or large;
// clamping keeps them from wrapping round in 16 bits.
Point16 CMfsEditWidget::pointOf(const QMouseEvent* event) const {
    const QPoint at = event->position().toPoint();
    return Point16{clampToInt16(at.x()), clampToInt16(at.y())};
}

void CMfsEditWidget::press(QMouseEvent* event) {
    if (edit_ == nullptr || event->button() != Qt::LeftButton) {
        return;
    }
    XorTarget none(nullptr);
    const Point16 point = pointOf(event);
    // With the right edge at 236, an x from 234 to 238 takes the edge, at any height.
    if (std::abs(point.x - edit_->rect.right) <= kEdgeSlop) {
        attachMfsClickOwner(nullptr, edit_, point);
    } else {
        attachMfsEditOwner(edit_, point, (event->modifiers() & Qt::ShiftModifier) != 0, nullptr, 0,
                           nullptr);
    }
    update();
}

void CMfsEditWidget::mousePressEvent(QMouseEvent* event) {
    press(event);
}

// The editor tells a double click by its own clock and distance.
void CMfsEditWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    press(event);
}

void CMfsEditWidget::mouseMoveEvent(QMouseEvent* event) {
    // A move event has no button of its own, so the held buttons are tested; a release names its
    // button in button().
    if (edit_ != nullptr && (event->buttons() & Qt::LeftButton) != 0) {
        XorTarget none(nullptr);
        moveMfsPointer(edit_, pointOf(event));
        update();
    }
}

void CMfsEditWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (edit_ != nullptr && event->button() == Qt::LeftButton) {
        XorTarget none(nullptr);
        releaseMfsPointer(edit_, pointOf(event));
        update();
    }
}

void CMfsEditWidget::timerEvent(QTimerEvent* event) {
    if (event->timerId() != blinkTimer_ || edit_ == nullptr) {
        QWidget::timerEvent(event);
        return;
    }
    XorTarget none(nullptr);
    const int shown = edit_->caretVisible;
    blinkMfsCaret(edit_);
    // Repaints only when the caret changed, since each paint draws the whole text again.
    if (shown != edit_->caretVisible) {
        update();
    }
}

// Takes over the texts: QByteArray and QString copy the bytes, so they can be freed here. The
// markup goes by its length, the plain text up to its terminating zero. The clipboard owns the
// QMimeData afterwards.
bool putMfsTextsOnClipboard(MfsClipTexts* texts) {
    auto* data = new QMimeData;
    data->setData(kMfsClipboardFormat,
                  QByteArray(texts->markup.bytes, static_cast<qsizetype>(texts->markup.length)));
    data->setText(QString::fromUtf8(texts->plain.bytes));
    QGuiApplication::clipboard()->setMimeData(data);
    freeMfsClipTexts(texts);
    return true;
}

// Markup wins over plain text, and when the editor refuses it the plain text is not tried. The
// last argument tells the editor which of the two it gets.
bool pasteClipboardIntoMfsEdit(MfsEditSession* edit) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data != nullptr && data->hasFormat(kMfsClipboardFormat)) {
        const QByteArray bytes = data->data(kMfsClipboardFormat);
        return pasteIntoMfsEdit(bytes.constData(), edit, static_cast<std::size_t>(bytes.size()), true) != 0;
    }
    if (data != nullptr && data->hasText()) {
        const QByteArray bytes = data->text().toUtf8();
        return pasteIntoMfsEdit(bytes.constData(), edit, static_cast<std::size_t>(bytes.size()), false) != 0;
    }
    return false;
}

void CMfsEditWidget::copy() {
    if (edit_ == nullptr) {
        return;
    }
    MfsClipTexts texts;
    // On 0 the clipboard keeps what it had; otherwise putMfsTextsOnClipboard also frees the texts.
    if (copyMfsSelection(&texts, edit_) != 0) {
        putMfsTextsOnClipboard(&texts);
    }
}

void CMfsEditWidget::cut() {
    if (edit_ == nullptr) {
        return;
    }
    MfsClipTexts texts;
    if (cutMfsSelection(&texts, edit_) != 0) {
        putMfsTextsOnClipboard(&texts);
    }
}

void CMfsEditWidget::paste() {
    if (edit_ == nullptr) {
        return;
    }
    if (!pasteClipboardIntoMfsEdit(edit_)) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // Beeps here only when the clipboard offers neither format; content that the editor turned
        // down makes no sound from this place.
        if (data == nullptr || (!data->hasFormat(kMfsClipboardFormat) && !data->hasText())) {
            mfsEditBeep();
        }
    }
}

void CMfsEditWidget::undo() {
    if (edit_ == nullptr) {
        return;
    }
    // The test and the swap take opposite flags: 0 then 1 here, 1 then 0 in redo.
    if (canSwapMfsEditSnapshot(edit_, 0)) {
        swapMfsEditSnapshot(edit_, 1);
    } else {
        mfsEditBeep();
    }
}

void CMfsEditWidget::redo() {
    if (edit_ == nullptr) {
        return;
    }
    if (canSwapMfsEditSnapshot(edit_, 1)) {
        swapMfsEditSnapshot(edit_, 0);
    } else {
        mfsEditBeep();
    }
}

}  // namespace trellion
