/*
 * Runs the form for a parameter's name, value and kind of unit, and converts between a
 * ParameterEntry and the six records the dialog edits. parameterRecordsOf fills the records, the
 * dialog exchanges them with its controls, and readParameterRecords takes the answer back into the
 * entry. The records are matched by position throughout, so their order must agree in all these
 * places. The enabled flag of the unit record decides whether initDialog keeps the unit choice or
 * shrinks the window around its absence.
 */
#include "dialogs/value_dialogs/parameter_dialog.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "compute/calculator/calc_commands.h"
#include "dialogs/framework/dialog_text_services.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/controls/smart_edit.h"
#include "dialogs/value_dialogs/value_dialog_texts.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "shell/app/string_group_text.h"

namespace trellion {

namespace {

using namespace parameter_dialog_id;
namespace text = value_dialog_text;

constexpr int kNameCaption = 1301;
constexpr int kEqualsCaption = 1302;
constexpr int kValueCaption = 1303;
// The unit texts of string group 7.
constexpr int kUnitGroup = 7;
// The first of the length unit texts; the others are reached by adding the unit's number to it.
constexpr int kPixelsItem = 4;
constexpr int kRadiansItem = 7;
constexpr int kDegreesItem = 8;
// Limits both the name record and the name edit, which keeps the typed text within what the record
// takes.
constexpr int kNameCapacity = 255;

// The three unit buttons have consecutive ids from Unit1, in the order none, angle, distance; the
// code adds the kind of unit to Unit1 to find them. UnitText starts empty and is filled by
// showUnitText.
DialogTemplate parameterTemplate() {
    return DialogTemplate{
        .caption = valueDialogText(text::ParameterCaption),
        .size = {190, 94},
        .controls =
            {
                {.id = kNameCaption, .kind = ControlKind::Label, .text = valueDialogText(text::Name),
                 .bounds = {8, 6, 60, 9}},
                {.id = Name, .kind = ControlKind::Edit, .text = {}, .bounds = {8, 17, 60, 13}},
                {.id = kEqualsCaption, .kind = ControlKind::Label, .text = valueDialogText(text::Equals),
                 .bounds = {72, 19, 8, 10}},
                {.id = kValueCaption, .kind = ControlKind::Label, .text = valueDialogText(text::Value),
                 .bounds = {84, 6, 50, 9}},
                {.id = Value, .kind = ControlKind::NumberEdit, .text = {}, .bounds = {84, 17, 50, 13}},
                {.id = UnitText, .kind = ControlKind::Label, .text = {}, .bounds = {138, 19, 44, 10}},
                {.id = UnitsGroup, .kind = ControlKind::GroupBox, .text = valueDialogText(text::Units),
                 .bounds = {8, 36, 174, 28}},
                {.id = Unit1, .kind = ControlKind::RadioButton, .text = valueDialogText(text::UnitNone),
                 .bounds = {16, 48, 44, 10}, .groupStart = true},
                {.id = Unit1 + 1, .kind = ControlKind::RadioButton, .text = valueDialogText(text::UnitAngle),
                 .bounds = {64, 48, 48, 10}},
                {.id = Unit1 + 2, .kind = ControlKind::RadioButton, .text = valueDialogText(text::UnitDistance),
                 .bounds = {116, 48, 60, 10}},
                {.id = dialog_id::Help, .kind = ControlKind::PushButton, .text = valueDialogText(text::Help),
                 .bounds = {8, 72, 50, 14}},
                {.id = dialog_id::Cancel, .kind = ControlKind::PushButton, .text = valueDialogText(text::Cancel),
                 .bounds = {78, 72, 50, 14}},
                {.id = dialog_id::Ok, .kind = ControlKind::DefaultButton, .text = valueDialogText(text::Ok),
                 .bounds = {132, 72, 50, 14}},
            },
    };
}

ControlRecord record(std::int32_t type, std::variant<std::int32_t, double, std::u16string> value,
                     std::int32_t maximum = 0) {
    ControlRecord r;
    r.type = type;
    r.value = std::move(value);
    r.maximum = maximum;
    return r;
}

}  // namespace

ParameterRecords parameterRecordsOf(const ParameterEntry& entry, const QString& caption, bool unitChoice,
                                    bool focusName) {
    // The initializers stand in record order, 0 to 5. The focus flag is turned into 1 or 0, and
    // showEvent compares it with 1.
    ParameterRecords records{
        record(record_type::Real, entry.value),
        record(record_type::TextBuffer, entry.name, kNameCapacity),
        record(record_type::RadioGroup, static_cast<std::int32_t>(entry.unitClass), 2),
        record(record_type::StaticText, caption.toStdU16String()),
        record(record_type::Integer, std::int32_t{entry.precision}),
        record(record_type::Integer, std::int32_t{focusName ? 1 : 0}),
    };
    // Without the choice the buttons are neither shown nor read.
    if (!unitChoice) records[2].flags = 0;
    return records;
}

// Meant for records the dialog has saved. The clamp holds the cast to the three kinds of unit: -1
// becomes 0 and 5 becomes 2.
void readParameterRecords(const ParameterRecords& records, ParameterEntry& entry) {
    entry.value = records[0].real();
    entry.name = records[1].text();
    entry.unitClass = static_cast<ParameterUnitClass>(std::clamp(records[2].integer(), 0, 2));
    // The typed value's count of decimals; an unreadable text keeps the
    // precision offered.
    if (records[4].integer() >= 0) entry.precision = records[4].integer();
}

// Uses default preferences when no sketch is in front, so a text can be had without one. Kind 0,
// and any number other than 1 or 2, gives an empty text.
QString parameterUnitText(int unitKind) {
    const Sketch* sketch = frontSketch();
    const SketchPreferences defaults;
    const SketchPreferences& units = sketch != nullptr ? sketch->prefs : defaults;
    switch (unitKind) {
        case 1:
            return groupText(kUnitGroup, units.angleUnit == kRadians ? kRadiansItem : kDegreesItem);
        case 2:
            // The length unit's number serves as the offset from item 4, so the texts must stand
            // in the order of the units. The clamp keeps a number outside that range from picking
            // an unrelated text.
            return groupText(kUnitGroup, kPixelsItem + std::clamp<int>(units.lengthUnit, kPixels, kInches));
        default:
            return {};
    }
}

// Holds the records by reference, so they must outlive the dialog. An empty caption record leaves
// the template's caption in place.
ParameterDlg::ParameterDlg(ParameterRecords& records, ApplyCallback apply, QWidget* parent)
    : CVQDDialog(std::move(apply), parameterTemplate(), &records, false, parent), records_(records) {
    setObjectName(QStringLiteral("ParameterDlg"));
    value_ = static_cast<SmartEdit*>(dialogControl(this, Value));
    value_->setPrecision(records_[4].integer());
    name_ = static_cast<QLineEdit*>(dialogControl(this, Name));
    name_->setMaxLength(kNameCapacity);
    if (!records_[3].text().empty()) setCaption(QString::fromStdU16String(records_[3].text()));
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok)), &QPushButton::clicked, this,
            [this] { accept(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel)), &QPushButton::clicked, this,
            [this] { reject(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Help)), &QPushButton::clicked, this,
            [this] { showHelp(); });
    // textEdited reports typing but not setText, so a name loaded from the records does not pass
    // through the escape expansion here.
    connect(name_, &QLineEdit::textEdited, this, [this] { expandLabelEscapesInEdit(name_); });
    // A click changes just the unit text beside the value; the record itself follows when the
    // controls are next saved.
    for (int kind = 0; kind < 3; ++kind) {
        auto* radio = static_cast<QAbstractButton*>(dialogControl(this, Unit1 + kind));
        connect(radio, &QAbstractButton::clicked, this, [this, kind] { showUnitText(kind); });
    }
}

