/*
 * Builds and runs the Translate, Rotate and Dilate dialogs from one class, whose kind selects the
 * template, the controls to wire and the load and save paths. The option records are the shared
 * state: loading shows them in the controls, saving reads the controls back, and the preview
 * callback works from the same records. A click on a choice saves first and reloads afterwards, so
 * the controls follow the records. Objects picked in the sketch come back as callbacks that mark
 * them in the options. The sketch current at construction is kept, and entry points make it
 * current again before they touch marks or preferences.
 */
#include "dialogs/transforms/transform_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cmath>
#include <string>

#include "commands/transform/mark_descriptions.h"
#include "core/alerts/alert_presenter.h"
#include "core/text/text_utilities.h"
#include "dialogs/framework/active_dialog_pause.h"
#include "dialogs/framework/dialog_placement.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/controls/mfs_button.h"
#include "dialogs/controls/smart_edit.h"
#include "dialogs/transforms/transform_dialog_texts.h"
#include "interact/picking/object_pick.h"
#include "model/marks/mark_slots.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/app/string_group_text.h"

namespace trellion {

namespace {

namespace id = transform_dialog_id;
namespace rec = transform_record;
namespace text = transform_texts;

// Unit texts of string group 7: the angle unit after 7 (Rotate), the length
// unit after 10 and the angle unit after 13 (Translate).
constexpr int kUnitGroup = 7;
// Bases to which the unit preference is added: angle unit 1 reads text 8 in Rotate but text 14 in
// Translate. A unit of 0 reads the base itself.
constexpr int kRotateUnitText = 7;
constexpr int kLengthUnitText = 10;
constexpr int kAngleUnitText = 13;

// The first radio of a choice passes start = true and the ones after it join that choice.
// Translate has four such starts, so its vector type, two distances and angle are chosen
// independently.
TemplateControl radio(int id, const QString& label, QRect bounds, bool start = false) {
    return {.id = id, .kind = ControlKind::RadioButton, .text = label, .bounds = bounds, .groupStart = start};
}
TemplateControl label(int id, const QString& label, QRect bounds) {
    return {.id = id, .kind = ControlKind::Label, .text = label, .bounds = bounds};
}
TemplateControl edit(int id, QRect bounds) {
    return {.id = id, .kind = ControlKind::NumberEdit, .text = {}, .bounds = bounds};
}
TemplateControl group(int id, const QString& label, QRect bounds) {
    return {.id = id, .kind = ControlKind::GroupBox, .text = label, .bounds = bounds};
}
// Lays the row out from both ends: Help stays at x 7, while OK and Cancel are measured back from
// the right edge. With right = 179, OK spans 129 to 179 and Cancel 71 to 121, a gap of 8. The
// templates choose y so that 7 units stay free below the row, as in Rotate: 75 + 14 = 89 of 96.
void addButtons(std::vector<TemplateControl>& controls, const QString& ok, int y, int right) {
    controls.push_back({.id = dialog_id::Help, .kind = ControlKind::PushButton, .text = text::kHelp,
                        .bounds = {7, y, 50, 14}});
    controls.push_back({.id = dialog_id::Cancel, .kind = ControlKind::PushButton, .text = text::kCancel,
                        .bounds = {right - 108, y, 50, 14}});
    controls.push_back({.id = dialog_id::Ok, .kind = ControlKind::DefaultButton, .text = ok,
                        .bounds = {right - 50, y, 50, 14}});
}

// The description overlaps the edit and its unit, which works only because loadRotate shows either
// the edit and unit or the description.
DialogTemplate rotateTemplate() {
    DialogTemplate t{.caption = text::kRotateCaption, .size = {186, 96}, .controls = {}};
    t.controls = {
        label(id::CentreDescription, {}, {5, 4, 176, 16}),
        radio(id::FixedAngle, text::kFixedAngle, {7, 25, 70, 10}, true),
        radio(id::MarkedAngle, text::kMarkedAngle, {7, 41, 70, 10}),
        edit(id::AngleEdit, {82, 24, 50, 12}),
        label(id::AngleUnit, {}, {136, 26, 46, 10}),
        // Over the hidden edit's row too: a calculated angle may be a fraction.
        label(id::AngleDescription, {}, {80, 30, 101, 32}),
    };
    addButtons(t.controls, text::kRotateOk, 75, 179);
    return t;
}

DialogTemplate dilateTemplate() {
    DialogTemplate t{.caption = text::kDilateCaption, .size = {186, 104}, .controls = {}};
    t.controls = {
        label(id::CentreDescription, {}, {5, 4, 176, 16}),
        radio(id::FixedRatio, text::kFixedRatio, {7, 30, 70, 10}, true),
        radio(id::MarkedRatio, text::kMarkedRatio, {7, 58, 70, 10}),
        edit(id::Numerator, {92, 21, 50, 12}),
        edit(id::Denominator, {92, 39, 50, 12}),
        // A marked ratio reads as a fraction: two rows and a rule.
        label(id::RatioDescription, {}, {90, 47, 91, 32}),
    };
    addButtons(t.controls, text::kDilateOk, 83, 179);
    return t;
}

// The controls of all three vector types lie on top of each other here, and translateControlTable
// decides which of them show. A control added to this template needs a row there too, or it stays
// visible for every type; the three type radios are left out for that reason.
DialogTemplate translateTemplate() {
    DialogTemplate t{.caption = text::kTranslateCaption, .size = {230, 150}, .controls = {}};
    // Each group has room for a marked value that reads as a fraction.
    const QRect upper{7, 22, 216, 46};
    // The upper frame ends at 22 + 46 = 68, so the lower one starts 4 units below it. The
    // descriptions fit inside: the first ends at 37 + 30 = 67, those in the lower frame at 87 + 30
    // = 117 of 118.
    const QRect lower{7, 72, 216, 46};
    t.controls = {
        radio(id::Polar, text::kPolar, {7, 7, 50, 10}, true),
        radio(id::Rectangular, text::kRectangular, {62, 7, 60, 10}),
        radio(id::MarkedVector, text::kMarked, {127, 7, 50, 10}),
        group(id::ByGroup, text::kBy, upper),
        group(id::HorizontalGroup, text::kHorizontal, upper),
        group(id::FromGroup, text::kFrom, upper),
        radio(id::FirstFixed, text::kFixedDistance, {12, 33, 74, 10}, true),
        radio(id::FirstMarked, text::kMarkedDistance, {12, 47, 74, 10}),
        edit(id::FirstEdit, {90, 32, 50, 12}),
        label(id::FirstUnit, {}, {144, 34, 40, 10}),
        label(id::FirstDescription, {}, {88, 37, 132, 30}),
        label(id::TailDescription, text::kTail, {10, 35, 210, 30}),
        group(id::AtGroup, text::kAt, lower),
        group(id::VerticalGroup, text::kVertical, lower),
        group(id::ToGroup, text::kTo, lower),
        radio(id::PolarAngleFixed, text::kFixedAngle, {12, 83, 74, 10}, true),
        radio(id::PolarAngleMarked, text::kMarkedAngle, {12, 97, 74, 10}),
        edit(id::PolarAngleEdit, {90, 82, 50, 12}),
        label(id::PolarAngleUnit, {}, {144, 84, 40, 10}),
        label(id::PolarAngleDescription, {}, {88, 87, 132, 30}),
        radio(id::SecondFixed, text::kFixedDistance, {12, 83, 74, 10}, true),
        radio(id::SecondMarked, text::kMarkedDistance, {12, 97, 74, 10}),
        edit(id::SecondEdit, {90, 82, 50, 12}),
        label(id::SecondUnit, {}, {144, 84, 40, 10}),
        label(id::SecondDescription, {}, {88, 87, 132, 30}),
        label(id::HeadDescription, text::kHead, {10, 85, 210, 30}),
    };
    addButtons(t.controls, text::kTranslateOk, 129, 223);
    return t;
}

// Kind 0 is Translate, 1 is Rotate and any other value Dilate. The constructor, the loads and the
// saves must split the kinds the same way, because they look up controls that only their own
// template has.
DialogTemplate templateOf(int kind) {
    return kind == 0 ? translateTemplate() : kind == 1 ? rotateTemplate() : dilateTemplate();
}

// Dilate's fraction bar: a line along its top edge.
class FractionBarWidget : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.drawLine(0, 0, width() - 1, 0);
    }
};

