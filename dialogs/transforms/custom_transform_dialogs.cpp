/*
 * Runs two modal dialogs, one that asks for a transform's name and one that renames and removes
 * the entries of a list. The name dialog allows OK only while the text holds something other than
 * spaces. The list dialog edits a working list that belongs to its runner, through a list box tied
 * to a name edit, and the caller's ids and names are replaced only after OK.
 * QtCustomTransformDialogs turns both outcomes into true or false, and each run holds an
 * ActiveDialogPause for its whole length.
 */
#include "dialogs/transforms/custom_transform_dialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "dialogs/framework/active_dialog_pause.h"
#include "dialogs/dialogs_state.h"

namespace trellion {

namespace {

namespace id = custom_transform_dialog_id;

// Help topic of string group 21 of Edit Custom Transforms.
constexpr int kEditHelpTopic = 63;

DialogTemplate nameTemplate() {
    return DialogTemplate{
        .caption = QStringLiteral("Define Custom Transform"),
        .size = {220, 62},
        .controls =
            {
                {.id = id::NameLabel, .kind = ControlKind::Label, .text = QStringLiteral("Custom Transform Name:"),
                 .bounds = {7, 9, 90, 10}},
                {.id = id::NameEdit, .kind = ControlKind::Edit, .text = {}, .bounds = {98, 7, 115, 13}},
                {.id = id::HelpButton, .kind = ControlKind::PushButton, .text = QStringLiteral("Help"),
                 .bounds = {7, 41, 50, 14}},
                {.id = dialog_id::Cancel, .kind = ControlKind::PushButton, .text = QStringLiteral("Cancel"),
                 .bounds = {109, 41, 50, 14}},
                {.id = dialog_id::Ok, .kind = ControlKind::DefaultButton, .text = QStringLiteral("OK"),
                 .bounds = {163, 41, 50, 14}},
            },
    };
}

DialogTemplate editTemplate() {
    return DialogTemplate{
        .caption = QStringLiteral("Edit Custom Transforms"),
        .size = {200, 160},
        .controls =
            {
                {.id = id::EditLabel, .kind = ControlKind::Label, .text = QStringLiteral("N&ame:"),
                 .bounds = {7, 9, 28, 10}},
                {.id = id::ListNameEdit, .kind = ControlKind::Edit, .text = {}, .bounds = {36, 7, 157, 13}},
                {.id = id::Remove, .kind = ControlKind::PushButton, .text = QStringLiteral("&Remove"),
                 .bounds = {7, 118, 50, 14}},
                {.id = dialog_id::Help, .kind = ControlKind::PushButton, .text = QStringLiteral("&Help"),
                 .bounds = {7, 139, 50, 14}},
                {.id = dialog_id::Cancel, .kind = ControlKind::PushButton, .text = QStringLiteral("Cancel"),
                 .bounds = {89, 139, 50, 14}},
                {.id = dialog_id::Ok, .kind = ControlKind::DefaultButton, .text = QStringLiteral("OK"),
                 .bounds = {143, 139, 50, 14}},
            },
    };
}

// Only the space character itself is passed over, so a tab counts as text. "  " gives false and "
// a" gives true; an empty text gives false, as there is no character to find.
bool hasNonSpace(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c != u' '; });
}

// The cast is unchecked, so `control` must be the id of a push button in the dialog's template.
QPushButton* buttonOf(QWidget* dialog, int control) {
    return static_cast<QPushButton*>(dialogControl(dialog, control));
}

}  // namespace

CCustToolDialog::CCustToolDialog(std::u16string name, QWidget* parent)
    : CVQDDialog(nameTemplate(), parent), name_(std::move(name)) {
    setObjectName(QStringLiteral("CCustToolDialog"));
    auto* edit = static_cast<QLineEdit*>(dialogControl(this, id::NameEdit));
    // The limit is set before the text, so an offered name longer than 255 units is cut as well,
    // not only what is typed.
    edit->setMaxLength(255);
    edit->setText(QString::fromStdU16String(name_));
    connect(edit, &QLineEdit::textChanged, this, [this] { followName(); });
    connect(buttonOf(this, dialog_id::Ok), &QPushButton::clicked, this, [this] { accept(); });
    connect(buttonOf(this, dialog_id::Cancel), &QPushButton::clicked, this, [this] { reject(); });
    connect(buttonOf(this, id::HelpButton), &QPushButton::clicked, this, [this] { showHelp(); });
    // textChanged was connected after setText, so the first text has not passed through
    // followName. Without this call OK would not reflect an empty or blank offered name.
    followName();
}

