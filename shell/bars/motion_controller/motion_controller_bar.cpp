#include "shell/bars/motion_controller/motion_controller_bar.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMoveEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "actions/motions/motion_controller.h"
#include "commands/rows/command_entries.h"
#include "commands/command_services.h"
#include "commands/handlers/command_handler_list.h"
#include "commands/handlers/handler_services.h"
#include "commands/motion_controller/motion_controller_states.h"
#include "core/text/string_groups.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"
#include "shell/bars/motion_controller/flow_layout.h"
#include "shell/menus/menu_button.h"
#include "shell/app/qt_text.h"

namespace trellion {

namespace {

constexpr int kTargetWidth = 201;
constexpr int kControlHeight = 28;
constexpr QSize kButtonSize(48, 28);
constexpr int kSpinWidth = 16;
constexpr int kSpinHeight = 26;
constexpr int kEditPixelSize = 14;
// Room the target button keeps for its arrow.
constexpr int kArrowRoom = 28;
constexpr int kGroupSpacing = 8;
constexpr int kRowSpacing = 6;
constexpr int kMotionCommandGroup = 8;

// The refresh's entry reaches the one bar of the one main window.
CMotionBar* shownBar = nullptr;

// Entries 0, 1, 2 and 7 are buttons; their place in the bar's list.
constexpr int kButtonIds[] = {motion_id::Animate, motion_id::Stop, motion_id::Pause, motion_id::Reverse};
constexpr int kButtonEntries[] = {motion_control::Animate, motion_control::Stop, motion_control::Pause,
                                  motion_control::Reverse};

QString barText(int item) {
    return qtText(groupStringView(kMotionControllerTextGroup, item));
}

// A tip is "tip\nshort name".
QString tipOf(int item) {
    return barText(item).section(u'\n', 0, 0);
}

QString separatorText() {
    return qtText(groupStringView(kToolMenuAndTemplateGroup, 30));
}

void beep() {
    if (const auto shellBeep = commandHandlerServices().beep)
        shellBeep();
    else
        QApplication::beep();
}

// A speed the user typed: a number above 0, read in the "C" form.
bool readSpeed(const QString& text, double* value) {
    bool ok = false;
    *value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && *value > 0;
}

QWidget* group(QWidget* parent, std::initializer_list<QWidget*> members) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (QWidget* member : members) row->addWidget(member, 0, Qt::AlignVCenter);
    return box;
}

}  // namespace

CMotionBar::CMotionBar(QWidget* frame) : QToolBar(barText(motion_text::Caption), frame), frame_(frame) {
    setObjectName(QStringLiteral("motionController"));
    // A floating bar of its own, not one of the frame's docked bars.
    setWindowFlags(Qt::Tool);
    setMovable(false);
    controls_ = new QWidget(this);
    target_ = new CMenuButton(QString(), motion_id::Target, controls_);
    target_->setFixedSize(kTargetWidth, kControlHeight);
    target_->sendCommand = [this](int) { showTargetMenu(); };
    target_->setToolTip(tipOf(motion_text::FirstTip + 5));

    buttons_[0] = makeButton(motion_id::Animate, QStyle::SP_MediaPlay, motion_text::FirstTip);
    buttons_[1] = makeButton(motion_id::Stop, QStyle::SP_MediaStop, motion_text::FirstTip + 1);
    buttons_[2] = makeButton(motion_id::Pause, QStyle::SP_MediaPause, motion_text::FirstTip + 2);
    buttons_[3] = makeButton(motion_id::Reverse, QStyle::SP_MediaSeekBackward, motion_text::FirstTip + 3);
    buttons_[2]->setCheckable(true);

    label_ = new QLabel(barText(motion_text::SpeedLabel), controls_);
    label_->setFixedSize(label_->fontMetrics().horizontalAdvance(label_->text()),
                         label_->fontMetrics().height() + 2);
    spin_ = makeSpin();
    edit_ = new QLineEdit(controls_);
    edit_->setObjectName(QStringLiteral("motionSpeed"));
    QFont editFont = edit_->font();
    editFont.setPixelSize(kEditPixelSize);
    edit_->setFont(editFont);
    edit_->setAlignment(Qt::AlignCenter);
    edit_->setToolTip(tipOf(motion_text::FirstTip + 4));
    // The row of label, edit and spin is exactly as wide as the target button.
    edit_->setFixedSize(kTargetWidth - label_->width() - kSpinWidth, fontMetrics().height() + 7);
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textEdited, this, &CMotionBar::speedTyped);
    connect(edit_, &QLineEdit::returnPressed, this, &CMotionBar::applySpeedText);

    auto* flow = new FlowLayout(controls_, kGroupSpacing, kRowSpacing);
    flow->addWidget(group(controls_, {target_}));
    flow->addWidget(group(controls_, {buttons_[0], buttons_[1]}));
    flow->addWidget(group(controls_, {buttons_[3], buttons_[2]}));
    flow->addWidget(group(controls_, {label_, edit_, spin_}));
    addWidget(controls_);

    shownBar = this;
    commandServices().updateMotionControllerEntry = [](int entry) {
        if (shownBar != nullptr) shownBar->updateButtons(entry);
    };
    hide();
}