// Rounds to the nearest whole unit, halves away from zero: 10.5 becomes 11 and -10.5 becomes -11.
// The result must fit in 16 bits, since the cast does not clamp.
Point16 sketchPoint(QPointF point) {
    return {static_cast<std::int16_t>(std::lround(point.x())), static_cast<std::int16_t>(std::lround(point.y()))};
}

// One of the three sources is enough. No sketch is passed in, so callers make the dialog's sketch
// current first, as refreshControls does.
bool angleMarked() {
    return markSlotObject(kMarkAngleMeasure) != nullptr || markSlotObject(kMarkAngleMarker) != nullptr ||
           isMarkGroupValid(kMarkThreePointAngle);
}

bool ratioMarked() {
    return markSlotObject(kMarkRatioMeasure) != nullptr || isMarkGroupValid(kMarkSegmentRatio) ||
           isMarkGroupValid(kMarkPointRatio);
}

// The cast is unchecked and callers use the result directly, so the id must belong to a button in
// the template of the running kind. Some numbers serve twice: 1042 is Dilate's denominator edit
// and also Translate's first marked radio.
QAbstractButton* buttonOf(QWidget* dialog, int id) {
    return static_cast<QAbstractButton*>(dialogControl(dialog, id));
}

SmartEdit* editOf(QWidget* dialog, int id) {
    return static_cast<SmartEdit*>(dialogControl(dialog, id));
}

