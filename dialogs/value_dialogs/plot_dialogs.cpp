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
#include "dialogs/dialog_texts.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/smart_edit.h"
#include "dialogs/value_dialogs/value_dialog_texts.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/genus.h"
#include "model/geometry/display_units.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "shell/string_group_text.h"

namespace trellion {

namespace {

using namespace plot_dialog_id;
namespace text = value_dialog_text;

constexpr int kTitleGroup = 17;
constexpr int kCancelItem = 47;
constexpr int kDoneItem = 48;
constexpr int kRowGap = 4;
constexpr int kFieldPadding = 14;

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
    const int buttons = 50 + extraHeight;
    DialogTemplate t{.caption = valueDialogText(caption), .size = {220, buttons + 22}, .controls = {}};
    if (radios) {
        t.controls.push_back({.id = Rectangular, .kind = ControlKind::RadioButton,
                              .text = valueDialogText(text::PlotRectangular), .bounds = {8, 8, 70, 10},
                              .groupStart = true});
        t.controls.push_back({.id = Rectangular + 1, .kind = ControlKind::RadioButton,
                              .text = valueDialogText(text::PlotPolar), .bounds = {82, 8, 60, 10}});
    }
    t.controls.push_back(label(FirstLabel, first, {8, 30, 20, 10}));
    t.controls.push_back(label(MiddleLabel, middle, {80, 30, 12, 10}));
    t.controls.push_back(label(Closing, closing, {150, 30, 24, 10}));
    t.controls.push_back(pushButton(dialog_id::Help, valueDialogText(text::Help), {8, buttons, 50, 14}));
    t.controls.push_back(pushButton(plotId, valueDialogText(text::PlotButton), {108, buttons, 50, 14}, true));
    t.controls.push_back(pushButton(dialog_id::Cancel, valueDialogText(text::Cancel), {162, buttons, 50, 14}));
    return t;
}

QString nameOf(GObj* obj) {
    const std::u16string_view name = getObjectLabel(obj, 1);
    return QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
}

// The field's value into an entry; a number that does not read fails the
// exchange with the number fields' message.
bool saveField(PlotField* field, DataExchange& exchange, GObj** object, double* number) {
    *object = field->object();
    if (*object != nullptr) return true;
    if (field->number(number)) return true;
    if (!field->text().isEmpty()) {
        showValueNeeded(dialog_texts::kValidExpression);
        exchange.fail(field);
        return false;
    }
    return true;
}

}  // namespace

void setPlotObjectFinder(PlotObjectFinder finder) {
    objectFinder() = std::move(finder);
}

PlotField::PlotField(bool numbers, QWidget* parent) : SmartEdit(parent), numbers_(numbers) {
    setReadOnly(!numbers);
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (changed) changed();
    });
}

void PlotField::setObject(GObj* obj) {
    object_ = obj;
    setReadOnly(obj != nullptr || !numbers_);
    setText(obj != nullptr ? nameOf(obj) : QString());
    if (changed) changed();
}

bool PlotField::holdsValue() const {
    double value = 0;
    return object_ != nullptr || number(&value);
}

bool PlotField::number(double* value) const {
    return numbers_ && object_ == nullptr && !text().isEmpty() && hasValidValue() &&
           const_cast<PlotField*>(this)->getValue(value, nullptr);
}

void PlotField::setNumber(double value) {
    object_ = nullptr;
    setReadOnly(!numbers_);
    if (numbers_) setValue(value);
    else clear();
}

int PlotField::naturalWidth() const {
    return fontMetrics().horizontalAdvance(text()) + kFieldPadding;
}

void PlotField::keyPressEvent(QKeyEvent* event) {
    if (object_ != nullptr) {
        if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
            // The field shows an empty number again.
            object_ = nullptr;
            setReadOnly(!numbers_);
            clear();
            if (changed) changed();
            return;
        }
        const QString typed = event->text();
        if (numbers_ && typed.size() == 1 && typed[0].isPrint()) {
            if (!isAllowedChar(typedCharPartner(typed[0]))) {
                dialogBeep();
                return;
            }
            object_ = nullptr;
            setReadOnly(false);
            setText(typed);
            if (changed) changed();
            return;
        }
    }
    SmartEdit::keyPressEvent(event);
}

