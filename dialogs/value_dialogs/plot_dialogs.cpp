/*
 * Runs three dialogs whose main row holds two fields, each filled by typing a number or by
 * clicking an object in the sketch. The shared base class builds and lays out the row, puts a
 * clicked object in the focused field and handles keys pressed over a held object; each derived
 * class decides which objects fit, where the focus goes next and how the fields map to its record.
 * A derived constructor must call makeFields before anything reads the fields, and initDialog then
 * collects the row's parts for layout. Data moves through doDataExchange, which writes the
 * controls to the record when saving and fills them from it otherwise. All the dialogs share one
 * object finder, set from outside through setPlotObjectFinder.
 */
#include "dialogs/value_dialogs/plot_dialogs.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "compute/coordinates/graph_commands.h"
#include "compute/coordinates/graph_dialogs.h"
#include "compute/coordinates/plot_points_command.h"
#include "core/styles/display_metrics.h"
#include "dialogs/framework/dialog_texts.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/controls/mfs_button.h"
#include "dialogs/controls/smart_edit.h"
#include "dialogs/value_dialogs/value_dialog_texts.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/genus.h"
#include "model/geometry/display_units.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "shell/app/string_group_text.h"

namespace trellion {

namespace {

using namespace plot_dialog_id;
namespace text = value_dialog_text;

constexpr int kTitleGroup = 17;
constexpr int kCancelItem = 47;
constexpr int kDoneItem = 48;
constexpr int kRowGap = 4;

// Function-local storage, so the finder exists from its first use. It starts as an empty
// std::function, and calling an empty one throws, which is why the picking code tests it first.
PlotObjectFinder& objectFinder() {
    static PlotObjectFinder finder;
    return finder;
}

TemplateControl label(int id, const QString& shown, QRect bounds) {
    return {.id = id, .kind = ControlKind::Label, .text = shown, .bounds = bounds};
}

TemplateControl pushButton(int id, const QString& shown, QRect bounds, bool isDefault = false) {
    return {.id = id, .kind = isDefault ? ControlKind::DefaultButton : ControlKind::PushButton, .text = shown,
            .bounds = bounds};
}

// The row's labels, then the buttons under it.
DialogTemplate plotTemplate(int caption, const QString& first, const QString& middle, const QString& closing,
                            bool radios, int extraHeight, int plotId = dialog_id::Ok) {
    // Top of the button row in dialog units. The buttons are 14 tall, so the 22 added for the
    // dialog's height leaves 8 units beneath them. With an extraHeight of 20 the buttons sit at 70
    // and the dialog is 92 tall, leaving room for a second row at 48.
    const int buttons = 50 + extraHeight;
    DialogTemplate t{.caption = valueDialogText(caption), .size = {220, buttons + 22}, .controls = {}};
    if (radios) {
        // Only the first radio button starts a group. The polar button must keep the id
        // Rectangular + 1, because the constructors reach both buttons by adding 0 or 1 to
        // Rectangular.
        t.controls.push_back({.id = Rectangular, .kind = ControlKind::RadioButton,
                              .text = valueDialogText(text::PlotRectangular), .bounds = {8, 8, 70, 10},
                              .groupStart = true});
        t.controls.push_back({.id = Rectangular + 1, .kind = ControlKind::RadioButton,
                              .text = valueDialogText(text::PlotPolar), .bounds = {82, 8, 60, 10}});
    }
    // These label bounds are only starting places; layoutRow sets them again from the size of each
    // text.
    t.controls.push_back(label(FirstLabel, first, {8, 30, 20, 10}));
    t.controls.push_back(label(MiddleLabel, middle, {80, 30, 12, 10}));
    t.controls.push_back(label(Closing, closing, {150, 30, 24, 10}));
    t.controls.push_back(pushButton(dialog_id::Help, valueDialogText(text::Help), {8, buttons, 50, 14}));
    // The id decides how the button is wired: with dialog_id::Ok the base constructor connects it
    // to accept(), while Plot Points passes Plot and connects it to plot().
    t.controls.push_back(pushButton(plotId, valueDialogText(text::PlotButton), {108, buttons, 50, 14}, true));
    t.controls.push_back(pushButton(dialog_id::Cancel, valueDialogText(text::Cancel), {162, buttons, 50, 14}));
    return t;
}

// Frame style of the object windows: an edit-box frame.
constexpr int kObjectFrameStyle = 2;

}  // namespace

// Takes effect at once for dialogs already open, since they look the finder up at each use. An
// empty finder turns picking off.
void setPlotObjectFinder(PlotObjectFinder finder) {
    objectFinder() = std::move(finder);
}

// With numbers, the edit and the object window share one rectangle and field_ manages the pair;
// otherwise field_ stays null, which the other methods read as "objects only". The controls are
// given the address of value_, so this object must stay where it was built.
PlotRowField::PlotRowField(QWidget* dialog, bool numbers, int editId, int objectId, const QRect& rect)
    : rect_(rect) {
    auto* place = new QWidget(dialog);
    place->setGeometry(rect);
    setControlId(place, objectId);
    if (numbers) {
        auto* edit = new SmartEdit(dialog);
        edit->setGeometry(rect);
        setControlId(edit, editId);
        field_ = std::make_unique<NumberOrObjectField>(edit, place, &value_);
        objectWindow_ = field_->objectWindow();
    } else {
        objectWindow_ = new CMFSGObjWnd(place, &value_.object, kObjectWindowName, kObjectFrameStyle);
    }
    // Names grow the row in one line.
    objectWindow_->setWrap(false);
}

PlotRowField::~PlotRowField() = default;

SmartEdit* PlotRowField::edit() const {
    return field_ != nullptr ? field_->edit() : nullptr;
}

QWidget* PlotRowField::activeControl() const {
    return field_ != nullptr ? field_->activeControl() : objectWindow_;
}

bool PlotRowField::hasFocus() const {
    return field_ != nullptr ? field_->hasFocus() : objectWindow_->hasFocus();
}

void PlotRowField::focus() {
    if (field_ != nullptr) field_->focus();
    else objectWindow_->setFocus(Qt::OtherFocusReason);
}

bool PlotRowField::holdsValue() const {
    double unused = 0;
    return object() != nullptr || number(&unused);
}

// An empty edit counts as no number, not as an error; saveField tells the two apart by looking at
// the text itself. A held object also gives false, whatever text the edit still has.
bool PlotRowField::number(double* value) const {
    if (field_ == nullptr || object() != nullptr || edit()->text().isEmpty() || !edit()->hasValidValue())
        return false;
    return edit()->getValue(value, nullptr);
}

void PlotRowField::show() {
    if (field_ != nullptr) {
        field_->show();
        return;
    }
    if (!objectWindow_->refresh()) objectWindow_->setText(nullptr);
}

void PlotRowField::setObject(GObj* obj) {
    value_.object = obj;
    show();
    if (obj == nullptr && field_ != nullptr) edit()->clear();
}

// The object is dropped first, because a held object takes precedence over the number in number()
// and saveField.
void PlotRowField::setNumber(double value) {
    value_.object = nullptr;
    value_.number = value;
    show();
}

void PlotRowField::clear() {
    setObject(nullptr);
}

void PlotRowField::typeChar(QChar c) {
    if (field_ != nullptr) field_->typeChar(c);
}

// Takes the larger of each dimension separately: content of 150 by 20 in a first rectangle of 92
// by 26 gives 150 by 26.
QSize PlotRowField::preferredSize() const {
    const QSize content = field_ != nullptr ? field_->preferredSize() : objectWindow_->getPreferredSize();
    return content.expandedTo(rect_.size());
}

void PlotRowField::moveTo(const QRect& rect) {
    if (field_ != nullptr) field_->moveTo(rect);
    else objectWindow_->setGeometry(rect);
}

CPlotDialog::CPlotDialog(ApplyCallback apply, const DialogTemplate& dialogTemplate, void* data, QWidget* parent)
    : CVQDDialog(std::move(apply), dialogTemplate, data, true, parent) {
    // The Ok control is optional, since Plot Points has a Plot button in its place; Cancel and
    // Help come with each template and are used without a test.
    if (auto* ok = static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok)))
        connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel)), &QPushButton::clicked, this,
            [this] { reject(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Help)), &QPushButton::clicked, this,
            [this] { showHelp(); });
    // track only answers whether a click at this point would find an object for a focused field.
    // commit looks the object up and returns a callback that does the pick, or an empty one when
    // there is nothing to pick. Whether the object suits the field is left to pick(), which beeps
    // if it does not.
    setObjectPicking({.track = [this](QPointF at) {
                          return pickMode() != kNoPickMode && objectFinder() && objectFinder()(at) != nullptr;
                      },
                      .commit = [this](QPointF at) -> ApplyCallback {
                          GObj* obj = objectFinder() ? objectFinder()(at) : nullptr;
                          if (obj == nullptr || pickMode() == kNoPickMode) return {};
                          return [this, obj](void*) {
                              pick(obj);
                              return 0;
                          };
                      }});
    // The row's labels and fields are missing from this list because layoutRow places them itself.
    // Ok and Plot are both listed, though a dialog has just one of them.
    setDialogLayout(false, {{dialog_id::Help, layout_flag::MoveDown, 0},
                            {dialog_id::Ok, layout_flag::MoveDown | layout_flag::MoveRight, 0},
                            {Plot, layout_flag::MoveDown | layout_flag::MoveRight, 0},
                            {dialog_id::Cancel, layout_flag::MoveDown | layout_flag::MoveRight, 0},
                            {DomainStart, layout_flag::MoveDown, 0},
                            {DomainEnd, layout_flag::MoveDown, 0},
                            {DomainText, layout_flag::MoveDown, 0},
                            {Rectangular, layout_flag::MoveDown, 0},
                            {Rectangular + 1, layout_flag::MoveDown, 0}});
}