void showControl(QWidget* dialog, int id, bool shown) {
    if (QWidget* control = dialogControl(dialog, id)) control->setVisible(shown);
}

void enableControl(QWidget* dialog, int id, bool enabled) {
    if (QWidget* control = dialogControl(dialog, id)) control->setEnabled(enabled);
}

// Without a presenter nothing is shown; the caller still has to fail the exchange itself.
void showPlainMessage(const QString& message) {
    AlertPresenter* presenter = alertPresenter();
    if (presenter == nullptr) return;
    const std::u16string title = QApplication::applicationDisplayName().toStdU16String();
    const std::u16string body = message.toStdU16String();
    presenter->showPlainMessageBox(
        {.title = title, .message = body, .buttons = kAlertButtonOk, .keepTicking = true});
}

// Reads one number edit into a record: false when it did not read.
bool readEdit(QWidget* dialog, int id, OptionRecord& record, DataExchange& exchange) {
    // The record is written only after a successful read, so a text that does not read leaves the
    // earlier value in place.
    double value = 0;
    if (!editOf(dialog, id)->getValue(&value, &exchange)) return false;
    record.real = value;
    return true;
}

}  // namespace

const std::vector<TranslateControlRow>& translateControlTable() {
    static const std::vector<TranslateControlRow> rows = {
        {1041, 3, 1, 2},  {1042, 3, 2, 0},  {1019, 3, 1, 1},  {1045, 3, 1, 1},  {1023, 3, 2, 1},
        {1055, 2, 3, 1},  {1056, 1, 3, 1},  {1043, 2, 16, 2}, {1044, 2, 32, 0}, {1030, 2, 16, 1},
        {1046, 2, 16, 1}, {1031, 2, 32, 1}, {1050, 2, 48, 1}, {1048, 1, 4, 2},  {1049, 1, 8, 0},
        {1032, 1, 4, 1},  {1047, 1, 4, 1},  {1033, 1, 8, 1},  {1051, 1, 12, 1}, {1053, 4, 255, 1},
        {1054, 4, 255, 1}, {1029, 4, 255, 1}, {1028, 4, 255, 1},
    };
    return rows;
}

// One bit of each pair is set: 1 or 2 for the first distance, 4 or 8 for the angle, 16 or 32 for
// the second distance. All fixed gives 1 + 4 + 16 = 21, all marked 2 + 8 + 32 = 42. A row with
// states 3, 12 or 48 therefore matches whatever its pair holds, and 255 matches every state.
int translateControlState(bool firstMarked, bool angleMarked, bool secondMarked) {
    return (firstMarked ? 2 : 1) | (angleMarked ? 8 : 4) | (secondMarked ? 32 : 16);
}

