/*
 * Asks for a collection code in a modal dialog whose texts depend on the kind. The caller's code
 * is copied into text_, doDataExchange moves it to the edit and back, and runTcqDialog writes it
 * to the caller's string after OK. updateOk follows each change of the edit, so the state of the
 * OK button tracks the typed text.
 */
#include "dialogs/collections/collection_code_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "commands/handlers/online_collection.h"
#include "core/text/string_groups.h"
#include "dialogs/dialogs_state.h"

namespace trellion {

namespace {

// Items of the online collection dialogs' string group.
enum : int {
    kOpenText = 1,
    kCancelText = 2,
    kHelpText = 3,
    kFirstKindText = 4,  // caption, OK, label, explanation; four per kind
};

DialogTemplate codeTemplate(int kind) {
    // Kind 0 starts at item 4 and kind 1 at item 8, so kind 1 has its caption at 8, OK at 9, label
    // at 10 and explanation at 11.
    const int first = kFirstKindText + 4 * kind;
    return DialogTemplate{
        .caption = onlineCollectionText(first),
        .size = {230, 96},
        .controls =
            {
                {.id = collection_code_id::Explanation,
                 .kind = ControlKind::Label,
                 .text = onlineCollectionText(first + 3),
                 .bounds = {8, 8, 214, 26}},
                {.id = collection_code_id::Label,
                 .kind = ControlKind::Label,
                 .text = onlineCollectionText(first + 2),
                 .bounds = {8, 42, 52, 10}},
                {.id = collection_code_id::Code,
                 .kind = ControlKind::Edit,
                 .text = {},
                 .bounds = {62, 40, 160, 13}},
                {.id = dialog_id::Help,
                 .kind = ControlKind::PushButton,
                 .text = onlineCollectionText(kHelpText),
                 .bounds = {8, 74, 50, 14}},
                {.id = dialog_id::Ok,
                 .kind = ControlKind::DefaultButton,
                 .text = onlineCollectionText(first + 1),
                 .bounds = {92, 74, 78, 14}},
                {.id = dialog_id::Cancel,
                 .kind = ControlKind::PushButton,
                 .text = onlineCollectionText(kCancelText),
                 .bounds = {174, 74, 48, 14}},
            },
    };
}

}  // namespace

QString onlineCollectionText(int item) {
    const std::u16string_view text = groupStringView(kOnlineCollectionDialogGroup, item);
    // The length is passed along because a string view need not end in a null character.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

CTCQDialog::CTCQDialog(int kind, const QString& text, int allowedLength, int helpTopic,
                       QWidget* parent)
    : CVQDDialog(codeTemplate(kind), parent),
      kind_(kind),
      text_(text),
      allowedLength_(allowedLength) {
    setObjectName(QStringLiteral("CTCQDialog"));
    setCaption(codeTemplate(kind).caption);
    setHelpTopic(helpTopic);
    // The static casts here rely on the control kinds given in codeTemplate; changing a kind there
    // means changing the cast too.
    edit_ = static_cast<QLineEdit*>(dialogControl(this, collection_code_id::Code));
    ok_ = static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok));
    connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel)),
            &QPushButton::clicked, this, [this] { reject(); });
    // No help page of its own: a Help that did nothing would look broken.
    auto* help = static_cast<QPushButton*>(dialogControl(this, dialog_id::Help));
    help->setEnabled(helpTopic != 0);
    connect(help, &QPushButton::clicked, this, [this] { showHelp(); });
    connect(edit_, &QLineEdit::textChanged, this, [this] { updateOk(); });
}

bool CTCQDialog::doDataExchange(DataExchange& exchange) {
    if (exchange.save)
        text_ = edit_->text();
    else
        edit_->setText(text_);
    return true;
}

void CTCQDialog::initDialog() {
    // Setting an empty text in an empty edit emits no textChanged, so OK needs this call to start
    // in the right state.
    updateOk();
}

void CTCQDialog::updateOk() {
    const QString text = edit_->text();
    // A space is the one character that does not count as content; a tab does. With an allowed
    // length of 10, nine characters enable OK and ten do not, and with 1 or less it stays
    // disabled.
    const bool hasContent =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c != u' '; });
    ok_->setEnabled(hasContent && text.size() < allowedLength_);
}

bool runTcqDialog(int kind, std::u16string& code, int allowedLength, int helpTopic) {
    CTCQDialog dialog(kind, QString::fromStdU16String(code), allowedLength, helpTopic);
    // On any other result the caller's code is left as it was.
    if (dialog.doModal() != dialog_result::Ok)
        return false;
    code = dialog.text().left(allowedLength).toStdU16String();
    return true;
}

bool askCollectionCode(int row, std::u16string& code, int limit) {
    // Every row but kRoomcodeRow is taken as a Bazaar Key. Help topic 0 leaves the Help button
    // disabled.
    return runTcqDialog(row == kRoomcodeRow ? kRoomcodeKind : kBazaarKeyKind, code, limit, 0);
}

}  // namespace trellion