CPlotDialog::~CPlotDialog() = default;

int CPlotDialog::pickMode() const {
    if (first_->hasFocus()) return modeOf(0);
    if (second_->hasFocus()) return modeOf(1);
    return kNoPickMode;
}

// The field index is taken before anything changes, because picked() moves the focus on. The row
// is fitted last, when the new name is already in the field.
bool CPlotDialog::pick(GObj* obj) {
    const int which = first_->hasFocus() ? 0 : second_->hasFocus() ? 1 : -1;
    if (which < 0 || obj == nullptr || !accepts(obj, which)) {
        dialogBeep();
        return false;
    }
    field(which)->setObject(obj);
    fieldsChanged();
    picked(which);
    fitRow();
    return true;
}

// The object is stored even when null, so a typed number replaces an earlier pick in the record.
// An empty edit, or a field without one, succeeds and leaves *number as it was. Text that does not
// read fails the exchange in any case; only the message is held back while typing or when
// validation is suppressed.
bool CPlotDialog::saveField(PlotRowField* field, DataExchange& exchange, GObj** object, double* number) const {
    *object = field->object();
    if (*object != nullptr || field->number(number)) return true;
    if (field->edit() == nullptr || field->edit()->text().isEmpty()) return true;
    if (!typing_ && !suppressingValidation()) showValueNeeded(dialog_texts::kValidExpression);
    exchange.fail(field->edit());
    return false;
}