// The type is tested first, then the state, then the flags. Take polar with only the first
// distance marked, state 2 + 4 + 16 = 22. The first fixed radio (states 1, flags 2) does not match
// but stays enabled, so the user can go back to it; the first edit (states 1, flags 1) is hidden.
// With all fixed, state 21, the first marked radio (states 2, flags 0) shows disabled until
// loadTranslate checks its mark.
ControlLook translateControlLook(const TranslateControlRow& row, int vectorType, int state) {
    if ((row.types & (1 << vectorType)) == 0) return {false, false};
    if ((row.states & state) != 0) return {true, true};
    if ((row.flags & 1) != 0) return {false, false};
    return {true, (row.flags & 2) != 0};
}

CTransformDlg::CTransformDlg(int kind, TransformOptions& options, int helpTopic, QWidget* parent)
    : CVQDDialog([](void* data) { return transformPreview(*static_cast<TransformOptions*>(data)); },
                 templateOf(kind), &options, true, parent),
      kind_(kind),
      options_(options),
      sketch_(currentSketch()) {
    setObjectName(kind == 0 ? QStringLiteral("CTranslateDlg")
                            : kind == 1 ? QStringLiteral("CRotateDlg") : QStringLiteral("CDilateDlg"));
    setHelpTopic(helpTopic);
    // The marks read as formatted text (a ratio as a fraction, a segment's
    // name with its bar), left-aligned like the labels beside them.
    const std::vector<int> descriptions =
        kind == 0 ? std::vector<int>{id::HeadDescription, id::TailDescription, id::FirstDescription,
                                     id::SecondDescription, id::PolarAngleDescription}
                  : std::vector<int>{id::CentreDescription, kind == 1 ? id::AngleDescription : id::RatioDescription};
    // Every id later given to showDescription has to be in this list, because that method casts
    // the control to CMfsButton. Without a focus policy the descriptions take no part in tabbing.
    for (int control : descriptions) {
        CMfsButton* button = CMfsButton::attachToControl(dialogControl(this, control));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAlignment(kMfsAlignLeft);
        button->setWrap(false);
    }
    // The bar is not in the template, so it gets its control id here; loadDilate finds it by that
    // id to hide it with the two edits. It sits at y 35, between the numerator, which ends at 33,
    // and the denominator, which starts at 39.
    if (kind == 2) {
        auto* bar = new FractionBarWidget(this);
        setControlId(bar, id::FractionBar);
        bar->setGeometry(dialogUnitsToPixels({92, 35, 50, 2}, font()));
    }
    const std::vector<int> radios = kind == 0   ? std::vector<int>{id::Polar, id::Rectangular, id::MarkedVector, id::FirstFixed,
                                                                 id::FirstMarked, id::SecondFixed, id::SecondMarked,
                                                                 id::PolarAngleFixed, id::PolarAngleMarked}
                                    : kind == 1 ? std::vector<int>{id::FixedAngle, id::MarkedAngle}
                                                : std::vector<int>{id::FixedRatio, id::MarkedRatio};
    // A click on a choice previews it, then shows what it brings.
    for (int id : radios) {
        // The order matters: the save carries the click into the records before refreshControls
        // reads them. The other way round, the reload would set the radio back to the old choice.
        // The reload does not start this again, as setChecked emits toggled but not clicked.
        connect(buttonOf(this, id), &QAbstractButton::clicked, this, [this] {
            exchangeAndApply(true);
            refreshControls();
        });
    }
    setNoValidateControls(kind == 0   ? std::vector<int>{id::Polar, id::Rectangular, id::MarkedVector, id::FirstMarked, id::SecondMarked}
                          : kind == 1 ? std::vector<int>{id::MarkedAngle}
                                      : std::vector<int>{id::MarkedRatio});
    connect(buttonOf(this, dialog_id::Ok), &QAbstractButton::clicked, this, [this] { accept(); });
    connect(buttonOf(this, dialog_id::Cancel), &QAbstractButton::clicked, this, [this] { reject(); });
    connect(buttonOf(this, dialog_id::Help), &QAbstractButton::clicked, this, [this] { showHelp(); });
    setObjectPicking({.track = [this](QPointF point) { return trackPick(point); },
                      .commit = [this](QPointF point) { return commitPick(point); }});
    beginPicking();
}