// The position lives in the shared dialogs state and not in the dialog, so the next dialog object
// finds it again.
bool ParameterDlg::rememberedPosition(bool store, QPoint* point) {
    return exchangeRememberedPosition(dialogsState().parameterPosition, store, point);
}

void ParameterDlg::showUnitText(int unitKind) {
    static_cast<QLabel*>(dialogControl(this, UnitText))->setText(parameterUnitText(unitKind));
}

// With the unit choice offered the template's layout stays as it is. Otherwise the group and its
// buttons are hidden and the window loses the group's height: in template units 94 - 28 = 66, with
// the bottom buttons going from 72 to 44.
void ParameterDlg::initDialog() {
    showUnitText(records_[2].integer());
    if ((records_[2].flags & kRecordEnabled) != 0) return;
    QWidget* group = dialogControl(this, UnitsGroup);
    for (int kind = 0; kind < 3; ++kind) dialogControl(this, Unit1 + kind)->hide();
    group->hide();
    // The buttons move up by the group's height with the bottom edge.
    setDialogLayout(false, {{dialog_id::Cancel, layout_flag::MoveDown, 0},
                            {dialog_id::Help, layout_flag::MoveDown, 0},
                            {dialog_id::Ok, layout_flag::MoveDown, 0}});
    // Hiding the group leaves its geometry alone, so its height can still be read. The layout
    // rules above have to be in place before the resize, since that is what moves the buttons.
    const int shorter = height() - group->height();
    // The old minimum would stop the window from shrinking, so it is lifted first and set to the
    // new size afterwards.
    setMinimumSize(0, 0);
    resize(width(), shorter);
    setMinimumSize(width(), shorter);
}

// The focus is placed on the first showing alone; if the window is hidden and shown again, the
// user's focus and selection are left as they were.
void ParameterDlg::showEvent(QShowEvent* event) {
    CVQDDialog::showEvent(event);
    if (focused_) return;
    focused_ = true;
    substituteMissingGlyphsInWindow(name_);
    // The cast gives both branches the common type QLineEdit. Any focus record other than 1 means
    // the value.
    QLineEdit* first = records_[5].integer() == 1 ? name_ : static_cast<QLineEdit*>(value_);
    first->setFocus(Qt::OtherFocusReason);
    first->selectAll();
}

// Each exchange runs before `&& ok`, so a value that can't be read does not keep the name and unit
// from being exchanged.
bool ParameterDlg::doDataExchange(DataExchange& exchange) {
    bool ok = exchangeControlRecord(this, exchange, Value, records_[0], true);
    ok = exchangeControlRecord(this, exchange, Name, records_[1], false) && ok;
    ok = exchangeControlRecord(this, exchange, Unit1, records_[2], false) && ok;
    if (exchange.save) {
        // Record 4 changes its meaning here: it brought the precision in and now carries the form
        // of the typed value out. It is written even when an exchange failed, and
        // readParameterRecords ignores a negative one.
        records_[4].value = std::int32_t{value_->valueForm()};
    } else {
        // Ticking a unit button from code emits no `clicked`, so the unit text has to be brought
        // up to date here.
        showUnitText(records_[2].integer());
    }
    return ok;
}

}  // namespace trellion