// Parts are added from left to right, the order in which layoutRow places them. A label missing
// from the dialog is skipped, so CurveName leads the row only in Plot Curve.
void CPlotDialog::initDialog() {
    row_.clear();
    const auto addLabel = [this](int id) {
        if (QWidget* label = dialogControl(this, id)) row_.push_back({.label = label});
    };
    addLabel(CurveName);
    addLabel(FirstLabel);
    row_.push_back({.field = first_.get()});
    addLabel(MiddleLabel);
    row_.push_back({.field = second_.get()});
    addLabel(Closing);
    // The centre line is measured before the row has grown; layoutRow and rowGrowth work from this
    // first state. A field at y 56 and 26 tall gives 69.
    rowCentre_ = first_->minimumSize().height() / 2 + first_->activeControl()->y();
    // The filter lets objectKey see keys pressed in the object windows. textEdited fires for the
    // user's typing but not for text set by code, so loading a record does not come back through
    // this handler.
    for (PlotRowField* each : {first_.get(), second_.get()}) {
        each->objectWindow()->installEventFilter(this);
        if (SmartEdit* edit = each->edit())
            connect(edit, &QLineEdit::textEdited, this, [this] {
                fieldsChanged();
                fitRow();
            });
    }
    // The size at this moment becomes the lower limit in fitRow.
    firstSize_ = size();
    layoutRow();
}