// The pick was given this dialog as its data and would otherwise go on calling into a destroyed
// object. It is ended with the same sketch current as when it began.
CTransformDlg::~CTransformDlg() {
    CurrentSketchScope scope(sketch_);
    endObjectPick();
}

// The sketch's objects that the dialog can mark are picked, with the
// object under the pointer highlighted and its hint in the status.
void CTransformDlg::beginPicking() {
    beginObjectPick(
        {.accept = [](GObj* obj, int, void* data) {
             // The pick needs only yes or no, so every nonzero result becomes 1. trackPick calls
             // the same function again for the full number, which selects the hint.
             return transformPickAccept(static_cast<CTransformDlg*>(data)->options_, obj) != 0 ? 1 : 0;
         },
         .commit =
             [](GObj* target, GObj*, int, void* data, void* out) {
                 // The callback runs later and outside this call, so it captures the sketch and
                 // the target by value, not the dialog, and makes that sketch current for itself.
                 Sketch* sketch = static_cast<CTransformDlg*>(data)->sketch_;
                 *static_cast<ApplyCallback*>(out) = [target, sketch](void* options) {
                     CurrentSketchScope scope(sketch);
                     return markTransformObject(*static_cast<TransformOptions*>(options), target);
                 };
             }},
        this);
}

// A value typed as soon as the dialog opens replaces the one shown: the
// field that takes it has the keys, its text selected.
void CTransformDlg::showEvent(QShowEvent* event) {
    CVQDDialog::showEvent(event);
    const std::vector<int> fields = kind_ == 0   ? std::vector<int>{id::FirstEdit, id::SecondEdit, id::PolarAngleEdit}
                                    : kind_ == 1 ? std::vector<int>{id::AngleEdit}
                                                 : std::vector<int>{id::Numerator};
    // The first field that is both shown and enabled wins. In polar with a marked first distance,
    // both distance edits are hidden and the angle edit gets the keys; with a marked vector no
    // field does.
    for (int field : fields) {
        SmartEdit* edit = editOf(this, field);
        if (edit == nullptr || !edit->isVisibleTo(this) || !edit->isEnabled()) continue;
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        break;
    }
}

bool CTransformDlg::rememberedPosition(bool store, QPoint* point) {
    return exchangeRememberedPosition(dialogsState().transformPosition, store, point);
}

bool CTransformDlg::doDataExchange(DataExchange& exchange) {
    CurrentSketchScope scope(sketch_);
    // Loading cannot fail. Only the saving direction can return false.
    if (!exchange.save) {
        refreshControls();
        return true;
    }
    return kind_ == 0 ? saveTranslate(exchange) : saveRotateOrDilate(exchange);
}

// Opens its own scope because the radio clicks call it directly, without passing through
// doDataExchange.
void CTransformDlg::refreshControls() {
    CurrentSketchScope scope(sketch_);
    if (kind_ == 0) {
        loadTranslate();
    } else if (kind_ == 1) {
        loadRotate();
    } else {
        loadDilate();
    }
}

void CTransformDlg::showDescription(int id, int type) {
    if (auto* control = static_cast<CMfsButton*>(dialogControl(this, id))) control->setText(describeTransformMark(type));
}

void CTransformDlg::loadRotate() {
    const bool marked = options_[rec::RotationMarked].integer == 1;
    buttonOf(this, marked ? id::MarkedAngle : id::FixedAngle)->setChecked(true);
    showControl(this, id::AngleEdit, !marked);
    showControl(this, id::AngleUnit, !marked);
    showControl(this, id::AngleDescription, marked);
    static_cast<QLabel*>(dialogControl(this, id::AngleUnit))
        ->setText(groupText(kUnitGroup, kRotateUnitText + sketch_->prefs.angleUnit));
    editOf(this, id::AngleEdit)->setValue(options_[rec::RotationAngle].real);
    showDescription(id::CentreDescription, mark_description::Centre);
    showDescription(id::AngleDescription, mark_description::Angle);
    enableControl(this, id::FixedAngle, true);
    // The marked choice can be clicked only while an angle is marked. The fixed one stays open, so
    // there is a way back from a mark that has gone.
    enableControl(this, id::MarkedAngle, angleMarked());
}

