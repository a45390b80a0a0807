/*
 * Runs the dialogs that add entries to a table or remove them, with ControlRecords standing
 * between the controls and the engine's records. For adding, tableAddRecordsOf fills three records
 * beforehand, doDataExchange moves them to and from the controls, and readTableAddRecords takes
 * them back afterwards. Removing needs a single radio record. A radio click saves immediately,
 * which is how the number edits become enabled or disabled while the dialog is open. The dialogs
 * hold references, so the caller's records must outlive them.
 */
#include "dialogs/value_dialogs/table_data_dialogs.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "compute/tables/table_dialogs.h"
#include "core/float_to_int.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/controls/smart_edit.h"
#include "dialogs/value_dialogs/value_dialog_texts.h"

namespace trellion {

namespace {

using namespace table_dialog_id;
namespace text = value_dialog_text;

constexpr int kEveryCaption = 1381;
constexpr int kSecondsCaption = 1382;

// Only y differs between the two templates: 82 in a height of 102 and 64 in a height of 84 both
// leave 6 units below the 14-unit button.
TemplateControl okButton(int y) {
    return {.id = dialog_id::Ok, .kind = ControlKind::DefaultButton, .text = valueDialogText(text::Ok),
            .bounds = {142, y, 50, 14}};
}

TemplateControl cancelButton(int y) {
    return {.id = dialog_id::Cancel, .kind = ControlKind::PushButton, .text = valueDialogText(text::Cancel),
            .bounds = {88, y, 50, 14}};
}

// The periodic radio button is only 34 units wide so that the count edit fits beside it at x 44.
// The two radio buttons need consecutive ids, as the click handlers and the exchange address the
// group by its first id.
DialogTemplate addTemplate() {
    return DialogTemplate{
        .caption = valueDialogText(text::AddCaption),
        .size = {200, 102},
        .controls =
            {
                {.id = AddNow, .kind = ControlKind::RadioButton, .text = valueDialogText(text::AddOneNow),
                 .bounds = {8, 8, 184, 10}, .groupStart = true},
                {.id = AddNow + 1, .kind = ControlKind::RadioButton, .text = valueDialogText(text::AddPeriodic),
                 .bounds = {8, 24, 34, 10}},
                {.id = Count, .kind = ControlKind::NumberEdit, .text = {}, .bounds = {44, 22, 30, 13}},
                {.id = kEveryCaption, .kind = ControlKind::Label, .text = valueDialogText(text::AddingEvery),
                 .bounds = {20, 40, 80, 10}},
                {.id = Seconds, .kind = ControlKind::NumberEdit, .text = {}, .bounds = {102, 38, 30, 13}},
                {.id = kSecondsCaption, .kind = ControlKind::Label, .text = valueDialogText(text::Seconds),
                 .bounds = {136, 40, 56, 10}},
                {.id = Shortcut, .kind = ControlKind::Label, .text = valueDialogText(text::AddShortcut),
                 .bounds = {8, 58, 184, 18}},
                cancelButton(82),
                okButton(82),
            },
    };
}

DialogTemplate removeTemplate() {
    return DialogTemplate{
        .caption = valueDialogText(text::RemoveCaption),
        .size = {200, 84},
        .controls =
            {
                {.id = RemoveLast, .kind = ControlKind::RadioButton, .text = valueDialogText(text::RemoveLast),
                 .bounds = {8, 8, 184, 10}, .groupStart = true},
                {.id = RemoveLast + 1, .kind = ControlKind::RadioButton, .text = valueDialogText(text::RemoveAll),
                 .bounds = {8, 22, 184, 10}},
                {.id = Shortcut, .kind = ControlKind::Label, .text = valueDialogText(text::RemoveShortcut),
                 .bounds = {8, 38, 184, 18}},
                cancelButton(64),
                okButton(64),
            },
    };
}

// Works for either dialog, but needs a template that has OK, Cancel and a Shortcut label, since
// the results of the lookups are used unchecked.
void connectOkCancel(CVQDDialog* dialog) {
    QObject::connect(static_cast<QPushButton*>(dialogControl(dialog, dialog_id::Ok)), &QPushButton::clicked, dialog,
                     [dialog] { dialog->accept(); });
    QObject::connect(static_cast<QPushButton*>(dialogControl(dialog, dialog_id::Cancel)), &QPushButton::clicked,
                     dialog, [dialog] { dialog->reject(); });
    // The text gets a box 18 units high and may need more than one line.
    static_cast<QLabel*>(dialogControl(dialog, Shortcut))->setWordWrap(true);
}

// A radio button click selects it among its group, then saves, so that what
// depends on the choice follows at once.
void saveOnRadioClicks(CVQDDialog* dialog, int first) {
    // The dialog is also the context object, so the connections end with it. The two buttons must
    // have the ids first and first + 1.
    for (int i = 0; i < 2; ++i) {
        auto* radio = static_cast<QAbstractButton*>(dialogControl(dialog, first + i));
        QObject::connect(radio, &QAbstractButton::clicked, dialog, [dialog] { dialog->exchangeAndApply(true); });
    }
}

// Replaces the template's number edit `id` by one that takes only `allowed`.
SmartEdit* numberEdit(QWidget* dialog, int id, std::optional<QString> allowed) {
    // Without a set of allowed characters the template's own edit is kept. Otherwise a new edit
    // takes over its place, id and tab position, and pointers to the old one become invalid.
    QWidget* made = dialogControl(dialog, id);
    if (!allowed) return static_cast<SmartEdit*>(made);
    auto* edit = new SmartEdit(dialog, std::move(allowed));
    edit->setGeometry(made->geometry());
    setControlId(edit, id);
    // The new edit is put directly after the old one, so it inherits that tab position once the
    // old one is deleted. Geometry and tab order both need the old widget, hence the deletion
    // comes last.
    QWidget::setTabOrder(made, edit);
    delete made;
    return edit;
}

ControlRecord realRecord(double value) {
    ControlRecord r;
    r.type = record_type::Real;
    r.value = value;
    return r;
}

}  // namespace

// The radio value is the index of the chosen button, with 1 as the highest. Periodic adding of 5
// entries every 2.5 seconds becomes 1, 5.0 and 2.5.
TableAddRecords tableAddRecordsOf(const TableAddRecord& record) {
    ControlRecord choice;
    choice.type = record_type::RadioGroup;
    choice.value = std::int32_t{record.periodic ? 1 : 0};
    choice.maximum = 1;
    return {choice, realRecord(record.count), realRecord(record.seconds)};
}

void readTableAddRecords(const TableAddRecords& records, TableAddRecord& record) {
    record.periodic = records[0].integer() == 1;
    // Rounding comes first because truncation alone would turn 2.6 into 2 instead of 3. The bounds
    // are those of a non-negative 32-bit integer.
    record.count = truncateToRange(std::round(records[1].real()), 0, 0x7FFFFFFF);
    record.seconds = records[2].real();
}

TableAddDlg::TableAddDlg(TableAddRecords& records, QWidget* parent)
    : CVQDDialog({}, addTemplate(), &records, false, parent), records_(records) {
    setObjectName(QStringLiteral("TableAddDlg"));
    // Digits alone are allowed, so neither a sign nor a decimal point can be typed into the count;
    // the seconds keep the template's edit.
    count_ = numberEdit(this, Count, QStringLiteral("0123456789"));
    seconds_ = numberEdit(this, Seconds, std::nullopt);
    connectOkCancel(this);
    saveOnRadioClicks(this, AddNow);
}

bool TableAddDlg::rememberedPosition(bool store, QPoint* point) {
    return exchangeRememberedPosition(dialogsState().tableAddPosition, store, point);
}

bool TableAddDlg::doDataExchange(DataExchange& exchange) {
    bool ok = exchangeControlRecord(this, exchange, AddNow, records_[0], false);
    // The exchange stands left of && so that it runs even when an earlier one failed; the result
    // is true only if all three succeed.
    ok = exchangeControlRecord(this, exchange, Count, records_[1], false) && ok;
    ok = exchangeControlRecord(this, exchange, Seconds, records_[2], false) && ok;
    // Read after the exchange, so a save already sees the new choice: clicking the periodic button
    // stores 1 and enables both edits, clicking the other stores 0 and disables them. Loading sets
    // the same state when the dialog opens.
    const bool periodic = records_[0].integer() == 1;
    count_->setEnabled(periodic);
    seconds_->setEnabled(periodic);
    return ok;
}

// The caller reads the choice from the record after the dialog closes: 0 for the last entry, 1 for
// all.
TableRemoveDlg::TableRemoveDlg(ControlRecord& record, QWidget* parent)
    : CVQDDialog({}, removeTemplate(), &record, false, parent), record_(record) {
    setObjectName(QStringLiteral("TableRemoveDlg"));
    connectOkCancel(this);
    saveOnRadioClicks(this, RemoveLast);
}

bool TableRemoveDlg::rememberedPosition(bool store, QPoint* point) {
    return exchangeRememberedPosition(dialogsState().tableRemovePosition, store, point);
}

// The radio pair is the dialog's only data, so its exchange result is the whole answer.
bool TableRemoveDlg::doDataExchange(DataExchange& exchange) {
    return exchangeControlRecord(this, exchange, RemoveLast, record_, false);
}

}  // namespace trellion