int CPlotDialog::naturalWidth(const RowPart& part) const {
    return part.field != nullptr ? part.field->preferredSize().width() : part.label->sizeHint().width();
}

void CPlotDialog::layoutRow() {
    // Resize events can arrive before initDialog has filled row_. The first part must be a label,
    // because its x serves as the margin on both sides.
    if (row_.empty() || row_.front().label == nullptr) return;
    const int left = row_.front().label->x();
    int fixed = 0;
    int natural = 0;
    for (const RowPart& part : row_) {
        (part.field != nullptr ? natural : fixed) += naturalWidth(part);
        fixed += kRowGap;
    }
    // Room left for the two fields after margins, labels and gaps. With width 440, margin 16 and
    // 80 fixed, room is 328; fields wanting 200 and 210 total 410, so the scale is 0.8 and they
    // get 160 and 168.
    const int room = std::max(width() - 2 * left - fixed, 0);
    // Both fields shrink by one factor when they do not fit, each keeping its own minimum.
    const double scale = natural > room && natural > 0 ? static_cast<double>(room) / natural : 1.0;
    // Both fields get the taller one's height. If a first height of 26 grows to 60, the growth is
    // 34 and a centre of 69 moves to 86; the top is 86 - 30 = 56, the same as 69 - 13 before.
    const int rowHeight = std::max(first_->preferredSize().height(), second_->preferredSize().height());
    // A row taller than its fields' first height (a formula with fractions)
    // grows downwards, keeping its top, and the buttons move down with it.
    const int centre = rowCentre_ + rowGrowth() / 2;
    int x = left;
    for (const RowPart& part : row_) {
        if (part.field != nullptr) {
            // Rounding down keeps the scaled widths within the room. The minimum is applied
            // afterwards and wins, so in a very narrow dialog the row can run past the right
            // margin.
            const int w = std::max(static_cast<int>(std::floor(naturalWidth(part) * scale)),
                                   part.field->minimumSize().width());
            part.field->moveTo({x, centre - rowHeight / 2, w, rowHeight});
            x += w + kRowGap;
        } else {
            const QSize shown = part.label->sizeHint();
            part.label->setGeometry(x, centre - shown.height() / 2, shown.width(), shown.height());
            x += shown.width() + kRowGap;
        }
    }
}

// Sets the dialog's size from the row's natural widths, then lays the row out. It can be called
// before initDialog, when it does nothing.
void CPlotDialog::fitRow() {
    if (row_.empty() || row_.front().label == nullptr) return;
    int wanted = 2 * row_.front().label->x();
    for (const RowPart& part : row_) wanted += kRowGap + naturalWidth(part);
    // The height the user gave it, grown by as much as the row outgrows its first height.
    const int base = height() - grownBy_;
    const int tall =
        std::min(std::max(base + rowGrowth(), firstSize_.height()), kPlotDialogLimit.height());
    grownBy_ = std::max(0, tall - base);
    // The upper bound is raised to the first width if that exceeds the limit, because std::clamp
    // needs its low bound not to exceed its high one.
    const QSize size(std::clamp(wanted, firstSize_.width(),
                                std::max(kPlotDialogLimit.width(), firstSize_.width())),
                     tall);
    // An unchanged size brings no resize event, so layoutRow is also called directly; the field
    // contents may have changed even when the dialog's size has not.
    if (size != this->size()) resize(size);
    layoutRow();
}

int CPlotDialog::rowGrowth() const {
    const int first = std::max(first_->minimumSize().height(), second_->minimumSize().height());
    return std::max(
        0, std::max(first_->preferredSize().height(), second_->preferredSize().height()) - first);
}