void CTransformDlg::loadDilate() {
    const bool marked = options_[rec::RatioMarked].integer == 1;
    buttonOf(this, marked ? id::MarkedRatio : id::FixedRatio)->setChecked(true);
    // The fraction of two edits and the marked ratio's description occupy the same place, so they
    // are switched together.
    for (int id : {id::Numerator, id::Denominator, id::FractionBar}) showControl(this, id, !marked);
    showControl(this, id::RatioDescription, marked);
    editOf(this, id::Numerator)->setValue(options_[rec::Numerator].real);
    editOf(this, id::Denominator)->setValue(options_[rec::Denominator].real);
    showDescription(id::CentreDescription, mark_description::Centre);
    showDescription(id::RatioDescription, mark_description::Ratio);
    enableControl(this, id::MarkedRatio, ratioMarked());
}

void CTransformDlg::loadTranslate() {
    const int type = options_[rec::TranslateBy].integer;
    const bool first = options_[rec::FirstDistanceMarked].integer == 1;
    const bool second = options_[rec::SecondDistanceMarked].integer == 1;
    const bool angle = options_[rec::PolarAngleMarked].integer == 1;
    buttonOf(this, type == kTranslateMarkedVector ? id::MarkedVector : type == kTranslateRectangular ? id::Rectangular : id::Polar)
        ->setChecked(true);
    buttonOf(this, first ? id::FirstMarked : id::FirstFixed)->setChecked(true);
    buttonOf(this, second ? id::SecondMarked : id::SecondFixed)->setChecked(true);
    buttonOf(this, angle ? id::PolarAngleMarked : id::PolarAngleFixed)->setChecked(true);
    const QString length = groupText(kUnitGroup, kLengthUnitText + sketch_->prefs.lengthUnit);
    static_cast<QLabel*>(dialogControl(this, id::FirstUnit))->setText(length);
    static_cast<QLabel*>(dialogControl(this, id::SecondUnit))->setText(length);
    static_cast<QLabel*>(dialogControl(this, id::PolarAngleUnit))
        ->setText(groupText(kUnitGroup, kAngleUnitText + sketch_->prefs.angleUnit));
    const int state = translateControlState(first, angle, second);
    // This pass sets both visibility and enabling for each row. It has to come before the
    // enableControl calls at the end, which replace the table's answer for the marked radios.
    for (const TranslateControlRow& row : translateControlTable()) {
        const ControlLook look = translateControlLook(row, type, state);
        showControl(this, row.control, look.shown);
        enableControl(this, row.control, look.enabled);
    }
    editOf(this, id::FirstEdit)->setValue(options_[rec::FirstDistance].real);
    editOf(this, id::SecondEdit)->setValue(options_[rec::SecondDistance].real);
    editOf(this, id::PolarAngleEdit)->setValue(options_[rec::PolarAngle].real);
    showDescription(id::HeadDescription, mark_description::VectorHead);
    showDescription(id::TailDescription, mark_description::VectorTail);
    showDescription(id::FirstDescription, mark_description::FirstDistance);
    showDescription(id::SecondDescription, mark_description::SecondDistance);
    showDescription(id::PolarAngleDescription, mark_description::Angle);
    // The marked vector depends on the record's own limit: it is open only when the maximum
    // reaches above 1, the value of the rectangular type. The marked radios below depend on
    // whether their mark exists.
    enableControl(this, id::MarkedVector, options_[rec::TranslateBy].maximum > 1);
    enableControl(this, id::FirstMarked, markSlotObject(kMarkFirstDistance) != nullptr);
    enableControl(this, id::SecondMarked, markSlotObject(kMarkSecondDistance) != nullptr);
    enableControl(this, id::PolarAngleMarked, angleMarked());
}

