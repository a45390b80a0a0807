#include "dialogs/framework/vqd_dialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QSizeGrip>
#include <QWindow>
#include <algorithm>

#include "dialogs/framework/dialog_placement.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/framework/pick_filter.h"
#include "dialogs/controls/smart_edit.h"
#include "shell/app/desktop/help_entry.h"

namespace trellion {

QRect desktopRect() {
    if (dialogsState().desktop) return dialogsState().desktop();
    // The screen the program's window is on, less the desktop's own panels.
    QWidget* main = dialogMainWindow();
    QScreen* screen = main != nullptr && main->screen() != nullptr ? main->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

namespace {

QMargins frameMargins(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The frame a window manager puts around a window only once it is shown:
// until then that of the main window, which it decorates alike.
QMargins expectedFrameMargins(const QWidget* window) {
    const QMargins own = frameMargins(window);
    if (!own.isNull()) return own;
    const QWidget* main = dialogMainWindow();
    return main != nullptr && main != window && main->isVisible() ? frameMargins(main) : QMargins();
}

}  // namespace

QPoint framePosition(const QWidget* window) {
    return window->frameGeometry().topLeft();
}

// Places are those of the frame, as they are remembered: placed by its
// client area, a window would open lower or higher by its title bar each
// time.
void placeRemembered(QWidget* window, const std::function<bool(bool, QPoint*)>& remembered) {
    const QSize frameSize = window->size().grownBy(expectedFrameMargins(window));
    QPoint at;
    if (!remembered(false, &at)) {
        QWidget* main = dialogMainWindow();
        const QRect mainRect = main != nullptr ? main->frameGeometry() : desktopRect();
        at = defaultDialogPosition(QRect(window->pos(), frameSize), mainRect);
        remembered(true, &at);
    }
    const QRect desktop = desktopRect();
    const QPoint frameAt = desktop.isEmpty() ? at : placeOnDesktop(at, frameSize, desktop);
    window->move(frameAt);
    // Created but not yet shown, the window does not know its frame: the
    // window manager is asked to put the frame's corner there.
    if (QWindow* handle = window->windowHandle(); handle != nullptr && !handle->isVisible())
        handle->setFramePosition(frameAt);
}

CVQDDialog::CVQDDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent != nullptr ? parent : dialogMainWindow()) {
    buildDialogTemplate(this, dialogTemplate);
    for (QObject* child : children())
        if (child->isWidgetType()) child->installEventFilter(this);
}

CVQDDialog::CVQDDialog(ApplyCallback apply, const DialogTemplate& dialogTemplate, void* data,
                       bool worksInSketch, QWidget* parent)
    : CVQDDialog(dialogTemplate, parent) {
    pickingEnabled_ = worksInSketch;
    worksInSketch_ = worksInSketch;
    data_ = data;
    apply_ = std::move(apply);
}

CVQDDialog::~CVQDDialog() {
    stopPicking();
    unregisterSketchDialog(this, previousSketchDialog_);
}

void CVQDDialog::setDialogLayout(bool showGrip, std::vector<LayoutEntry> table) {
    showGrip_ = showGrip;
    layout_.clear();
    for (const LayoutEntry& entry : table) {
        if (entry.id == 0) break;
        layout_.push_back(entry);
    }
    layout_.push_back({0, 0, 0});
}

// Without a main window on show (none yet, or a hidden one) the dialog
// still asks its question, as a window of its own; there is no sketch to
// work in beside it.
int runDialogModally(QDialog* dialog, bool worksInSketch) {
    QWidget* main = dialogMainWindow();
    const bool overMain = main != nullptr && main->isVisible();
    if (overMain && dialog->parentWidget() == nullptr) dialog->setParent(main, dialog->windowFlags());
    int result = 0;
    if (!worksInSketch || !overMain) {
        result = dialog->exec();
    } else {
        // The sketch stays usable: a local loop instead of a modal one, with
        // the pick filter deciding what the other windows get.
        dialog->setResult(0);
        dialog->show();
        // Shown, not run modally, the dialog asks for the keyboard itself: a
        // window manager that does not hand it over (or none at all) would
        // leave the keys with the sketch until the dialog is clicked.
        dialog->raise();
        dialog->activateWindow();
        QEventLoop loop;
        QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
        if (dialog->isVisible()) loop.exec(QEventLoop::DialogExec);
        result = dialog->result();
    }
    // The keys go back to the window the dialog was opened over, and there
    // to the sketch that had them.
    if (overMain && main->isVisible()) main->activateWindow();
    return result;
}

ApplyCallback committedPick(const ObjectPicking& picking, QPointF point) {
    ApplyCallback operation = picking.commit ? picking.commit(point) : ApplyCallback();
    if (!operation) dialogBeep();
    return operation;
}

std::unique_ptr<PickFilter> startPickFilter(QWidget* owner, std::function<bool(QEvent::Type, QPointF)> pick) {
    return std::make_unique<PickFilter>(owner, [pick = std::move(pick)](QEvent::Type type, QPointF point,
                                                                       QWidget* view) {
        const bool over = pick(type, point);
        if (type == QEvent::MouseMove) view->setCursor(pickCursor(over));
    });
}

void registerSketchDialog(QWidget* dialog, bool worksInSketch, QPointer<QWidget>* previous) {
    DialogsState& state = dialogsState();
    state.sketchDialogActive = false;
    if (!worksInSketch) return;
    *previous = state.sketchDialog;
    state.sketchDialog = dialog;
    state.sketchDialogActive = true;
}

void unregisterSketchDialog(QWidget* dialog, const QPointer<QWidget>& previous) {
    DialogsState& state = dialogsState();
    if (state.sketchDialog != dialog) return;
    state.sketchDialog = previous;
    state.sketchDialogActive = previous != nullptr;
}

int CVQDDialog::doModal() {
    return runDialogModally(this, worksInSketch_);
}

void CVQDDialog::initialize() {
    initialized_ = true;
    if (!caption_.isEmpty()) setWindowTitle(caption_);
    exchangeGuard_ = false;
    registerSketchDialog(this, worksInSketch_, &previousSketchDialog_);
    setMinimumSize(size());
    referenceSize_ = {width(), height()};
    if (showGrip_ && !layout_.empty()) {
        grip_ = new QSizeGrip(this);
        const int side = grip_->sizeHint().width();
        grip_->setGeometry(width() - side, height() - side, side, side);
    }
    placeRemembered(this, [this](bool store, QPoint* point) { return rememberedPosition(store, point); });
    initDialog();
    exchangeAndApply(false);
}

void CVQDDialog::showEvent(QShowEvent* event) {
    if (!initialized_) initialize();
    QDialog::showEvent(event);
    if (worksInSketch_) startPicking();
}

bool CVQDDialog::rememberedPosition(bool store, QPoint* point) {
    return exchangeRememberedPosition(dialogsState().dialogPosition, store, point);
}

bool CVQDDialog::doDataExchange(DataExchange&) {
    return true;
}

bool CVQDDialog::updateData(bool save) {
    DataExchange exchange{.save = save};
    const bool ok = doDataExchange(exchange) && !exchange.failed;
    if (!ok && exchange.failedControl != nullptr) exchange.failedControl->setFocus(Qt::OtherFocusReason);
    return ok;
}

bool CVQDDialog::exchangeAndApply(bool save) {
    if (exchangeGuard_) return true;
    exchangeGuard_ = true;
    const bool ok = updateData(save);
    int reload = 0;
    if (save && apply_) reload = apply_(data_);
    exchangeGuard_ = false;
    if (reload != 0) exchangeAndApply(false);
    return ok;
}

void CVQDDialog::applyToObject(const ApplyCallback& operation) {
    exchangeAndApply(true);
    if (operation && operation(data_) != 0) exchangeAndApply(false);
}

void CVQDDialog::showHelp() {
    if (helpTopic_ != 0) openHelpTopic(helpTopic_);
}

void CVQDDialog::accept() {
    if (!exchangeAndApply(true)) return;
    done(1);
}

void CVQDDialog::reject() {
    suppressValidation_ = true;
    done(2);
}

void CVQDDialog::done(int result) {
    stopPicking();
    QPoint corner = framePosition(this);
    rememberedPosition(true, &corner);
    QDialog::done(result);
}

void CVQDDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F1) suppressValidation_ = true;
    if (event->key() == Qt::Key_F1) {
        showHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CVQDDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dialogBeep();
    QDialog::mousePressEvent(event);
}

bool CVQDDialog::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::WindowActivate:
            suppressValidation_ = false;
            break;
        default:
            if (event->type() == kApplyChangeEvent) {
                if (apply_) exchangeAndApply(true);
                return true;
            }
            break;
    }
    return QDialog::event(event);
}

void CVQDDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!initialized_ || layout_.empty()) return;
    repositionDialogControls(referenceSize_, this, layout_.data(), width(), height());
    if (grip_ != nullptr) {
        const int side = grip_->width();
        grip_->move(width() - side, height() - side);
    }
}

bool CVQDDialog::leavesWithoutValidation(const QWidget* control) const {
    if (control == nullptr || control->parentWidget() != this) return false;
    const int id = controlIdOf(control);
    return id == dialog_id::Cancel || id == dialog_id::Help ||
           std::find(noValidate_.begin(), noValidate_.end(), id) != noValidate_.end();
}

// A press on Cancel, Help or a listed control: the field being left must
// not complain.
bool CVQDDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType())
        suppressValidation_ = leavesWithoutValidation(static_cast<QWidget*>(watched));
    return QDialog::eventFilter(watched, event);
}

bool CVQDDialog::pickMouse(QEvent::Type type, QPointF sketchPoint) {
    if (!pickingEnabled_) return false;
    if (type == QEvent::MouseMove) {
        return picking_.track && picking_.track(sketchPoint);
    }
    if (type != QEvent::MouseButtonPress) return false;
    const ApplyCallback operation = committedPick(picking_, sketchPoint);
    if (!operation) return false;
    suppressValidation_ = true;
    applyToObject(operation);
    suppressValidation_ = false;
    return true;
}

void CVQDDialog::startPicking() {
    if (pickFilter_) return;
    pickFilter_ = startPickFilter(this, [this](QEvent::Type type, QPointF point) { return pickMouse(type, point); });
}

void CVQDDialog::stopPicking() {
    pickFilter_.reset();
}

}  // namespace trellion