// Must run in the derived constructor, since pickMode, the row layout and the event filter use
// both fields without a null test. The rectangles are converted to pixels with the dialog's font
// and become each field's minimum size.
void CPlotDialog::makeFields(FieldKind first, FieldKind second, int secondWidth) {
    first_ = std::make_unique<PlotRowField>(this, first.numbers, first.editId, first.objectId,
                                            dialogUnitsToPixels({30, 28, 46, 13}, font()));
    second_ = std::make_unique<PlotRowField>(this, second.numbers, second.editId, second.objectId,
                                             dialogUnitsToPixels({96, 28, secondWidth, 13}, font()));
    // Tab order: each field's edit, then its object window (the hidden one is skipped).
    QWidget* previous = nullptr;
    // Links each control to the one before it, passing over the null edit of a field that takes
    // objects only. For two number fields the order is first edit, first object window, second
    // edit, second object window.
    for (PlotRowField* each : {first_.get(), second_.get()})
        for (QWidget* control : {static_cast<QWidget*>(each->edit()), static_cast<QWidget*>(each->objectWindow())}) {
            if (control == nullptr) continue;
            if (previous != nullptr) setTabOrder(previous, control);
            previous = control;
        }
}

void CPlotDialog::resizeEvent(QResizeEvent* event) {
    CVQDDialog::resizeEvent(event);
    layoutRow();
}

// Typing applies live: a number still being typed fails its save quietly.
bool CPlotDialog::event(QEvent* event) {
    if (event->type() != kApplyChangeEvent) return CVQDDialog::event(event);
    // The earlier value is restored rather than set to false, so an event handled inside another
    // does not end the quiet state too soon. saveField reads typing_ during the save.
    const bool wasTyping = typing_;
    typing_ = true;
    const bool handled = CVQDDialog::event(event);
    typing_ = wasTyping;
    return handled;
}

// Returning true swallows the key, so the object window itself does not handle it as well.
bool CPlotDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress)
        for (PlotRowField* each : {first_.get(), second_.get()})
            if (watched == each->objectWindow() && objectKey(each, static_cast<QKeyEvent*>(event))) return true;
    return CVQDDialog::eventFilter(watched, event);
}

// Returns false for keys it leaves to the normal handling: any key while no object is held, and in
// an objects-only field everything except Delete and Backspace.
bool CPlotDialog::objectKey(PlotRowField* field, QKeyEvent* event) {
    if (field->object() == nullptr) return false;
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // The field shows an empty number again.
        field->clear();
        // The focus is set after the clear, because focus() goes to whichever control the field
        // then shows.
        field->focus();
    } else {
        const QString typed = event->text();
        // Keys that produce no text, such as the arrows, and control characters are passed on.
        if (field->edit() == nullptr || typed.size() != 1 || !typed[0].isPrint()) return false;
        QChar c = typedCharPartner(typed[0]);
        // A typed period becomes the decimal separator in use, so where that is a comma the number
        // starts with a comma.
        if (c == u'.') c = QChar(decimalSeparator());
        field->typeChar(c);
    }
    fieldsChanged();
    fitRow();
    return true;
}

// Plot Points.

CPlotPoint::CPlotPoint(PlotPointsRecord& record, ApplyCallback apply, QWidget* parent)
    : CPlotDialog(std::move(apply),
                  plotTemplate(text::PlotPointsCaption, valueDialogText(text::OpenRow), valueDialogText(text::Comma),
                               valueDialogText(text::CloseRectangular), true, 0, Plot),
                  &record, parent),
      record_(record) {
    setObjectName(QStringLiteral("CPlotPoint"));
    connect(plotButton(), &QPushButton::clicked, this, [this] { plot(); });
    makeFields({true, FirstEdit, FirstObject}, {true, SecondEdit, SecondObject}, 46);
    // Saving first stores the fields and converts the record to the chosen form; loading then
    // shows the converted values and the matching closing label. clicked is not emitted by
    // setChecked, so the load does not start another round.
    for (int i = 0; i < 2; ++i)
        connect(static_cast<QAbstractButton*>(dialogControl(this, Rectangular + i)), &QAbstractButton::clicked, this,
                [this] {
                    exchangeAndApply(true);
                    exchangeAndApply(false);
                });
}

bool CPlotPoint::rememberedPosition(bool store, QPoint* point) {
    return exchangeRememberedPosition(dialogsState().plotPointsPosition, store, point);
}