CPlotDialog::CPlotDialog(ApplyCallback apply, const DialogTemplate& dialogTemplate, void* data, QWidget* parent)
    : CVQDDialog(std::move(apply), dialogTemplate, data, true, parent) {
    if (auto* ok = static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok)))
        connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel)), &QPushButton::clicked, this,
            [this] { reject(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Help)), &QPushButton::clicked, this,
            [this] { showHelp(); });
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
    setDialogLayout(false, {{dialog_id::Help, layout_flag::MoveDown, 0},
                            {dialog_id::Ok, layout_flag::MoveDown | layout_flag::MoveRight, 0},
                            {Plot, layout_flag::MoveDown | layout_flag::MoveRight, 0},
                            {dialog_id::Cancel, layout_flag::MoveDown | layout_flag::MoveRight, 0},
                            {DomainStart, layout_flag::MoveDown, 0},
                            {DomainEnd, layout_flag::MoveDown, 0},
                            {Rectangular, layout_flag::MoveDown, 0},
                            {Rectangular + 1, layout_flag::MoveDown, 0}});
}

int CPlotDialog::pickMode() const {
    const QWidget* focused = focusWidget();
    if (focused == first_) return modeOf(0);
    if (focused == second_) return modeOf(1);
    return kNoPickMode;
}

bool CPlotDialog::pick(GObj* obj) {
    const QWidget* focused = focusWidget();
    const int which = focused == first_ ? 0 : focused == second_ ? 1 : -1;
    if (which < 0 || obj == nullptr || !accepts(obj, which)) {
        dialogBeep();
        return false;
    }
    field(which)->setObject(obj);
    picked(which);
    fitRow();
    return true;
}

void CPlotDialog::initDialog() {
    row_.clear();
    for (int id : {FirstLabel, FirstEdit, MiddleLabel, SecondEdit, Closing})
        if (QWidget* part = dialogControl(this, id)) row_.push_back(part);
    for (PlotField* each : {first_, second_}) {
        each->setMinimumWidth(each->width());
        each->changed = [this] {
            fieldsChanged();
            fitRow();
        };
    }
    firstSize_ = size();
    layoutRow();
}

void CPlotDialog::layoutRow() {
    if (row_.empty()) return;
    const int left = row_.front()->x();
    int fixed = 0;
    int natural = 0;
    for (QWidget* part : row_) {
        if (part == first_ || part == second_) natural += std::max(static_cast<PlotField*>(part)->naturalWidth(), part->minimumWidth());
        else fixed += part->sizeHint().width();
        fixed += kRowGap;
    }
    const int room = std::max(width() - 2 * left - fixed, 0);
    // Both fields shrink by one factor when they do not fit, each keeping its own minimum.
    const double scale = natural > room && natural > 0 ? static_cast<double>(room) / natural : 1.0;
    const int rowHeight = std::max(first_->sizeHint().height(), second_->sizeHint().height());
    const int centre = first_->y() + first_->height() / 2;
    int x = left;
    for (QWidget* part : row_) {
        int w = part->sizeHint().width();
        int h = part->sizeHint().height();
        if (part == first_ || part == second_) {
            const int wanted = std::max(static_cast<PlotField*>(part)->naturalWidth(), part->minimumWidth());
            w = std::max(static_cast<int>(std::floor(wanted * scale)), part->minimumWidth());
            h = rowHeight;
        }
        part->setGeometry(x, centre - h / 2, w, h);
        x += w + kRowGap;
    }
}

void CPlotDialog::fitRow() {
    if (row_.empty()) return;
    int wanted = 2 * row_.front()->x();
    for (QWidget* part : row_) {
        wanted += kRowGap;
        wanted += part == first_ || part == second_
                      ? std::max(static_cast<PlotField*>(part)->naturalWidth(), part->minimumWidth())
                      : part->sizeHint().width();
    }
    const QSize size(std::clamp(wanted, firstSize_.width(), std::max(kPlotDialogLimit.width(), firstSize_.width())),
                     std::min(std::max(height(), firstSize_.height()), kPlotDialogLimit.height()));
    if (size == this->size()) {
        layoutRow();
        return;
    }
    resize(size);
    layoutRow();
}

void CPlotDialog::makeFields(FieldKind first, FieldKind second, int secondWidth) {
    first_ = new PlotField(first.numbers, this);
    second_ = new PlotField(second.numbers, this);
    first_->setGeometry(dialogUnitsToPixels({30, 28, 46, 13}, font()));
    second_->setGeometry(dialogUnitsToPixels({96, 28, secondWidth, 13}, font()));
    setControlId(first_, first.id);
    setControlId(second_, second.id);
}

