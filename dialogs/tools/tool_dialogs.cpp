/*
 * Builds and runs two small modal dialogs, one that asks for a tool's name and one that shows a
 * formatted message. Each is laid out by a template function, and the constructor then looks the
 * controls up by id and casts them, so the ids and control kinds of the template have to agree
 * with those lookups. The run functions keep the dialog on the stack and read its outcome before
 * it is destroyed. Naming a new tool adds a check for duplicate names on top and repeats the
 * question until a name is accepted or the user cancels.
 */
#include "dialogs/tools/tool_dialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "commands/tools/listed_tools.h"
#include "commands/tools/tool_list_editing.h"
#include "core/alerts/alerts.h"
#include "core/result_codes.h"
#include "dialogs/framework/dialog_placement.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/controls/mfs_button.h"
#include "interact/tools/script_view_port.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr int kMissingGivensHelp = 60;
constexpr std::size_t kToolNameUnits = 255;

DialogTemplate nameTemplate() {
    return DialogTemplate{
        .caption = QStringLiteral("New Tool"),
        .size = {186, 66},
        .controls =
            {
                {.id = tool_dialog_id::NameLabel,
                 .kind = ControlKind::Label,
                 .text = QStringLiteral("Tool Name:"),
                 .bounds = {8, 10, 44, 10}},
                {.id = tool_dialog_id::NameEdit, .kind = ControlKind::Edit, .text = {}, .bounds = {54, 8, 124, 13}},
                {.id = tool_dialog_id::ShowScriptView,
                 .kind = ControlKind::CheckBox,
                 .text = QStringLiteral("&Show Script View"),
                 .bounds = {8, 28, 120, 10}},
                {.id = dialog_id::Ok, .kind = ControlKind::DefaultButton, .text = QStringLiteral("OK"), .bounds = {74, 46, 50, 14}},
                {.id = dialog_id::Cancel,
                 .kind = ControlKind::PushButton,
                 .text = QStringLiteral("Cancel"),
                 .bounds = {128, 46, 50, 14}},
            },
    };
}

DialogTemplate missingTemplate() {
    return DialogTemplate{
        .caption = QStringLiteral("Missing Assumed Objects"),
        .size = {232, 84},
        .controls =
            {
                {.id = tool_dialog_id::Message, .kind = ControlKind::Label, .text = {}, .bounds = {8, 8, 216, 48}},
                {.id = dialog_id::Help, .kind = ControlKind::PushButton, .text = QStringLiteral("&Help"), .bounds = {8, 64, 50, 14}},
                {.id = dialog_id::Ok,
                 .kind = ControlKind::DefaultButton,
                 .text = QStringLiteral("Continue"),
                 .bounds = {174, 64, 50, 14}},
            },
    };
}

// Writes the message twice: the first call has no buffer and only measures, the second fills a
// buffer of that length. The extra byte leaves room for a closing zero, which the returned string
// leaves out. A null message gives an empty string.
QString plainTextOf(const MfsNode* message) {
    if (message == nullptr) return {};
    MfsWriteOptions options;
    const std::size_t length = writeMfsPlainText(message, nullptr, &options);
    std::vector<char> bytes(length + 1, '\0');
    writeMfsPlainText(message, bytes.data(), &options);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(length));
}

void offsetControl(QWidget* control, int dy) {
    if (control != nullptr) control->move(control->x(), control->y() + dy);
}

}  // namespace

// The name is only stored here; it reaches the edit through doDataExchange when that runs with
// `save` off.
CNameDialog::CNameDialog(const QString& name, QWidget* parent) : CVQDDialog(nameTemplate(), parent), name_(name) {
    setObjectName(QStringLiteral("CNameDialog"));
    setCaption(nameTemplate().caption);
    edit_ = static_cast<QLineEdit*>(dialogControl(this, tool_dialog_id::NameEdit));
    scriptView_ = static_cast<QCheckBox*>(dialogControl(this, tool_dialog_id::ShowScriptView));
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok)), &QPushButton::clicked, this,
            [this] { accept(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel)), &QPushButton::clicked, this,
            [this] { reject(); });
    // The Script View follows the box at once, not on OK.
    connect(scriptView_, &QCheckBox::clicked, this, [](bool checked) { showScriptView(checked); });
}