QPushButton* CPlotPoint::plotButton() const {
    return static_cast<QPushButton*>(dialogControl(const_cast<CPlotPoint*>(this), Plot));
}

// The record may lag behind the fields until the next save, so the test runs on a copy holding the
// objects now shown. The candidate is then judged against what the other field holds at present.
bool CPlotPoint::accepts(GObj* obj, int which) const {
    PlotPointsRecord shown = record_;
    shown.first.measured = first_->object();
    shown.second.measured = second_->object();
    return plotPointsPickable(shown, obj, which);
}

// Both refreshButtons and plot() rely on this, so the button's enabled state and the Enter key
// follow the same condition.
int CPlotPoint::defaultId() const {
    return first_->holdsValue() && second_->holdsValue() ? Plot : dialog_id::Cancel;
}

void CPlotPoint::refreshButtons() {
    QPushButton* plot = plotButton();
    const bool both = defaultId() == Plot;
    plot->setEnabled(both);
    plot->setDefault(both);
    plot->setText(valueDialogText(record_.editing != nullptr ? text::EditButton : text::PlotButton));
    auto* cancel = static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel));
    // After the first successful plot there is nothing left to cancel, so the same button reads as
    // Done while keeping its id.
    cancel->setText(groupText(kTitleGroup, plotted_ ? kDoneItem : kCancelItem));
    cancel->setDefault(!both);
}

void CPlotPoint::fieldsChanged() {
    refreshButtons();
}

bool CPlotPoint::doDataExchange(DataExchange& exchange) {
    auto* polar = static_cast<QAbstractButton*>(dialogControl(this, Rectangular + 1));
    if (exchange.save) {
        const bool wantPolar = polar->isChecked();
        bool ok = saveField(first_.get(), exchange, &record_.first.measured, &record_.first.fixed);
        // saveField stands before "&& ok" so that the second entry is stored even when the first
        // one fails.
        ok = saveField(second_.get(), exchange, &record_.second.measured, &record_.second.fixed) && ok;
        // The form is switched only after the entries are saved, so the conversion works on what
        // the fields show now. The radio state was read earlier and is compared with the form
        // still in the record.
        if (wantPolar != record_.polar) switchPlotPointsForm(record_, wantPolar, displayUnits().angleUnit);
        // A number that does not read plots nothing.
        if (!ok) record_.pendingCreate = false;
        return ok;
    }
    static_cast<QAbstractButton*>(dialogControl(this, Rectangular))->setChecked(!record_.polar);
    polar->setChecked(record_.polar);
    // In polar form, any angle unit other than radians gets the degrees text.
    const int closing = !record_.polar ? text::CloseRectangular
                        : displayUnits().angleUnit != kRadians ? text::CloseDegrees
                                                               : text::CloseRadians;
    static_cast<QLabel*>(dialogControl(this, Closing))->setText(valueDialogText(closing));
    const std::array<std::pair<PlotRowField*, const PlotPointEntry*>, 2> fields{
        {{first_.get(), &record_.first}, {second_.get(), &record_.second}}};
    for (const auto& [shown, entry] : fields) {
        if (entry->measured != nullptr) shown->setObject(entry->measured);
        else shown->setNumber(entry->fixed);
    }
    refreshButtons();
    fitRow();
    return true;
}

// Leads the user on: from the first field to the second, then to the Plot button, or back to the
// first field if it is still without a value.
void CPlotPoint::picked(int which) {
    if (which == 0) {
        second_->focus();
    } else if (first_->holdsValue()) {
        plotButton()->setFocus(Qt::OtherFocusReason);
    } else {
        first_->focus();
    }
    refreshButtons();
}

void CPlotPoint::plot() {
    if (defaultId() != Plot) return;
    // The flag is raised for this one exchange only, so later saves from typing or from the radio
    // buttons do not create a point. On failure the method leaves the fields as they are for
    // correction.
    record_.pendingCreate = true;
    const bool saved = exchangeAndApply(true);
    record_.pendingCreate = false;
    if (!saved) return;
    plotted_ = true;
    // Loading puts the record's values back in the fields, so it has to come before they are
    // cleared.
    exchangeAndApply(false);
    // Ready for the next point.
    first_->clear();
    second_->clear();
    first_->focus();
    refreshButtons();
    fitRow();
}