void CPlotDialog::resizeEvent(QResizeEvent* event) {
    CVQDDialog::resizeEvent(event);
    layoutRow();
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
    makeFields({true, FirstEdit}, {true, SecondEdit}, 46);
    setTabOrder(first_, second_);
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

bool CPlotPoint::accepts(GObj* obj, int which) const {
    PlotPointsRecord shown = record_;
    shown.first.measured = first_->object();
    shown.second.measured = second_->object();
    return plotPointsPickable(shown, obj, which);
}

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
        bool ok = saveField(first_, exchange, &record_.first.measured, &record_.first.fixed);
        ok = saveField(second_, exchange, &record_.second.measured, &record_.second.fixed) && ok;
        if (wantPolar != record_.polar) switchPlotPointsForm(record_, wantPolar, displayUnits().angleUnit);
        // A number that does not read plots nothing.
        if (!ok) record_.pendingCreate = false;
        return ok;
    }
    static_cast<QAbstractButton*>(dialogControl(this, Rectangular))->setChecked(!record_.polar);
    polar->setChecked(record_.polar);
    const int closing = !record_.polar ? text::CloseRectangular
                        : displayUnits().angleUnit != kRadians ? text::CloseDegrees
                                                               : text::CloseRadians;
    static_cast<QLabel*>(dialogControl(this, Closing))->setText(valueDialogText(closing));
    const std::array<std::pair<PlotField*, const PlotPointEntry*>, 2> fields{
        {{first_, &record_.first}, {second_, &record_.second}}};
    for (const auto& [shown, entry] : fields) {
        if (entry->measured != nullptr) shown->setObject(entry->measured);
        else shown->setNumber(entry->fixed);
    }
    refreshButtons();
    return true;
}

void CPlotPoint::picked(int which) {
    if (which == 0) {
        second_->setFocus(Qt::OtherFocusReason);
    } else if (first_->holdsValue()) {
        plotButton()->setFocus(Qt::OtherFocusReason);
    } else {
        first_->setFocus(Qt::OtherFocusReason);
    }
    refreshButtons();
}

void CPlotPoint::plot() {
    if (defaultId() != Plot) return;
    record_.pendingCreate = true;
    const bool saved = exchangeAndApply(true);
    record_.pendingCreate = false;
    if (!saved) return;
    plotted_ = true;
    exchangeAndApply(false);
    // Ready for the next point.
    for (PlotField* each : {first_, second_}) {
        each->setNumber(0);
        each->clear();
    }
    first_->setFocus(Qt::OtherFocusReason);
    refreshButtons();
    fitRow();
}

// Enter plots only when both fields hold values; otherwise it does nothing.
void CPlotPoint::keyPressEvent(QKeyEvent* event) {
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
    makeFields({true, FirstEdit}, {false, SecondObject}, 50);
    setTabOrder(first_, second_);
}

bool CPlotValue::rememberedPosition(bool store, QPoint* point) {
    return exchangeRememberedPosition(dialogsState().plotValuePosition, store, point);
}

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
        bool ok = saveField(first_, exchange, &record_.value, &record_.typed);
        saveField(second_, exchange, &path, &unused);
        record_.path = path;
        return ok;
    }
    if (record_.value != nullptr) first_->setObject(record_.value);
    else first_->setNumber(record_.typed);
    second_->setObject(record_.path);
    fieldsChanged();
    return true;
}

void CPlotValue::picked(int which) {
    if (which == 0) {
        second_->setFocus(Qt::OtherFocusReason);
    } else if (first_->holdsValue()) {
        dialogControl(this, dialog_id::Ok)->setFocus(Qt::OtherFocusReason);
    } else {
        first_->setFocus(Qt::OtherFocusReason);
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
    makeFields({false, FirstObject}, {false, SecondObject}, 46);
    for (int i = 0; i < 2; ++i) {
        auto* edit = new SmartEdit(this);
        edit->setGeometry(dialogUnitsToPixels({8 + 60 * i, 48, 50, 13}, font()));
        setControlId(edit, i == 0 ? DomainStart : DomainEnd);
    }
    setTabOrder(first_, second_);
    for (int i = 0; i < 2; ++i)
        connect(static_cast<QAbstractButton*>(dialogControl(this, Rectangular + i)), &QAbstractButton::clicked, this,
                [this] {
                    exchangeAndApply(true);
                    exchangeAndApply(false);
                });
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
        ok = end->getValue(&record_.to, &exchange) && ok;
        return ok;
    }
    static_cast<QAbstractButton*>(dialogControl(this, Rectangular))->setChecked(!record_.polar);
    static_cast<QAbstractButton*>(dialogControl(this, Rectangular + 1))->setChecked(record_.polar);
    first_->setObject(record_.first);
    second_->setObject(record_.second);
    start->setValue(record_.from);
    end->setValue(record_.to);
    fieldsChanged();
    return true;
}

void CPlotCurve::picked(int which) {
    PlotField* other = field(1 - which);
    if (other->object() != nullptr) dialogControl(this, dialog_id::Ok)->setFocus(Qt::OtherFocusReason);
    else other->setFocus(Qt::OtherFocusReason);
    fieldsChanged();
}

}  // namespace trellion