CMotionBar::~CMotionBar() {
    if (shownBar != this) return;
    shownBar = nullptr;
    commandServices().updateMotionControllerEntry = nullptr;
}

QToolButton* CMotionBar::makeButton(int id, QStyle::StandardPixmap icon, int tip) {
    auto* button = new QToolButton(controls_);
    button->setObjectName(QStringLiteral("motion%1").arg(id));
    button->setIcon(style()->standardIcon(icon));
    button->setFixedSize(kButtonSize);
    button->setToolTip(tipOf(tip));
    button->setAccessibleName(barText(tip).section(u'\n', 1));
    button->setEnabled(false);
    connect(button, &QToolButton::clicked, this, [this, id] { runCommand(id); });
    return button;
}

// Two auto-repeating arrows: up makes the motions faster, down slower.
QWidget* CMotionBar::makeSpin() {
    auto* spin = new QWidget(controls_);
    spin->setFixedSize(kSpinWidth, kSpinHeight);
    spin->setToolTip(tipOf(motion_text::FirstTip + 6));
    auto* column = new QVBoxLayout(spin);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto arrow = [&](Qt::ArrowType type, bool up, const char* name) {
        auto* button = new QToolButton(spin);
        button->setObjectName(QString::fromLatin1(name));
        button->setArrowType(type);
        button->setAutoRepeat(true);
        button->setFixedSize(kSpinWidth, kSpinHeight / 2);
        // The click that comes with the release is the last step: then the
        // position rests again.
        connect(button, &QToolButton::clicked, this, [this, up, button] {
            spinStep(up);
            if (!button->isDown()) spinReleased();
        });
        column->addWidget(button);
        return button;
    };
    faster_ = arrow(Qt::UpArrow, true, "motionFaster");
    slower_ = arrow(Qt::DownArrow, false, "motionSlower");
    spin->setEnabled(false);
    return spin;
}

QToolButton* CMotionBar::button(int id) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (kButtonIds[i] == id) return buttons_[i];
    }
    return nullptr;
}

void CMotionBar::updateButtons(int entry) {
    using namespace motion_control;
    if (entry < 0 || entry >= Count) return;
    const std::uint8_t state = motionControllerStates().state[entry];
    const bool disabled = state == kControlDisabled;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (kButtonEntries[i] != entry) continue;
        buttons_[i]->setEnabled(!disabled);
        if (buttons_[i]->isCheckable()) buttons_[i]->setChecked(state == kControlPressed);
    }
    if (entry == Faster || entry == Slower) spin_->setEnabled(!disabled);
    if (entry == Speed) {
        disabling_ = disabled;
        edit_->setEnabled(!disabled);
        disabling_ = false;
    }
    if (entry == Target) target_->setEnabled(!disabled);
    if (entry >= Faster && entry <= Target) {
        const Sketch* front = frontSketch();
        if (editing_ && front != nullptr && front->selectionCounter != editSelectionCounter_) editing_ = false;
        if (entry == Speed && !editing_) {
            settingText_ = true;
            edit_->setText(disabled ? QString() : qtText(motionControllerStates().speedText));
            settingText_ = false;
        }
        if (entry == Target) refreshTargetLabel();
    }
    if (edit_->hasFocus()) editing_ = true;
}

