/*
 * Shows a message with a chosen set of buttons and returns the bit of the button that answered it.
 * The constructor builds all the buttons from one template, connects them and fits the dialog to
 * the message; initDialog, run by the base class at the first show, then hides those the mask does
 * not offer. The result codes double as mask bits, so the value given to done() is also the
 * answer. runErrorDialog wraps the whole run for the shell's alerts.
 */
#include "dialogs/framework/error_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "dialogs/framework/dialog_texts.h"
#include "dialogs/dialogs_state.h"

namespace trellion {

namespace {

using namespace dialog_texts;

// OK and Yes on the right, No and Cancel in the middle, Help on the left:
// the message's growth moves them by all, half and none of its width.
const DialogTemplate& errorTemplate() {
    // OK and Yes have the same bounds, so a mask is expected to offer one or the other. Every id
    // looked up below must stay in this list: most lookups use the control without a null test.
    static const DialogTemplate dialog{
        .caption = {},
        .size = {222, 78},
        .controls =
            {
                {.id = dialog_id::Ok, .kind = ControlKind::DefaultButton, .text = kOk, .bounds = {166, 58, 48, 14}},
                {.id = error_dialog_id::Message, .kind = ControlKind::Label, .text = {}, .bounds = {10, 9, 202, 40}},
                {.id = dialog_id::Cancel, .kind = ControlKind::PushButton, .text = kCancel, .bounds = {114, 58, 48, 14}},
                {.id = dialog_id::Yes, .kind = ControlKind::PushButton, .text = kYes, .bounds = {166, 58, 48, 14}},
                {.id = dialog_id::No, .kind = ControlKind::PushButton, .text = kNo, .bounds = {62, 58, 48, 14}},
                {.id = dialog_id::Help, .kind = ControlKind::PushButton, .text = kHelp, .bounds = {8, 58, 48, 14}},
            },
    };
    return dialog;
}

void offset(QWidget* control, int dx, int dy) {
    if (control != nullptr) control->move(control->pos() + QPoint(dx, dy));
}

}  // namespace

ErrorDialog::ErrorDialog(const QString& caption, QWidget* parent, const QString& message, int buttons,
                         int helpTopic)
    : CVQDDialog(errorTemplate(), parent), caption_(caption), message_(message), buttons_(buttons) {
    setHelpTopic(helpTopic);
    const std::pair<int, int> answers[] = {
        {dialog_id::Ok, dialog_result::Ok},
        {dialog_id::Yes, dialog_result::Yes},
        {dialog_id::No, dialog_result::No},
    };
    for (const auto& [id, answer] : answers) {
        auto* button = static_cast<QPushButton*>(dialogControl(this, id));
        connect(button, &QPushButton::clicked, this, [this, answer = answer] {
            // OK goes through accept(), which runs the base class's data exchange and ends in
            // done(1); Yes and No close at once with their own code.
            if (answer == dialog_result::Ok) accept();
            else done(answer);
        });
    }
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel)), &QPushButton::clicked,
            this, [this] {
                setSuppressValidation(true);
                done(dialog_result::Cancel);
            });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Help)), &QPushButton::clicked,
            this, [this] { showHelp(); });
    // Must come before the first show: the base class then takes the current size as the minimum
    // size and uses it to place the window.
    fitToMessage();
}

// Sized before the window exists: a window system that saw the template's
// size first may keep it, leaving an empty strip below the buttons.
void ErrorDialog::fitToMessage() {
    auto* message = static_cast<QLabel*>(dialogControl(this, error_dialog_id::Message));
    message->setText(message_);
    const QRect client = message->contentsRect();
    // Wraps the message at the label's present width. The height of 0 does not limit the result,
    // which grows with the number of lines.
    const QRect measured = QFontMetrics(message->font())
                               .boundingRect(QRect(0, 0, client.width(), 0),
                                             Qt::TextWordWrap | Qt::AlignLeft, message_);
    // Both differences may be negative, and the dialog then shrinks. With a label of 300 by 60
    // pixels and a message measuring 200 by 15, dx is -100 and dy is -45: OK and Yes move 100
    // left, No and Cancel 50, Help not at all, and all five move 45 up.
    const int dx = measured.width() - client.width();
    const int dy = measured.height() - client.height();
    // A message that is no taller than the label and at least as wide keeps the template's size.
    if (dy <= 0 && dx >= 0) return;
    resize(width() + dx, height() + dy);
    message->resize(message->width() + dx, message->height() + dy);
    offset(dialogControl(this, dialog_id::Ok), dx, dy);
    offset(dialogControl(this, dialog_id::Yes), dx, dy);
    offset(dialogControl(this, dialog_id::No), dx / 2, dy);
    offset(dialogControl(this, dialog_id::Cancel), dx / 2, dy);
    offset(dialogControl(this, dialog_id::Help), 0, dy);
}

bool ErrorDialog::doDataExchange(DataExchange& exchange) {
    // Only loading has work to do, since the dialog has no input to save. The constant true below
    // means that OK is never held back by the exchange.
    if (!exchange.save) {
        static_cast<QLabel*>(dialogControl(this, error_dialog_id::Message))->setText(message_);
        setWindowTitle(caption_);
    }
    return true;
}

void ErrorDialog::initDialog() {
    setWindowTitle(caption_);
    const std::pair<int, int> shown[] = {
        {dialog_id::Ok, dialog_result::Ok},
        {dialog_id::Cancel, dialog_result::Cancel},
        {dialog_id::Yes, dialog_result::Yes},
        {dialog_id::No, dialog_result::No},
    };
    // Hidden buttons still exist and keep their connections, so the lookups by id go on working.
    for (const auto& [id, bit] : shown) dialogControl(this, id)->setVisible((buttons_ & bit) != 0);
    // Help depends on the topic, not on the mask.
    dialogControl(this, dialog_id::Help)->setVisible(helpTopic() != 0);
    if ((buttons_ & dialog_result::Cancel) && !(buttons_ & dialog_result::Ok)) {
        // A lone Cancel stands for OK in its place, Return included: the
        // hidden OK no longer answers it.
        auto* cancel = static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel));
        cancel->move(dialogControl(this, dialog_id::Ok)->pos());
        if (!(buttons_ & (dialog_result::Yes | dialog_result::No))) cancel->setDefault(true);
    }
}

// Takes the place of the base class's fixed done(2), so that Escape gives an answer from the mask:
// with Yes and No on offer it answers No. The order of the tests is the order of preference.
void ErrorDialog::reject() {
    setSuppressValidation(true);
    if (buttons_ & dialog_result::Cancel) done(dialog_result::Cancel);
    else if (buttons_ & dialog_result::No) done(dialog_result::No);
    else if (buttons_ & dialog_result::Ok) done(dialog_result::Ok);
    else done(dialog_result::Yes);
}

int runErrorDialog(const AlertBox& box) {
    ErrorDialog dialog(box.title, nullptr, box.text, box.buttons, box.helpTopic);
    const int answer = dialog.doModal();
    // A run that ends without a positive result, such as a dialog hidden without done(), counts as
    // Cancel.
    return answer > 0 ? answer : dialog_result::Cancel;
}

}  // namespace trellion
