/*
 * Shows a modal dialog for a first label over a LabelMultipleState that the caller owns. Typing or
 * switching the check box calls exchangeAndApply, and doDataExchange carries values both ways:
 * from the controls into the state on a save, otherwise from the state into the controls.
 * QtLabelMultipleDialogs wraps the caller's two functions: one becomes the apply callback, the
 * other gives the example text, which is turned into a formatted text tree for the example button.
 */
#include "dialogs/iterate/label_multiple_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/encodings/text_encoding.h"
#include "dialogs/framework/active_dialog_pause.h"
#include "dialogs/framework/dialog_text_services.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/iterate/iterate_dialog_texts.h"
#include "mathtext/editor/mfs_edit_session.h"

namespace trellion {

namespace {

using namespace label_multiple_id;
namespace text = iteration_dialog_text;

// The first label control's own label.
constexpr int kFirstLabelCaption = 1253;

DialogTemplate labelMultipleTemplate() {
    return DialogTemplate{
        .caption = iterationDialogText(text::LabelCaption),
        .size = {220, 96},
        .controls =
            {
                {.id = kFirstLabelCaption, .kind = ControlKind::Label,
                 .text = iterationDialogText(text::FirstLabel), .bounds = {8, 10, 50, 10}},
                {.id = FirstLabel, .kind = ControlKind::Edit, .text = {}, .bounds = {60, 8, 152, 13}},
                // Plain text until the formatted-text button stands here.
                {.id = Example, .kind = ControlKind::PushButton, .text = {}, .bounds = {8, 28, 204, 18}},
                {.id = ShowLabels, .kind = ControlKind::CheckBox, .text = iterationDialogText(text::ShowLabels),
                 .bounds = {8, 52, 204, 12}},
                {.id = dialog_id::Help, .kind = ControlKind::PushButton, .text = iterationDialogText(text::Help),
                 .bounds = {8, 74, 50, 14}},
                {.id = dialog_id::Ok, .kind = ControlKind::DefaultButton, .text = iterationDialogText(text::Ok),
                 .bounds = {108, 74, 50, 14}},
                {.id = dialog_id::Cancel, .kind = ControlKind::PushButton,
                 .text = iterationDialogText(text::Cancel), .bounds = {162, 74, 50, 14}},
            },
    };
}

}  // namespace

// The state is kept by reference and must outlive the dialog. The example function may be empty;
// doDataExchange checks it before the call.
CLabelMultiple::CLabelMultiple(LabelMultipleState& state, ApplyCallback apply, LabelExampleText example,
                               QWidget* parent)
    : CVQDDialog(std::move(apply), labelMultipleTemplate(), &state, false, parent),
      state_(state),
      exampleText_(std::move(example)) {
    setObjectName(QStringLiteral("CLabelMultiple"));
    edit_ = static_cast<QLineEdit*>(dialogControl(this, FirstLabel));
    edit_->setMaxLength(static_cast<int>(kFirstLabelCapacity));
    example_ = CMfsButton::attachToControl(dialogControl(this, Example));
    // The example only shows a text, so neither a click nor Tab moves the focus to it from the
    // edit.
    example_->setFocusPolicy(Qt::NoFocus);
    check_ = static_cast<QCheckBox*>(dialogControl(this, ShowLabels));
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok)), &QPushButton::clicked, this,
            [this] { accept(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel)), &QPushButton::clicked, this,
            [this] { reject(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Help)), &QPushButton::clicked, this,
            [this] { showHelp(); });
    // textEdited is sent for the user's typing but not for setText, so filling the edit from the
    // state starts no new exchange. Escapes are expanded first so that the exchange sees the
    // expanded text.
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        expandLabelEscapesInEdit(edit_);
        exchangeAndApply(true);
    });
    connect(check_, &QCheckBox::toggled, this, [this] { exchangeAndApply(true); });
}

bool CLabelMultiple::rememberedPosition(bool store, QPoint* point) {
    return exchangeRememberedPosition(dialogsState().labelMultiplePosition, store, point);
}

void CLabelMultiple::initDialog() {
    // Without a help page a Help button would do nothing.
    dialogControl(this, dialog_id::Help)->setVisible(helpTopic() != 0);
}

// A window gets a show event each time it is shown again, so the flag lets the glyph check run on
// the first one only.
void CLabelMultiple::showEvent(QShowEvent* event) {
    CVQDDialog::showEvent(event);
    if (glyphsChecked_) return;
    glyphsChecked_ = true;
    substituteMissingGlyphsInWindow(edit_);
}

bool CLabelMultiple::doDataExchange(DataExchange& exchange) {
    const bool checkShown = (state_.checkFlags & kLabelCheckShown) != 0;
    const bool checkEnabled = (state_.checkFlags & kLabelCheckEnabled) != 0;
    if (exchange.save) {
        // The text is cut to the capacity that the constructor also set as the edit's limit,
        // counted in UTF-16 units.
        state_.firstLabel = edit_->text().left(static_cast<int>(kFirstLabelCapacity)).toStdU16String();
        // A hidden or disabled check box holds no choice of the user's, so showLabels then keeps
        // its value.
        if (checkShown && checkEnabled) state_.showLabels = check_->isChecked();
        return true;
    }
    const QString label = QString::fromStdU16String(state_.firstLabel);
    // Rewriting an equal text would move the caret while the user types.
    if (edit_->text() != label) edit_->setText(label);
    check_->setVisible(checkShown);
    if (checkShown) {
        // setChecked sends toggled when the value changes, which would start another exchange from
        // inside this one.
        const QSignalBlocker quiet(check_);
        check_->setChecked(state_.showLabels);
        check_->setEnabled(checkEnabled);
    }
    // Without an example function the button gets a null tree, the same as for an empty example
    // text.
    example_->setText(exampleText_ ? exampleText_(state_.firstLabel) : nullptr);
    static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok))->setEnabled(state_.okEnabled);
    return true;
}

// Both functions are captured by value, so the dialog's callbacks hold their own copies. The
// caller's apply returns nothing, so the wrapper answers 1 for it.
bool QtLabelMultipleDialogs::runLabelMultiple(LabelMultipleState& state,
                                              const std::function<void(LabelMultipleState&)>& apply,
                                              const std::function<std::u16string(const std::u16string&)>& example) {
    const ActiveDialogPause pause;
    CLabelMultiple dialog(
        state,
        [apply](void* data) {
            apply(*static_cast<LabelMultipleState*>(data));
            return 1;
        },
        [example](const std::u16string& first) -> MfsNode* {
            const std::u16string text = example(first);
            if (text.empty()) return nullptr;
            const QByteArray utf8 = QString::fromStdU16String(text).toUtf8();
            // Only a pointer and a length are passed, so the bytes are kept in a named array that
            // lives through the call.
            return mfsFromPlainText(utf8.constData(), static_cast<std::size_t>(utf8.size()), kUtf8TextEncoding);
        });
    // Only a result of 1 answers true; any other way of closing the dialog answers false. The
    // state is edited in place, so changes already saved to it are not undone here.
    return dialog.doModal() == 1;
}

}  // namespace trellion