void CMotionBar::refreshTargetLabel() {
    Sketch* front = frontSketch();
    CurrentSketchScope scope(front);
    const MotionTargetLabel label = motionTargetLabel();
    QString text = qtText(label.text);
    if (target_->fontMetrics().horizontalAdvance(text) > target_->width() - kArrowRoom)
        text = qtText(label.nounOnly);
    if (target_->text() != text) target_->setText(text);
    const bool disabled = motionControllerStates().state[motion_control::Target] == kControlDisabled;
    target_->setArrowEnabled(!disabled && front != nullptr && hasMotionTargets());
    target_->update();
}

void CMotionBar::runCommand(int id) {
    flushCommandStates();
    QToolButton* pressed = button(id);
    if (pressed != nullptr && pressed->isEnabled()) {
        switch (id) {
            case motion_id::Animate: motionBarCommand(motion_bar::Play); break;
            case motion_id::Stop: motionBarCommand(motion_bar::Stop); break;
            case motion_id::Pause: motionBarCommand(motion_bar::Pause); break;
            case motion_id::Reverse: motionBarCommand(motion_bar::Reverse); break;
            default: break;
        }
    }
    // The button's own check follows the computed state, not the click.
    flushCommandStates();
    updateButtons(motion_control::Pause);
    returnFocus();
}

// The arrows move an inverted position: up lowers it. A position above the
// last one seen (or resting at the bottom) means slower.
void CMotionBar::spinStep(bool up) {
    flushCommandStates();
    const int position = std::clamp(spinPosition_ + (up ? -1 : 1), 0, kSpinMost);
    const bool slower = position > lastSpinPosition_ || (position == lastSpinPosition_ && position == kSpinMost);
    motionBarCommand(slower ? motion_bar::Slower : motion_bar::Faster);
    spinPosition_ = position;
    lastSpinPosition_ = position;
    returnFocus();
}

void CMotionBar::spinReleased() {
    spinPosition_ = kSpinRest;
    lastSpinPosition_ = kSpinRest;
    returnFocus();
}

// Every change of the text sets the speed at once when it reads as one.
void CMotionBar::speedTyped(const QString& text) {
    if (settingText_) return;
    const Sketch* front = frontSketch();
    double rate = 0;
    if (front == nullptr || !readSpeed(text, &rate)) return;
    selectAll_ = false;
    editing_ = true;
    editSelectionCounter_ = front->selectionCounter;
    motionBarSetRate(rate);
}

void CMotionBar::applySpeedText() {
    if (applying_) return;
    applying_ = true;
    editing_ = false;
    if (!settingText_ && frontSketch() != nullptr) {
        double rate = 0;
        if (readSpeed(edit_->text(), &rate)) {
            motionBarSetRate(rate);
            if (!disabling_) invalidateCommandGroups(commandGroupBit(kMotionCommandGroup));
        } else {
            beep();
            updateButtons(motion_control::Speed);
        }
    }
    edit_->setModified(false);
    if (!(QApplication::mouseButtons() & Qt::LeftButton)) returnFocus();
    applying_ = false;
}

void CMotionBar::showTargetMenu() {
    if (!target_->isEnabled()) return;
    flushCommandStates();
    QPoint at = target_->mapToGlobal(QPoint(0, 0));
    const int cursorX = QCursor::pos().x();
    if (cursorX > at.x() + 90) at.setX(cursorX - 90);
    if (targetMenu_.run(this, at)) flushCommandStates();
}

void CMotionBar::returnFocus() {
    editing_ = false;
    if (frame_ == nullptr) return;
    // The floating bar keeps no keys once it has acted: the main window
    // takes them back, and with them its view, so that Escape reaches the
    // sketch and stops the motions the bar started.
    if (isWindow() && isActiveWindow()) {
        frame_->activateWindow();
    } else if (edit_->hasFocus()) {
        frame_->setFocus();
    }
}

// Escape that no control of the bar took gives the keys back to the main window.
void CMotionBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        returnFocus();
        event->accept();
        return;
    }
    QToolBar::keyPressEvent(event);
}