// Enter plots only when both fields hold values; otherwise it does nothing.
void CPlotPoint::keyPressEvent(QKeyEvent* event) {
    // Both keys end here even when plot() declines, so the base class does not get to act on them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        plot();
        return;
    }
    CPlotDialog::keyPressEvent(event);
}

// Plot Value.

CPlotValue::CPlotValue(PlotValueRecord& record, QWidget* parent)
    : CPlotDialog({}, plotTemplate(text::PlotValueCaption, valueDialogText(text::PlotWord), valueDialogText(text::OnWord),
                                   QString(), false, 0),
                  &record, parent),
      record_(record) {
    setObjectName(QStringLiteral("CPlotValue"));
    // The second field takes objects only, so its edit id of 0 is not used.
    makeFields({true, FirstEdit, FirstObject}, {false, 0, SecondObject}, 50);
}

bool CPlotValue::rememberedPosition(bool store, QPoint* point) {
    return exchangeRememberedPosition(dialogsState().plotValuePosition, store, point);
}

// The first field takes measures and the second takes paths; pick() has already ruled out a null
// object.
bool CPlotValue::accepts(GObj* obj, int which) const {
    return genusIsA(obj->genus, which == 0 ? genus::UniMeasure : genus::Path);
}

void CPlotValue::fieldsChanged() {
    static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok))
        ->setEnabled(first_->holdsValue() && second_->object() != nullptr);
}

bool CPlotValue::doDataExchange(DataExchange& exchange) {
    if (exchange.save) {
        GObj* path = nullptr;
        double unused = 0;
        bool ok = saveField(first_.get(), exchange, &record_.value, &record_.typed);
        // The result can be ignored: this field has no edit, so saveField cannot fail for it. An
        // empty field stores a null path, and fieldsChanged keeps Ok disabled in that state.
        saveField(second_.get(), exchange, &path, &unused);
        record_.path = path;
        return ok;
    }
    if (record_.value != nullptr) first_->setObject(record_.value);
    else first_->setNumber(record_.typed);
    second_->setObject(record_.path);
    fieldsChanged();
    fitRow();
    return true;
}

void CPlotValue::picked(int which) {
    if (which == 0) {
        second_->focus();
    } else if (first_->holdsValue()) {
        dialogControl(this, dialog_id::Ok)->setFocus(Qt::OtherFocusReason);
    } else {
        first_->focus();
    }
    fieldsChanged();
}

// Plot Curve.

CPlotCurve::CPlotCurve(PlotCurveRecord& record, QWidget* parent)
    : CPlotDialog({}, plotTemplate(text::PlotCurveCaption, valueDialogText(text::EqualsOpen), valueDialogText(text::Comma),
                                   valueDialogText(text::CloseRectangular), true, 20),
                  &record, parent),
      record_(record) {
    setObjectName(QStringLiteral("CPlotCurve"));
    makeFields({false, 0, FirstObject}, {false, 0, SecondObject}, 46);
    // The row starts with its name ("Plot (x, y)"); the domain reads
    // "start ≤ t ≤ end".
    auto* name = new CMfsButton(0, this);
    name->setGeometry(dialogUnitsToPixels({8, 28, 20, 13}, font()));
    setControlId(name, CurveName);
    for (int i = 0; i < 2; ++i) {
        auto* edit = new SmartEdit(this);
        // The two ends start at 8 and 92 units across. showTexts later moves the second one to
        // follow the width of the domain text.
        edit->setGeometry(dialogUnitsToPixels({8 + 84 * i, 48, 50, 13}, font()));
        setControlId(edit, i == 0 ? DomainStart : DomainEnd);
    }
    auto* domain = new CMfsButton(0, this);
    domain->setGeometry(dialogUnitsToPixels({60, 48, 30, 13}, font()));
    setControlId(domain, DomainText);
    // These buttons only display formatted text, so they take no focus and stay on one line.
    for (CMfsButton* text : {name, domain}) {
        text->setFocusPolicy(Qt::NoFocus);
        text->setWrap(false);
    }
    setTabOrder(dialogControl(this, DomainStart), dialogControl(this, DomainEnd));
    for (int i = 0; i < 2; ++i)
        connect(static_cast<QAbstractButton*>(dialogControl(this, Rectangular + i)), &QAbstractButton::clicked, this,
                [this] {
                    exchangeAndApply(true);
                    exchangeAndApply(false);
                });
}

