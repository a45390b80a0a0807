/*
 * Draws a tree of mathematical text as a button whose references can be hovered and clicked.
 * Layout is part of drawing: renderItem fits the tree to the present size and records where it
 * starts, and hit testing depends on that geometry. The mouse events feed trackRef, which keeps
 * the hovered and pressed references and tells when a press and a release make a click. The button
 * owns its tree and its reference list, and the tracker points into that list, so it must be reset
 * before the list is freed.
 */
#include "dialogs/controls/mfs_button.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <memory>

#include "core/styles/font_lookup.h"
#include "dialogs/controls/image_port.h"
#include "dialogs/framework/dialog_template.h"
#include "draw/port/draw_port.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/render/view_redraw.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/layout/mfs_wrapped_layout.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/model_services.h"

namespace trellion {

namespace {

constexpr int kContentInset = 4;
constexpr int kWrapMargin = 8;
constexpr int kPreferredGrowth = 8;
constexpr int kBandInset = 3;
constexpr int kBandGrowth = 4;
// Three layouts in all: the first and at most two smaller ones.
constexpr int kExtraShrinks = 2;

MfsReferenceHighlight& referenceHighlight() {
    static MfsReferenceHighlight highlight;
    return highlight;
}

// The object of a hovered or pressed reference, highlighted in the sketch:
// through the installed highlight, else the model's own highlighted object.
void highlightObject(const GObj* object, bool on) {
    // An installed highlight also receives null objects; the model's hook is called only with a
    // real one, and only that path asks for a redraw.
    if (referenceHighlight()) {
        referenceHighlight()(object, on);
        return;
    }
    if (const auto set = modelServices().setHighlightedObject; set != nullptr && object != nullptr) {
        set(const_cast<GObj*>(object), on);
        requestViewRedraw(false);
    }
}

QColor qColorOf(ColorRef colour) {
    return {colorRefRed(colour), colorRefGreen(colour), colorRefBlue(colour)};
}

}  // namespace

void setMfsReferenceHighlight(MfsReferenceHighlight highlight) {
    referenceHighlight() = std::move(highlight);
}

CMfsButton::CMfsButton(int frameStyle, QWidget* parent)
    : QAbstractButton(parent), frameStyle_(frameStyle) {
    // Every on/off field off, black, script level 0.
    style_ = MfsTextStyle{0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

CMfsButton::~CMfsButton() {
    // Must come first, because switching off the highlight reads the hovered reference.
    resetTracker();
    freeLiveRegions(&references_);
    freeMfsTree(text_);
}

CMfsButton* CMfsButton::attachToControl(QWidget* control) {
    auto* button = new CMfsButton(0, control->parentWidget());
    button->replaceControl(control);
    return button;
}

void CMfsButton::replaceControl(QWidget* control) {
    setParent(control->parentWidget());
    setGeometry(control->geometry());
    setObjectName(control->objectName());
    // The old control lives on until the event loop deletes it, so its id is moved to the button
    // and then cleared; otherwise two widgets would carry the same id.
    setControlId(this, controlIdOf(control));
    setControlId(control, 0);
    setEnabled(control->isEnabled());
    if (control->parentWidget() != nullptr) {
        // stackUnder needs both widgets to have the same parent, which setParent above has seen
        // to.
        stackUnder(control);
        // Before the dialog is shown its controls are not visible, yet not hidden either. Testing
        // isHidden lets the button appear together with the dialog.
        setVisible(!control->isHidden());
    }
    control->hide();
    control->deleteLater();
}

// Takes the tree and frees the one before, so the two must be different objects. Null empties the
// button and gives false.
bool CMfsButton::setText(MfsNode* tree) {
    freeMfsTree(text_);
    text_ = tree;
    laidOut_ = false;
    update();
    return text_ != nullptr;
}

void CMfsButton::setTextWithRefs(MfsNode* tree, LiveRegion* references) {
    resetTracker();
    freeLiveRegions(&references_);
    freeMfsTree(text_);
    text_ = tree;
    references_ = references;
    laidOut_ = false;
    // Without references there is nothing to click, so the button is disabled even when it has a
    // text.
    setEnabled(references_ != nullptr);
    update();
}

void CMfsButton::setBackgroundColor(ColorRef colour) {
    background_ = colour;
    hasBrush_ = true;
    update();
}

void CMfsButton::setAlignment(int alignment) {
    alignment_ = alignment;
    update();
}

void CMfsButton::setFontAndSize(int fontId, int size) {
    fontId_ = fontId;
    size_ = size;
    laidOut_ = false;
    update();
}

void CMfsButton::setWrap(bool wrap) {
    wrap_ = wrap;
    laidOut_ = false;
    update();
}

DrawContext CMfsButton::baseContext() const {
    DrawContext context;
    context.style = style_;
    context.opacity = 1.0f;
    const QFontMetrics metrics(font());
    // A font id or size of 0 or less means the widget's own. The looked-up index is raised by one
    // because the ids in use here start at 1.
    context.style.font = static_cast<std::int16_t>(
        fontId_ > 0 ? fontId_ : findFontByFace(font().family().toStdU16String()) + 1);
    context.style.size = static_cast<std::int16_t>(size_ > 0 ? size_ : metrics.height());
    return context;
}

void CMfsButton::layoutText(DrawContext* context, int contentWidth, int contentHeight) {
    if (wrap_) {
        // The margin equals the two content insets: a button 100 wide wraps at 92, which is also
        // its content width.
        layoutWrappedMfs(*context, &text_, std::max(1, width() - kWrapMargin));
    } else {
        ensureMfsLines(&text_, 0, 0);
    }
    // Works on the caller's context, so renderItem reads the script level again after this and
    // draws with the style that was fitted.
    shrinkMfsToFit(text_, context, contentWidth, contentHeight, kExtraShrinks);
    laidOut_ = true;
}

QImage CMfsButton::renderItem() {
    // At the screen's resolution: drawn at 1 and scaled, the text blurs.
    const double ratio = devicePixelRatioF();
    // A widget without width or height still gets an image of at least one pixel, because a null
    // image cannot be painted on.
    QImage image = screenImage(QSize(std::max(1, width()), std::max(1, height())), ratio,
                               QImage::Format_ARGB32_Premultiplied);
    const QRect item(0, 0, std::max(1, width()), std::max(1, height()));
    const QRect content = item.adjusted(kContentInset, kContentInset, -kContentInset,
                                        -kContentInset);
    {
        QPainter painter(&image);
        painter.scale(ratio, ratio);
        if (frameStyle_ != 0) {
            painter.fillRect(item, Qt::white);
            painter.setPen(QColor(160, 160, 160));  // the 3-D shadow
            painter.drawRect(item.adjusted(0, 0, -1, -1));
        } else {
            painter.fillRect(item, palette().color(QPalette::Window));
        }
    }
    ImagePort port(&image, ratio);
    DrawContext context = baseContext();
    context.port = port.port();
    drawnScriptLevel_ = context.style.scriptLevel;
    if (text_ != nullptr) {
        layoutText(&context, content.width(), content.height());
        drawnScriptLevel_ = context.style.scriptLevel;
    }
    const int textWidth = text_ != nullptr ? text_->width + text_->overhang : 0;
    const int textHeight = text_ != nullptr ? text_->ascent + text_->descent : 0;
    // The band needs the width found by the layout and must lie under the text, so it is painted
    // between the two. A text 60 wide on a button 100 wide gets a band of 64 that starts at 18.
    if (frameStyle_ != 0 && hasFocus()) {
        QPainter painter(&image);
        painter.scale(ratio, ratio);
        if (hasBrush_) {
            painter.fillRect(item.adjusted(1, 1, -1, -1), qColorOf(background_));
        }
        if (text_ != nullptr) {
            const int band = textWidth + kBandGrowth;
            painter.fillRect((item.width() - band) / 2, kBandInset, band,
                             item.height() - 2 * kBandInset, qColorOf(systemColors().highlight));
        }
    }
    if (text_ != nullptr) {
        int x = content.left();
        // Centred text that is too wide starts at the left inset, so its beginning stays visible.
        if (alignment_ == kMfsAlignCentre && textWidth <= content.width()) {
            x = content.left() + (content.width() - textWidth) / 2;
        } else if (alignment_ == kMfsAlignRight) {
            x = content.left() + content.width() - textWidth;
        }
        // Kept for hitTestRef. At height 30, with ascent 12 and descent 4, the content is 22 high
        // from 4 down, so the baseline is 4 + (22 - 16) / 2 + 12 = 19.
        origin_ = Point16{clampToInt16(x),
                          clampToInt16(content.top() + (content.height() - textHeight) / 2 +
                                       text_->ascent)};
        context.originX = origin_.x;
        context.originY = origin_.y;
        drawMfsTree(context, text_, nullptr);
    }
    finishScreenImage(&image, ratio);
    return image;
}

void CMfsButton::paintEvent(QPaintEvent*) {
    // Each paint lays the text out again; laidOut_ is not consulted here and serves hit testing
    // alone.
    const QImage image = renderItem();
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

QSize CMfsButton::getPreferredSize() {
    if (text_ == nullptr) {
        return {kPreferredGrowth, kPreferredGrowth};
    }
    // One pixel is enough, since the port is used for measuring and the image is thrown away.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    ImagePort port(&scratch);
    DrawContext context = baseContext();
    context.port = port.port();
    if (wrap_) {
        layoutWrappedMfs(context, &text_, std::max(1, width() - kWrapMargin));
    } else {
        ensureMfsLines(&text_, 0, 0);
        markMfsTreeDirty(text_);
        layoutMfsTree(context, text_);
    }
    // This layout was not fitted to the button, so hitTestRef must render again before it trusts
    // any position.
    laidOut_ = false;
    // The growth of 8 makes up for the insets of 4 on each side: a text of 60 by 16 asks for 68 by
    // 24, which leaves exactly 60 by 16 for content.
    return {text_->width + text_->overhang + kPreferredGrowth,
            text_->ascent + text_->descent + kPreferredGrowth};
}

QSize CMfsButton::sizeHint() const {
    // Measuring lays out the tree and clears laidOut_, hence the cast.
    return const_cast<CMfsButton*>(this)->getPreferredSize();
}

LiveRegion* CMfsButton::hitTestRef(QPoint point) {
    if (text_ == nullptr || references_ == nullptr) {
        return nullptr;
    }
    if (!laidOut_) {
        // The image is discarded; what counts is the fitted layout and origin_.
        renderItem();
    }
    rebindLiveRegions(text_, &references_);
    return findRefNodeAt(origin_, Point16{clampToInt16(point.x()), clampToInt16(point.y())},
                         text_, references_);
}

// Leaves the repaint to its callers and frees nothing, so a reference found earlier is still valid
// afterwards.
void CMfsButton::resetTracker() {
    if (hovered_ != nullptr) {
        highlightRefNode(false, hovered_, nullptr);
        highlightObject(hovered_->object, false);
    }
    hovered_ = nullptr;
    pressed_ = nullptr;
    buttonDown_ = false;
}

// Gives true when the button goes up over the reference it went down on. Pressing on one, dragging
// to another and releasing there gives false, because pressed_ is set only at the moment of the
// press.
bool CMfsButton::trackRef(LiveRegion* hit, bool down) {
    bool changed = false;
    if (hit != hovered_) {
        if (hovered_ != nullptr) {
            highlightRefNode(false, hovered_, nullptr);
            highlightObject(hovered_->object, false);
        }
        hovered_ = hit;
        if (hovered_ != nullptr) {
            highlightRefNode(true, hovered_, nullptr);
            highlightObject(hovered_->object, true);
        }
        changed = true;
    }
    bool click = false;
    if (down && !buttonDown_) {
        pressed_ = hit;
    } else if (!down && buttonDown_) {
        // A press and a release both beside the references leave two equal nulls, so null has to
        // be ruled out.
        click = hit != nullptr && hit == pressed_;
        pressed_ = nullptr;
    }
    buttonDown_ = down;
    if (changed) {
        update();
    }
    return click;
}

void CMfsButton::mousePressEvent(QMouseEvent* event) {
    if (linksLive() && event->button() == Qt::LeftButton) {
        trackRef(hitTestRef(event->position().toPoint()), true);
    }
    event->accept();
}

void CMfsButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!linksLive() || event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    LiveRegion* hit = hitTestRef(event->position().toPoint());
    if (trackRef(hit, false)) {
        // The tracker lets go before the actor runs, because the actor may give this button a new
        // text and so free the references.
        resetTracker();
        update();
        actor_->referenceClicked(hit);
    }
    event->accept();
}

void CMfsButton::mouseMoveEvent(QMouseEvent* event) {
    if (linksLive()) {
        // If a release was missed, the next move without the left button ends the press; the
        // result is ignored, so this does not count as a click.
        trackRef(hitTestRef(event->position().toPoint()),
                 (event->buttons() & Qt::LeftButton) != 0);
    }
}

void CMfsButton::leaveEvent(QEvent*) {
    if (linksLive() && hovered_ != nullptr) {
        // Passes the button state on unchanged, so leaving is not taken for a release: coming back
        // and releasing on the pressed reference still clicks.
        trackRef(nullptr, buttonDown_);
    }
}

void CMfsButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    // renderItem paints the band according to hasFocus, so gaining or losing the focus needs a
    // repaint.
    update();
}

void CMfsButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    update();
}

}  // namespace trellion