// Returns true in both directions, so no name is refused at this point, not even an empty one. The
// check for duplicates comes after the dialog has closed, in nameNewTool.
bool CNameDialog::doDataExchange(DataExchange& exchange) {
    if (exchange.save)
        name_ = edit_->text();
    else
        edit_->setText(name_);
    return true;
}

void CNameDialog::initDialog() {
    // setChecked does not emit `clicked`, so bringing the box in line with the Script View does
    // not itself show or hide the view.
    scriptView_->setChecked(isScriptViewShown());
    // With the whole name selected and the focus in the edit, typing replaces the offered name at
    // once.
    edit_->selectAll();
    edit_->setFocus();
}

CMissingGivens::CMissingGivens(const MfsNode* message, QWidget* parent)
    : CVQDDialog(missingTemplate(), parent), text_(plainTextOf(message)) {
    setObjectName(QStringLiteral("CMissingGivens"));
    setCaption(missingTemplate().caption);
    setHelpTopic(kMissingGivensHelp);
    // The message keeps its styles (the coloured labels), so it is drawn as
    // formatted text; the button draws a copy.
    message_ = CMfsButton::attachToControl(dialogControl(this, tool_dialog_id::Message));
    // The message sits in a button control; without focus, Tab passes over it and goes to the real
    // buttons.
    message_->setFocusPolicy(Qt::NoFocus);
    message_->setText(message != nullptr ? copyMfsTree(message) : nullptr);
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok)), &QPushButton::clicked, this,
            [this] { accept(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Help)), &QPushButton::clicked, this,
            [this] { showHelp(); });
    // On a later resize the buttons keep to the bottom edge.
    setDialogLayout(false, {{tool_dialog_id::Message, layout_flag::StretchRight | layout_flag::StretchDown, 0},
                            {dialog_id::Help, layout_flag::MoveDown, 0},
                            {dialog_id::Ok, layout_flag::MoveRight | layout_flag::MoveDown, 0},
                            {0, 0, 0}});
    // This has to follow setText, because the growth is measured from the message the control
    // holds.
    fitToMessage();
}

// The place is kept in the shared dialogs state, so it outlasts this dialog object and serves the
// next one.
bool CMissingGivens::rememberedPosition(bool store, QPoint* point) {
    return exchangeRememberedPosition(dialogsState().missingGivensPosition, store, point);
}

// The dialog grows by what the message needs beyond its control, keeping
// its width; the buttons move down as far.
void CMissingGivens::fitToMessage() {
    // If the control is 80 pixels high and the message needs 110, dy is 30: the window and the
    // message grow by 30 and both buttons move down by 30.
    const int dy = message_->getPreferredSize().height() - message_->height();
    // A message that fits leaves the template's size alone; the dialog is never made smaller.
    if (dy <= 0) return;
    resize(width(), height() + dy);
    message_->resize(message_->width(), message_->height() + dy);
    offsetControl(dialogControl(this, dialog_id::Ok), dy);
    offsetControl(dialogControl(this, dialog_id::Help), dy);
}

int runNameDialog(std::u16string& text) {
    CNameDialog dialog(QString::fromStdU16String(text));
    if (dialog.doModal() != dialog_result::Ok) return 0;
    // `text` changes only on OK. The cut counts UTF-16 units, and left() returns a shorter name
    // whole.
    text = dialog.name().left(static_cast<qsizetype>(kToolNameUnits)).toStdU16String();
    return 1;
}

int nameNewTool(std::u16string& name) {
    Sketch* front = frontSketch();
    // The document of the front sketch comes first; frontDocument is asked only when there is no
    // front sketch.
    const DocumentRecord* document = front != nullptr ? front->document : frontDocument();
    std::u16string entered = defaultNewToolName(document);
    // `entered` lives outside the loop, so a name the user declined to replace is offered again
    // for editing. `name` is written only when a round ends with an accepted name, so cancelling
    // in a later round leaves it untouched.
    for (;;) {
        if (runNameDialog(entered) == 0) return 0;
        // A negative index means no tool bears the name, and the question is then skipped. An
        // index of 0 already counts as found, and only the answer 1 accepts the duplicate.
        if (findToolByName(document, entered) < 0 || confirmError(0, kResultDuplicateToolName, 0) == 1) {
            name = entered;
            return 1;
        }
    }
}

int runMissingGivens(const MfsNode* message) {
    CMissingGivens dialog(message);
    return dialog.doModal();
}

}  // namespace trellion