bool CTransformDlg::saveRotateOrDilate(DataExchange& exchange) {
    // Tested before any record is written, so a refused save leaves the options, Preview included,
    // as they were.
    if (markSlotObject(kMarkCentre) == nullptr) {
        showPlainMessage(text::kMarkCentreFirst);
        exchange.fail(nullptr);
        return false;
    }
    const bool rotate = kind_ == 1;
    const bool marked = buttonOf(this, rotate ? id::MarkedAngle : id::MarkedRatio)->isChecked();
    options_[rotate ? rec::RotationMarked : rec::RatioMarked].integer = marked ? 1 : 0;
    bool read = true;
    if (!marked) {
        if (rotate) {
            read = readEdit(this, id::AngleEdit, options_[rec::RotationAngle], exchange);
        } else {
            // The denominator is read only if the numerator was. A numerator that did read stays
            // stored even when the denominator fails.
            read = readEdit(this, id::Numerator, options_[rec::Numerator], exchange) &&
                   readEdit(this, id::Denominator, options_[rec::Denominator], exchange);
        }
    }
    // A marked choice reads no edit and counts as read. An edit that does not read clears Preview,
    // but the return value follows exchange.failed alone.
    options_[rec::Preview].integer = read ? 1 : 0;
    return !exchange.failed;
}

bool CTransformDlg::saveTranslate(DataExchange& exchange) {
    options_[rec::TranslateBy].integer = buttonOf(this, id::MarkedVector)->isChecked()  ? kTranslateMarkedVector
                                    : buttonOf(this, id::Rectangular)->isChecked() ? kTranslateRectangular
                                                                               : kTranslatePolar;
    struct Group {
        int markedButton;
        int markedRecord;
        int editId;
        int valueRecord;
    };
    const Group groups[] = {
        {id::FirstMarked, rec::FirstDistanceMarked, id::FirstEdit, rec::FirstDistance},
        {id::SecondMarked, rec::SecondDistanceMarked, id::SecondEdit, rec::SecondDistance},
        {id::PolarAngleMarked, rec::PolarAngleMarked, id::PolarAngleEdit, rec::PolarAngle},
    };
    bool read = true;
    // All three marked flags are stored even after a failed read; only the reading of further
    // edits stops.
    for (const Group& g : groups) {
        const bool marked = buttonOf(this, g.markedButton)->isChecked();
        options_[static_cast<std::size_t>(g.markedRecord)].integer = marked ? 1 : 0;
        // Hidden edits are skipped, so a value the current type does not use keeps its record.
        // Visibility is what the last loadTranslate set, not what the radio just clicked will
        // bring: on a click from polar to rectangular the angle edit still counts as shown and the
        // second distance does not.
        if (read && !marked && dialogControl(this, g.editId)->isVisibleTo(this)) {
            read = readEdit(this, g.editId, options_[static_cast<std::size_t>(g.valueRecord)], exchange);
        }
    }
    options_[rec::Preview].integer = read ? 1 : 0;
    return !exchange.failed;
}

// False means that the pick found nothing to track at this point, and the status hint is then left
// alone.
bool CTransformDlg::trackPick(QPointF point) {
    CurrentSketchScope scope(sketch_);
    if (trackObjectPick(sketchPoint(point)) == 0) return false;
    showStatusHint(transformPickAccept(options_, objectPick().target));
    return true;
}

// commitObjectPick hands the address of operation to the commit lambda set in beginPicking, which
// fills it. If that lambda does not run, the callback is returned as it was constructed.
ApplyCallback CTransformDlg::commitPick(QPointF point) {
    CurrentSketchScope scope(sketch_);
    ApplyCallback operation;
    commitObjectPick(&operation, sketchPoint(point));
    return operation;
}

int QtTransformDialogs::runTransform(int kind, TransformOptions& options, int helpTopic) {
    // Declared before the dialog and so destroyed after it: the pause still holds while the
    // dialog's destructor ends the pick. The dialog keeps a reference to options, which the caller
    // owns and which outlives this modal run.
    const ActiveDialogPause pause;
    CTransformDlg dialog(kind, options, helpTopic);
    return dialog.doModal();
}

}  // namespace trellion
