/*
 * Switches one dialog field between a number edit and an object window, both working on the
 * owner's NumberOrObjectValue. Whether its object pointer is null decides which control is active,
 * what counts as valid and which size is reported. Changing that pointer does not swap the
 * controls by itself; show does, so it has to follow each change.
 */
#include "dialogs/controls/number_or_object_field.h"

#include <QEvent>

namespace trellion {

namespace {
constexpr int kObjectFrameStyle = 2;
constexpr int kEditTextMargin = 14;
}

NumberOrObjectField::NumberOrObjectField(SmartEdit* edit, QWidget* objectControl,
                                         NumberOrObjectValue* value)
    : value_(value), edit_(edit), editRect_(edit->geometry()) {
    edit_->setFrame(true);
    edit_->setNoAlert(true);
    // The window gets the address of the record's own object field, so both see the same pointer
    // and the record must outlive the window.
    objectWindow_ = new CMFSGObjWnd(objectControl, &value_->object, kObjectWindowName,
                                    kObjectFrameStyle);
    edit_->installEventFilter(this);
    paintEdit(false);
}

NumberOrObjectField::~NumberOrObjectField() {
    if (edit_ != nullptr) {
        edit_->removeEventFilter(this);
    }
}

void NumberOrObjectField::paintEdit(bool focused) {
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, focused ? QColor(colorRefRed(kObjectWindowColour),
                                                      colorRefGreen(kObjectWindowColour),
                                                      colorRefBlue(kObjectWindowColour))
                                             : QColor(Qt::white));
    edit_->setPalette(palette);
}

bool NumberOrObjectField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        paintEdit(event->type() == QEvent::FocusIn);
    }
    // False lets the edit handle its focus event as usual; true would swallow it.
    return false;
}

void NumberOrObjectField::show() {
    // Asked first, because disabling or hiding the focused control below makes Qt take its focus
    // away.
    const bool hadFocus = hasFocus();
    if (value_->object != nullptr) {
        objectWindow_->refresh();
        edit_->clear();
        edit_->setEnabled(false);
        edit_->hide();
        objectWindow_->show();
        objectWindow_->setEnabled(true);
    } else {
        edit_->setValue(value_->number);
        objectWindow_->setText(nullptr);
        objectWindow_->setEnabled(false);
        objectWindow_->hide();
        edit_->show();
        edit_->setEnabled(true);
    }
    if (hadFocus) {
        if (QWidget* parent = edit_->parentWidget()) {
            // Setting focus on a control that already has it does nothing, so a detour through the
            // parent makes the next call a real focus change.
            parent->setFocus();
        }
        activeControl()->setFocus();
    }
}

bool NumberOrObjectField::value(DataExchange* exchange) {
    if (value_->object != nullptr) {
        // The number keeps its earlier value here, so callers look at the object before using it.
        return true;
    }
    return edit_->getValue(&value_->number, exchange);
}

bool NumberOrObjectField::isValid() const {
    return value_->object != nullptr || edit_->hasValidValue();
}

QWidget* NumberOrObjectField::activeControl() const {
    return value_->object != nullptr ? static_cast<QWidget*>(objectWindow_) : edit_;
}

QSize NumberOrObjectField::preferredSize() const {
    // An edit's content is its text (with the frame and text margins).
    const QSize content =
        value_->object != nullptr
            ? objectWindow_->getPreferredSize()
            : QSize(edit_->fontMetrics().horizontalAdvance(edit_->text()) + kEditTextMargin,
                    edit_->sizeHint().height());
    // The edit's size at construction is the lower limit, and moveTo does not alter it. Text 50
    // wide asks for 64, but an edit that began 80 wide still reports 80.
    return content.expandedTo(editRect_.size());
}

QRect NumberOrObjectField::activeRect() const {
    return activeControl()->geometry();
}

void NumberOrObjectField::moveTo(const QRect& rect) {
    // Both controls move, the hidden one too, so that a later swap stays in place.
    edit_->setGeometry(rect);
    objectWindow_->setGeometry(rect);
}

bool NumberOrObjectField::hasFocus() const {
    return edit_->hasFocus() || objectWindow_->hasFocus();
}

void NumberOrObjectField::clearObject() {
    value_->object = nullptr;
    objectWindow_->setText(nullptr);
    edit_->clear();
}

void NumberOrObjectField::focus() {
    activeControl()->setFocus();
    if (activeControl() == edit_) {
        edit_->selectAll();
    }
}

void NumberOrObjectField::typeChar(QChar c) {
    clearObject();
    // show writes the stored number into the edit, so it must run before the typed character
    // replaces that text. Typing 5 leaves "5" with the cursor after it; a character that is not
    // allowed leaves the edit empty.
    show();
    edit_->setText(edit_->isAllowedChar(c) ? QString(c) : QString());
    edit_->setCursorPosition(edit_->text().size());
    // Not focus(), which would select the character and let the next key overwrite it.
    edit_->setFocus();
}

}  // namespace trellion