bool CMotionBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_) return QToolBar::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn:
            // Typing replaces a range as a whole.
            selectAll_ = edit_->text().contains(separatorText());
            editing_ = true;
            if (const Sketch* front = frontSketch()) editSelectionCounter_ = front->selectionCounter;
            break;
        case QEvent::FocusOut:
            // A speed the user did not touch is not applied (nor beeped at).
            if (edit_->isModified()) applySpeedText();
            break;
        case QEvent::MouseButtonRelease:
            if (selectAll_) QMetaObject::invokeMethod(edit_, &QLineEdit::selectAll, Qt::QueuedConnection);
            break;
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (selectAll_ && (key == Qt::Key_Left || key == Qt::Key_Right)) edit_->selectAll();
            break;
        }
        default: break;
    }
    return QToolBar::eventFilter(watched, event);
}

void CMotionBar::showEvent(QShowEvent* event) {
    QToolBar::showEvent(event);
    if (!shown_) {
        shown_ = true;
        // Near the frame's lower left corner.
        if (frame_ != nullptr) {
            const QRect frame = frame_->frameGeometry();
            // One row of controls, with a pixel to spare each way: at a
            // fractional scale the window manager rounds the window's size
            // down to its resize step in device pixels, and a bar a pixel too
            // narrow wraps its last controls onto a row it has no room for
            // (as one held to two thirds of a small screen's width did).
            resize(sizeHint() + QSize(1, 1));
            move(frame.left() + 20, frame.bottom() - height() - 40);
            homeTop_ = geometry().top();
        }
        for (int entry = 0; entry < motion_control::Count; ++entry) updateButtons(entry);
    }
    awaitingFrame_ = isWindow() && frameGeometry() == geometry();
    keepClearOfDockedBars();
    invalidateCommandGroups(commandGroupBit(kMotionCommandGroup));
}

void CMotionBar::moveEvent(QMoveEvent* event) {
    QToolBar::moveEvent(event);
    // Moved by the user (or the window manager), not pushed: its new place.
    if (shown_ && isVisible() && (!pushedTo_ || geometry().topLeft() != *pushedTo_) && !awaitingFrame_) {
        homeTop_ = geometry().top();
        pushedTo_.reset();
    }
    // The window manager's frame (title and borders) makes the window taller
    // than it was when placed: place it once more, frame and all.
    if (awaitingFrame_ && frameGeometry() != geometry()) {
        awaitingFrame_ = false;
        keepClearOfDockedBars();
    }
}

void CMotionBar::keepClearOfDockedBars() {
    if (!isVisible()) return;
    QRect at = frameGeometry();
    // Not framed by the window manager yet, or framed with margins the window
    // system has not settled (while the window manager frames a window, its
    // frame may be told as one that does not hold it, a pixel high): the
    // frame to come is taken to be as wide as the main window's, so that the
    // framed bar keeps clear too.
    const bool framed = at != geometry() && at.contains(geometry());
    if (isWindow() && !framed && frame_ != nullptr && frame_->frameGeometry() != frame_->geometry()) {
        at = geometry();
        const QRect outer = frame_->frameGeometry();
        const QRect inner = frame_->geometry();
        at = at.marginsAdded(QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                      outer.right() - inner.right(), outer.bottom() - inner.bottom()));
    }
    // Kept clear from the height it was placed at, not from where the bars
    // at the foot pushed it. Its places are those of its contents, not of its
    // frame: the window manager may frame it without moving it, so that the
    // frame's top comes to stand above where its contents were placed.
    const QPoint client = geometry().topLeft();
    const QPoint from(client.x(), homeTop_ ? *homeTop_ : client.y());
    at.translate(from - client);
    const QPoint start = at.topLeft();
    if (dockedLeft)
        for (const QRect& bar : dockedLeft())
            if (bar.isValid() && at.intersects(bar)) at.moveLeft(bar.right() + 1 + 4);
    const std::vector<QRect> bars = dockedFoot ? dockedFoot() : std::vector<QRect>{};
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        for (const QRect& bar : bars) {
            if (bar.isValid() && at.intersects(bar)) {
                at.moveBottom(bar.top() - 4);
                moved = true;
            }
        }
        if (!moved) break;
    }
    const QPoint to = from + (at.topLeft() - start);
    if (to == from) {
        pushedTo_.reset();
    } else {
        pushedTo_ = to;
    }
    // A window is moved by its frame.
    if (to != client)
        move(to + (pos() - client));
}

void CMotionBar::hideEvent(QHideEvent* event) {
    QToolBar::hideEvent(event);
    invalidateCommandGroups(commandGroupBit(kMotionCommandGroup));
}

}  // namespace trellion