void CCustToolDialog::followName() {
    auto* edit = static_cast<QLineEdit*>(dialogControl(this, id::NameEdit));
    buttonOf(this, dialog_id::Ok)->setEnabled(hasNonSpace(edit->text()));
}

bool CCustToolDialog::doDataExchange(DataExchange& exchange) {
    auto* edit = static_cast<QLineEdit*>(dialogControl(this, id::NameEdit));
    if (exchange.save) {
        // The text is stored as typed, with any spaces at its ends.
        name_ = edit->text().toStdU16String();
    } else {
        edit->setText(QString::fromStdU16String(name_));
    }
    return true;
}

int runCustomToolDialog(std::u16string& name) {
    // Declared before the dialog, the pause is destroyed after it and so covers the dialog's whole
    // life.
    const ActiveDialogPause pause;
    CCustToolDialog dialog(name);
    if (dialog.doModal() != 1) return 0;
    // `name` is written only on OK; any other answer leaves the caller's text alone.
    name = dialog.name();
    return 1;
}

CEditCustTransDialog::CEditCustTransDialog(UserStringList& list, QWidget* parent)
    : CVQDDialog(editTemplate(), parent), list_(list) {
    setObjectName(QStringLiteral("CEditCustTransDialog"));
    setHelpTopic(kEditHelpTopic);
    // The list box is not part of the template, so it is made here as a child of the dialog and
    // given its id and place by hand. In dialog units it runs from 26 to 114 (26 + 88), between
    // the name edit, which ends at 20, and Remove, which starts at 118.
    box_ = new VQDUserStringListBox(list_, this);
    setControlId(box_, id::List);
    box_->setGeometry(dialogUnitsToPixels({7, 26, 186, 88}, font()));
    auto* edit = static_cast<QLineEdit*>(dialogControl(this, id::ListNameEdit));
    box_->setEditor(edit);
    // textEdited fires for the user's typing but not for setText, so text put into the edit by
    // code does not trigger a commit.
    connect(edit, &QLineEdit::textEdited, this, [this] { box_->commitEditText(); });
    connect(buttonOf(this, id::Remove), &QPushButton::clicked, this, [this] {
        // The row is negative when nothing is current, and Remove then does nothing.
        if (box_->currentRow() >= 0) box_->deleteItem(box_->currentRow());
    });
    connect(buttonOf(this, dialog_id::Ok), &QPushButton::clicked, this, [this] { accept(); });
    connect(buttonOf(this, dialog_id::Cancel), &QPushButton::clicked, this, [this] { reject(); });
    connect(buttonOf(this, dialog_id::Help), &QPushButton::clicked, this, [this] { showHelp(); });
}

void CEditCustTransDialog::initDialog() {
    // The rows are loaded once the dialog starts, when the constructor has already tied the name
    // edit to the box.
    box_->fillFromStrings();
}

bool QtCustomTransformDialogs::askTransformName(std::u16string& name) {
    return runCustomToolDialog(name) == 1;
}

bool QtCustomTransformDialogs::editCustomTransforms(CustomTransformEdit& edit) {
    // The dialog works on this list instead of `edit`, so a cancelled run can simply drop it.
    UserStringList list;
    list.ids = edit.ids;
    list.texts = edit.names;
    list.selectionChanged = edit.selected;
    list.rename = edit.rename;
    const ActiveDialogPause pause;
    CEditCustTransDialog dialog(list);
    if (dialog.doModal() != 1) return false;
    // Ids and names are taken back together from the same list, so a removed entry disappears from
    // both and the two stay in step.
    edit.ids = list.ids;
    edit.names = list.texts;
    return true;
}

}  // namespace trellion