void CPlotCurve::showTexts(bool polar) {
    const auto show = [this](int id, int item) {
        auto* button = static_cast<CMfsButton*>(dialogControl(this, id));
        const QString markup = valueDialogText(item);
        MfsNode* tree = nullptr;
        // A result above the tolerated level counts as a failed parse; the partial tree is freed
        // and the button gets null instead. The view points into markup, which outlives the call.
        if (parseMfsMarkup(nullptr, &tree, std::u16string_view(reinterpret_cast<const char16_t*>(markup.utf16()),
                                                                static_cast<std::size_t>(markup.size()))) >
            kMfsParseTolerated) {
            freeMfsTree(tree);
            tree = nullptr;
        }
        button->setText(tree);
    };
    show(CurveName, polar ? text::CurveNamePolar : text::CurveNameRectangular);
    show(DomainText, text::CurveDomain);
    // The domain's text keeps its place between the two ends.
    auto* domain = dialogControl(this, DomainText);
    const QRect start = dialogControl(this, DomainStart)->geometry();
    const QSize wanted = domain->sizeHint();
    // QRect::right() is x + width - 1, so adding 1 puts the next control directly against this
    // one: a start edit at x 16 and 100 wide ends at 115, and the text begins at 116.
    domain->setGeometry(start.right() + 1, start.center().y() - wanted.height() / 2, wanted.width(), wanted.height());
    QWidget* end = dialogControl(this, DomainEnd);
    end->move(domain->geometry().right() + 1, start.y());
    // The curve's name is part of the row and its width may have changed with the form.
    fitRow();
}

bool CPlotCurve::rememberedPosition(bool store, QPoint* point) {
    return exchangeRememberedPosition(dialogsState().plotCurvePosition, store, point);
}

bool CPlotCurve::accepts(GObj* obj, int) const {
    return genusIsA(obj->genus, genus::Function);
}

void CPlotCurve::fieldsChanged() {
    static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok))
        ->setEnabled(first_->object() != nullptr && second_->object() != nullptr);
}

bool CPlotCurve::doDataExchange(DataExchange& exchange) {
    auto* start = static_cast<SmartEdit*>(dialogControl(this, DomainStart));
    auto* end = static_cast<SmartEdit*>(dialogControl(this, DomainEnd));
    if (exchange.save) {
        record_.polar = static_cast<QAbstractButton*>(dialogControl(this, Rectangular + 1))->isChecked();
        record_.first = first_->object();
        record_.second = second_->object();
        bool ok = start->getValue(&record_.from, &exchange);
        // The end is read even if the start failed, so both values are attempted. Unlike
        // PlotRowField::number, these calls pass the exchange along.
        ok = end->getValue(&record_.to, &exchange) && ok;
        return ok;
    }
    static_cast<QAbstractButton*>(dialogControl(this, Rectangular))->setChecked(!record_.polar);
    static_cast<QAbstractButton*>(dialogControl(this, Rectangular + 1))->setChecked(record_.polar);
    // The texts are set before the objects are loaded; the closing fitRow then measures the row
    // with both in place.
    showTexts(record_.polar);
    first_->setObject(record_.first);
    second_->setObject(record_.second);
    start->setValue(record_.from);
    end->setValue(record_.to);
    fieldsChanged();
    fitRow();
    return true;
}

// Works from either side: the focus goes to the other field while that is empty, and to Ok once
// both functions are chosen.
void CPlotCurve::picked(int which) {
    PlotRowField* other = field(1 - which);
    if (other->object() != nullptr) dialogControl(this, dialog_id::Ok)->setFocus(Qt::OtherFocusReason);
    else other->focus();
    fieldsChanged();
}

}  // namespace trellion
