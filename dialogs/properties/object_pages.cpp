/*
 * Supplies the Object, Label, Table, Axis, Function, Marker and Opacity pages of the Properties
 * sheet. Each page hands a template and its records to VQDPropPage, which carries out the
 * exchange; the pages add what differs, such as the relatives menus, live saving and the slider
 * that follows a number. User changes start a saving exchange through doDataExchange, while a
 * loading exchange sets the controls from the records. Controls that signal on programmatic
 * changes too are muted in places by loading_ or a QSignalBlocker, so that loading does not write
 * back.
 */
#include "dialogs/properties/object_pages.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QComboBox>
#include <QSlider>
#include <cmath>

#include "core/text/string_groups.h"
#include "dialogs/button_pages/button_page_texts.h"
#include "dialogs/button_pages/property_rows.h"
#include "dialogs/framework/dialog_text_services.h"
#include "dialogs/properties/property_records.h"
#include "dialogs/properties/property_row_logic.h"
#include "dialogs/controls/smart_edit.h"
#include "draw/render/view_redraw.h"
#include "interact/picking/object_pick.h"
#include "compute/iteration/iteration_kinds.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_text_run.h"
#include "model/kinds/path_markers/path_marker_geometry.h"
#include "model/objects/gobj.h"
#include "model/objects/opacity.h"

namespace trellion {

namespace {

using K = ControlKind;

constexpr QSize kPageSize{230, 170};
constexpr int kMenuTextLimit = 40;
// The Parents and Children buttons arrive as commands; their menus' items
// carry the listed object's index above the first item id.
constexpr int kParentsCommand = 3015;
constexpr int kChildrenCommand = 3016;
// Relatives are numbered from here: the third object in the list gets 4098, and 4098 - 4096 gives
// back index 2.
constexpr int kFirstRelativeItem = 4096;
// The number field and slider of the Opacity page.
constexpr int kOpacityEdit = 1440;
constexpr int kOpacitySlider = 1286;
// One slider step is one percent.
constexpr int kSliderRange = 100;
constexpr int kSmoothingSlider = 1561;

// Group 31 items of these pages.
namespace text {
constexpr int ObjectCaption = 60;
constexpr int Hidden = 61;
constexpr int Selectable = 62;
constexpr int Description = 63;
constexpr int NoParents = 64;
constexpr int Parents = 65;
constexpr int NoChildren = 66;
constexpr int Children = 67;
constexpr int LabelCaption = 68;
constexpr int LabelField = 69;
constexpr int ShowLabel = 70;
constexpr int OpacityCaption = 71;
constexpr int Frame = 72;
constexpr int OpacityField = 73;
constexpr int TableCaption = 74;
constexpr int TrackLastRow = 75;
constexpr int AxisCaption = 76;
constexpr int DecimalNumbers = 77;
constexpr int MultiplesOfPi = 78;
constexpr int FunctionCaption = 79;
constexpr int Smoothing = 56;
constexpr int YNotation = 57;
}  // namespace text

// An `item` below 0 gives a control without text, for fields and for boxes whose words are filled
// in later.
TemplateControl control(int id, ControlKind kind, int item, QRect bounds) {
    return {.id = id, .kind = kind, .text = item >= 0 ? buttonPageText(item) : QString(), .bounds = bounds};
}

// Like the other templates here, a static built on first use; its texts are looked up once and
// shared by later pages.
const DialogTemplate& objectTemplate() {
    static const DialogTemplate t{.caption = buttonPageText(text::ObjectCaption),
                                  .size = kPageSize,
                                  .controls = {
                                      control(1066, K::CheckBox, text::Hidden, {8, 8, 100, 12}),
                                      control(1159, K::CheckBox, text::Selectable, {8, 24, 120, 12}),
                                      control(1015, K::PushButton, text::Parents, {120, 6, 50, 14}),
                                      control(1016, K::PushButton, text::Children, {174, 6, 50, 14}),
                                      control(1070, K::GroupBox, text::Description, {6, 42, 218, 120}),
                                      control(1071, K::Label, -1, {12, 54, 206, 102}),
                                  }};
    return t;
}

const DialogTemplate& labelTemplate() {
    static const DialogTemplate t{.caption = buttonPageText(text::LabelCaption),
                                  .size = kPageSize,
                                  .controls = {
                                      control(1063, K::Label, text::LabelField, {8, 10, 30, 12}),
                                      control(1064, K::Edit, -1, {40, 8, 182, 14}),
                                      control(1065, K::CheckBox, text::ShowLabel, {40, 28, 120, 12}),
                                      control(1100, K::CheckBox, -1, {40, 44, 180, 12}),
                                  }};
    return t;
}

const DialogTemplate& opacityTemplate() {
    static const DialogTemplate t{.caption = buttonPageText(text::OpacityCaption),
                                  .size = kPageSize,
                                  .controls = {
                                      control(1441, K::Label, text::OpacityField, {8, 10, 40, 12}),
                                      control(kOpacityEdit, K::NumberEdit, -1, {50, 8, 40, 14}),
                                      control(kOpacitySlider, K::Slider, -1, {96, 6, 126, 18}),
                                      control(1159, K::CheckBox, text::Frame, {8, 32, 180, 12}),
                                  }};
    return t;
}

const DialogTemplate& tableTemplate() {
    static const DialogTemplate t{.caption = buttonPageText(text::TableCaption),
                                  .size = kPageSize,
                                  .controls = {control(1159, K::CheckBox, text::TrackLastRow, {8, 8, 200, 12})}};
    return t;
}

const DialogTemplate& axisTemplate() {
    static const DialogTemplate t{.caption = buttonPageText(text::AxisCaption),
                                  .size = kPageSize,
                                  .controls = {
                                      control(1724, K::GroupBox, -1, {6, 4, 218, 46}),
                                      control(1380, K::RadioButton, text::DecimalNumbers, {14, 14, 200, 12}),
                                      control(1381, K::RadioButton, text::MultiplesOfPi, {14, 30, 200, 12}),
                                  }};
    return t;
}

const DialogTemplate& functionTemplate() {
    static const DialogTemplate t{.caption = buttonPageText(text::FunctionCaption),
                                  .size = kPageSize,
                                  .controls = {
                                      control(1719, K::GroupBox, text::Smoothing, {6, 4, 218, 40}),
                                      control(kSmoothingSlider, K::Slider, -1, {14, 16, 200, 20}),
                                      control(1261, K::CheckBox, text::YNotation, {8, 52, 200, 12}),
                                  }};
    return t;
}

// Marker pages: an angle marker's angle, arcs and direction, or a path
// marker's ticks, tick style and arrow direction.
constexpr int kStrokes = 1384;
// The tick style buttons have consecutive ids from this one, in the order of the style values, so
// style i is found at kFirstTickStyle + i.
constexpr int kFirstTickStyle = 1386;
// The backward arrow's button has the next id, which CPropMarkerPage counts on.
constexpr int kForwardArrow = 1340;

// Takes its words from the code as UTF-8 instead of looking them up by item number.
TemplateControl literalControl(int id, ControlKind kind, const char* text, QRect bounds) {
    return {.id = id, .kind = kind, .text = QString::fromUtf8(text), .bounds = bounds};
}

const DialogTemplate& angleMarkerTemplate() {
    static const DialogTemplate t{.caption = QStringLiteral("Marker"),
                                  .size = kPageSize,
                                  .controls = {
                                      literalControl(1728, K::GroupBox, "Angle", {6, 4, 218, 74}),
                                      literalControl(1380, K::RadioButton, "Simple", {14, 16, 120, 12}),
                                      literalControl(1381, K::RadioButton, "Reflex", {14, 30, 120, 12}),
                                      literalControl(1382, K::RadioButton, "Counterclockwise", {14, 44, 120, 12}),
                                      literalControl(1383, K::RadioButton, "Clockwise", {14, 58, 120, 12}),
                                      literalControl(1390, K::Label, "Strokes:", {8, 88, 40, 12}),
                                      literalControl(kStrokes, K::ComboBox, "", {50, 86, 40, 60}),
                                      literalControl(1385, K::CheckBox, "Show Angle Direction", {8, 106, 160, 12}),
                                  }};
    return t;
}

const DialogTemplate& pathMarkerTemplate() {
    static const DialogTemplate t{.caption = QStringLiteral("Marker"),
                                  .size = kPageSize,
                                  .controls = {
                                      literalControl(1390, K::Label, "Ticks:", {8, 10, 40, 12}),
                                      literalControl(kStrokes, K::ComboBox, "", {50, 8, 40, 60}),
                                      literalControl(1729, K::GroupBox, "Style", {6, 28, 218, 74}),
                                      literalControl(1386, K::RadioButton, "Crossbar", {14, 40, 120, 12}),
                                      literalControl(1387, K::RadioButton, "Open Arrow", {14, 54, 120, 12}),
                                      literalControl(1388, K::RadioButton, "Hollow Arrow", {14, 68, 120, 12}),
                                      literalControl(1389, K::RadioButton, "Solid Arrow", {14, 82, 120, 12}),
                                      // The direction is a choice of its own: in the styles' set,
                                      // choosing it would clear the style.
                                      {.id = kForwardArrow, .kind = K::RadioButton, .text = QStringLiteral("Forward Arrow"),
                                       .bounds = {14, 110, 120, 12}, .groupStart = true},
                                      literalControl(1341, K::RadioButton, "Backward Arrow", {14, 124, 120, 12}),
                                  }};
    return t;
}

QString relativeMenuText(const GObj* obj) {
    // Room for 40 UTF-16 units and the terminator. QString::fromUtf16 is given no length and reads
    // up to that terminator.
    char16_t buffer[kMenuTextLimit + 1] = {};
    composeKindAndLabel(obj, 0, 0, buffer, kMenuTextLimit + 1, true);
    return literalMenuText(QString::fromUtf16(buffer));
}

}  // namespace

PropObjectPage::PropObjectPage(ControlRecord* records, GObj* obj, SwitchToObject switchTo)
    : VQDPropPage(objectTemplate(), 1159, records, obj, controlIdForRecord, property_row::Object,
                  propertyRowRecordCount(property_row::Object)),
      records_(records),
      switchTo_(std::move(switchTo)),
      obj_(obj) {
    setHelpTopic(propertyRowHelpTopic(property_row::Object));
    for (const bool parents : {true, false}) {
        auto* button = qobject_cast<QPushButton*>(dialogControl(this, parents ? 1015 : 1016));
        // A button the template does not provide is passed over, and the page works without it.
        if (button == nullptr) continue;
        QObject::connect(button, &QPushButton::clicked, this,
                         [this, parents] { relativesCommand(parents ? kParentsCommand : kChildrenCommand); });
    }
    if (QWidget* control = dialogControl(this, 1071)) {
        // The window gets the address of obj_, not its value, so assigning obj_ in exchangeRecords
        // is enough to point the description at another object.
        description_ = new CMFSGObjWnd(control, &obj_, kObjectWindowDescription, 0);
        description_->setWrap(true);
        description_->setAlignment(kMfsAlignLeft);
        description_->setLinkActor(this);
    }
}

void PropObjectPage::referenceClicked(LiveRegion* reference) {
    // An empty switchTo_ is allowed and means that clicking a reference does nothing; calling it
    // would throw.
    if (reference == nullptr || reference->object == nullptr || !switchTo_) return;
    // The region holds a const pointer, while the switch callback takes a mutable object.
    switchTo_(const_cast<GObj*>(reference->object));
}

bool PropObjectPage::exchangeRecords(DataExchange& exchange) {
    // Only a load touches the buttons and the description; a save goes straight to the base class.
    if (!exchange.save) {
        const bool parents = (records_[object_record::Parents].flags & kRecordEnabled) != 0;
        const bool children = (records_[object_record::Children].flags & kRecordEnabled) != 0;
        if (auto* b = qobject_cast<QAbstractButton*>(dialogControl(this, 1015))) {
            // Without relatives the button is disabled and its text says so, instead of opening an
            // empty menu.
            b->setText(buttonPageText(parents ? text::Parents : text::NoParents));
            b->setEnabled(parents);
        }
        if (auto* b = qobject_cast<QAbstractButton*>(dialogControl(this, 1016))) {
            b->setText(buttonPageText(children ? text::Children : text::NoChildren));
            b->setEnabled(children);
        }
        // The page stays when the sheet switches to another object: it
        // describes the object the records were loaded for.
        if (GObj* loaded = propertiesObject(); loaded != nullptr) obj_ = loaded;
        // A tool given's description names no objects of a sketch.
        if (description_ != nullptr && obj_ != nullptr) {
            // For a tool's given the words come from the Description record. Other objects have
            // theirs composed from obj_, which is why obj_ is updated just above.
            if (isToolSketchGiven(obj_)) {
                const std::u16string& text = records_[object_record::Description].text();
                description_->setText(newMfsText(nullptr, text.data(), static_cast<std::int32_t>(text.size())));
            } else {
                description_->refresh();
            }
        }
    }
    return VQDPropPage::exchangeRecords(exchange);
}

void PropObjectPage::relativesCommand(int command) {
    // Commands other than the two buttons' are ignored. A dismissed menu gives a null target, and
    // the sheet then stays on its object.
    if (command != kParentsCommand && command != kChildrenCommand) return;
    if (GObj* target = runRelativesMenu(command == kParentsCommand); target != nullptr && switchTo_) switchTo_(target);
}

// Runs the menu to its end and returns the chosen object, or null when the list is empty, the
// button is missing or nothing was chosen.
GObj* PropObjectPage::runRelativesMenu(bool parents) {
    const std::vector<GObj*>& list = parents ? propertiesState().parents : propertiesState().children;
    auto* button = dialogControl(this, parents ? 1015 : 1016);
    if (button == nullptr || list.empty()) return nullptr;
    QMenu menu(this);
    // The first entry repeats the button's text as a disabled heading and carries no data, so it
    // cannot be mistaken for an object.
    QAction* title = menu.addAction(literalMenuText(qobject_cast<QAbstractButton*>(button)->text()));
    title->setEnabled(false);
    menu.addSeparator();
    for (std::size_t i = 0; i < list.size(); ++i) {
        QAction* item = menu.addAction(relativeMenuText(list[i]));
        item->setData(kFirstRelativeItem + static_cast<int>(i));
    }
    // An item's object, by its id.
    const auto listed = [&list](QAction* action) -> GObj* {
        // A null action or one without data gives -1 and so null. The upper bound is checked as
        // well before the list is indexed.
        const int index = action != nullptr && action->data().isValid() ? action->data().toInt() - kFirstRelativeItem : -1;
        return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                             : nullptr;
    };
    // Inside a tool sketch no object is highlighted while the pointer moves over the menu.
    const bool highlight = !inToolSketch();
    QObject::connect(&menu, &QMenu::hovered, &menu, [listed, highlight](QAction* action) {
        if (!highlight) return;
        // Hovering an entry without an object clears the highlight, because `listed` returns null
        // for it.
        setHighlightedObject(listed(action));
        requestViewRedraw(false);
    });
    // exec blocks until the menu closes and returns null if it was dismissed, which is why
    // capturing the local list by reference is sound here.
    QAction* chosen = menu.exec(button->mapToGlobal(QPoint(0, 0)));
    if (highlight) {
        // The highlight belongs to the open menu, so it is taken away whether or not something was
        // chosen.
        setHighlightedObject(nullptr);
        requestViewRedraw(false);
    }
    return listed(chosen);
}

PropLabelPage::PropLabelPage(ControlRecord* records, GObj* obj)
    : VQDPropPage(labelTemplate(), 1100, records, obj, controlIdForRecord, property_row::Label,
                  propertyRowRecordCount(property_row::Label)),
      records_(records) {
    setHelpTopic(propertyRowHelpTopic(property_row::Label));
    if (auto* edit = qobject_cast<QLineEdit*>(dialogControl(this, 1064))) {
        // One unit of the label's capacity is kept back for the terminator.
        edit->setMaxLength(kLabelCapacity - 1);
        // Every change is saved at once, so that it is applied live and a
        // switch to another object stores it.
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] {
            // textChanged fires for programmatic changes too. Without this test, filling the field
            // during a load would start a save before the other records had reached their
            // controls.
            if (loading_) return;
            DataExchange save{.save = true};
            doDataExchange(save);
        });
        // A typed escape ("{alpha}") becomes its character as it completes.
        QObject::connect(edit, &QLineEdit::textEdited, this, [edit] { expandLabelEscapesInEdit(edit); });
    }
}

bool PropLabelPage::exchangeRecords(DataExchange& exchange) {
    // The former value is restored rather than simply cleared, so an exchange that runs inside
    // another one leaves the outer one's state intact.
    const bool wasLoading = loading_;
    loading_ = !exchange.save;
    const bool ok = VQDPropPage::exchangeRecords(exchange);
    // Characters the field's font cannot show open as their escapes.
    if (!exchange.save) substituteMissingGlyphsInWindow(dialogControl(this, 1064));
    // Restored only after the glyph substitution, whose change to the field's text would otherwise
    // be saved as if the user had typed it.
    loading_ = wasLoading;
    if (!exchange.save) {
        if (auto* box = qobject_cast<QAbstractButton*>(dialogControl(this, 1100))) {
            // The record's integer selects the words from the text group, so the box's caption can
            // differ from object to object.
            const std::u16string_view words =
                groupStringView(kPropertyPageTextGroup, records_[label_record::UseLabelText].integer());
            // The length is passed along because a string view need not end in a terminator.
            box->setText(QString::fromUtf16(words.data(), static_cast<qsizetype>(words.size())));
        }
    }
    return ok;
}

PropTablePage::PropTablePage(ControlRecord* records, GObj* obj)
    : VQDPropPage(tableTemplate(), 1159, records, obj, controlIdForRecord, property_row::Table,
                  propertyRowRecordCount(property_row::Table)) {
    // This page needs no signal handling of its own; its one box goes through the base class's
    // exchange.
    setHelpTopic(propertyRowHelpTopic(property_row::Table));
}

CPropAxisPage::CPropAxisPage(ControlRecord* records, GObj* obj)
    : VQDPropPage(axisTemplate(), 1724, records, obj, controlIdForRecord, property_row::Axis,
                  propertyRowRecordCount(property_row::Axis)) {
    // The two number styles are likewise left to the base class's exchange.
    setHelpTopic(propertyRowHelpTopic(property_row::Axis));
}

PropFunctionPage::PropFunctionPage(ControlRecord* records, GObj* obj)
    : VQDPropPage(functionTemplate(), 1719, records, obj, controlIdForRecord, property_row::Function,
                  propertyRowRecordCount(property_row::Function)) {
    setHelpTopic(propertyRowHelpTopic(property_row::Function));
    if (auto* slider = qobject_cast<QSlider*>(dialogControl(this, kSmoothingSlider))) {
        // One tick mark for each step of the smoothing value.
        slider->setTickInterval(1);
        slider->setTickPosition(QSlider::TicksBelow);
        // Every step is applied at once.
        QObject::connect(slider, &QSlider::valueChanged, this, [this] {
            DataExchange save{.save = true};
            doDataExchange(save);
        });
    }
}

// The object's kind picks both the template and the first control, so `obj` must not be null and
// the two choices must agree. Either way the records follow the same layout, with the stroke count
// at 1.
CPropMarkerPage::CPropMarkerPage(ControlRecord* records, GObj* obj)
    : VQDPropPage(obj->kind == kind::AngleMarker ? angleMarkerTemplate() : pathMarkerTemplate(),
                  obj->kind == kind::AngleMarker ? 1728 : 1729, records, obj, controlIdForRecord, property_row::Marker,
                  propertyRowRecordCount(property_row::Marker)),
      records_(records) {
    setHelpTopic(propertyRowHelpTopic(property_row::Marker));
    // The strokes run from minimum + 1 to maximum + 1.
    if (auto* strokes = qobject_cast<QComboBox*>(dialogControl(this, kStrokes))) {
        // With limits of 0 and 3 the list reads "1" to "4": the shown count is one more than the
        // record's value.
        for (int n = records[1].minimum; n <= records[1].maximum; ++n) strokes->addItem(QString::number(n + 1));
    }
    // A tick style is applied at once; only arrows have a direction.
    for (int i = 0; i <= kMaxPathMarkerStyle; ++i) {
        auto* style = qobject_cast<QAbstractButton*>(dialogControl(this, kFirstTickStyle + i));
        // The angle marker's template has no style buttons, so there the loop connects nothing.
        if (style == nullptr) continue;
        QObject::connect(style, &QAbstractButton::clicked, this, [this] {
            DataExchange save{.save = true};
            // The save comes first because it brings the clicked style into record 3, which is
            // read next.
            doDataExchange(save);
            const bool arrow = records_[3].integer() != kTickMarks;
            // The flags are changed along with the buttons, so the record and the controls agree
            // on whether a direction can be chosen. For plain ticks the direction stays visible
            // but disabled.
            records_[4].flags = arrow ? (kRecordEnabled | kRecordShown) : kRecordShown;
            for (const int id : {kForwardArrow, kForwardArrow + 1})
                if (QWidget* direction = dialogControl(this, id)) direction->setEnabled(arrow);
        });
    }
}

// Scales a value to a slider step and rounds halves up: 62.5 of 100 on a range of 100 gives 63,
// and 33.3 gives 33. A maximum of 0 or less gives 0 instead of a division by zero.
int opacitySliderPosition(double value, double maximum, int range) {
    if (maximum <= 0) return 0;
    return static_cast<int>(std::floor(value / maximum * range + 0.5));
}

PropLayerPage::PropLayerPage(ControlRecord* records, GObj* obj)
    : VQDPropPage(opacityTemplate(), 1718, records, obj, controlIdForRecord, property_row::Opacity,
                  propertyRowRecordCount(property_row::Opacity)),
      records_(records),
      obj_(obj) {
    setHelpTopic(propertyRowHelpTopic(property_row::Opacity));
    // Either pointer may be null if the control is missing or of another type; the handlers test
    // for that before using them.
    edit_ = dynamic_cast<SmartEdit*>(dialogControl(this, kOpacityEdit));
    slider_ = qobject_cast<QSlider*>(dialogControl(this, kOpacitySlider));
    if (slider_ != nullptr) {
        slider_->setRange(0, kSliderRange);
        // Ticks stand at 0, 50 and 100.
        slider_->setTickInterval(kSliderRange / 2);
        slider_->setTickPosition(QSlider::TicksBelow);
        QObject::connect(slider_, &QSlider::valueChanged, this, [this](int position) { sliderMoved(position); });
    }
    if (edit_ != nullptr) {
        // editingFinished comes with Enter or when the field loses focus, so a half-typed number
        // is not clamped while the user is still typing.
        QObject::connect(edit_, &QLineEdit::editingFinished, this, [this] { syncSlider(); });
    }
    if (auto* frame = qobject_cast<QAbstractButton*>(dialogControl(this, 1159))) {
        QObject::connect(frame, &QAbstractButton::clicked, this, [this] {
            DataExchange save{.save = true};
            doDataExchange(save);
            // A click on the box also brings the slider into line with the number in the field,
            // clamping it if needed.
            syncSlider();
        });
    }
}

double PropLayerPage::minimumPercent() const {
    // The model keeps opacity as a fraction and the page shows percent: a minimum of 0.25 becomes
    // 25.
    return static_cast<double>(minimumOpacity(obj_)) * 100.0;
}

bool PropLayerPage::exchangeRecords(DataExchange& exchange) {
    const bool ok = VQDPropPage::exchangeRecords(exchange);
    if (!exchange.save && slider_ != nullptr) {
        // Signals are blocked because sliderMoved would write the whole step back: a stored 33.3
        // would turn into 33 merely by being loaded.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(opacitySliderPosition(records_[0].real(), 100.0, kSliderRange));
    }
    return ok;
}

// Takes the number in the field as the truth: clamps it, moves the slider to it and saves.
void PropLayerPage::syncSlider() {
    if (edit_ == nullptr || slider_ == nullptr) return;
    double value = 0;
    // Text that does not read as a number is left in the field, with neither the slider moved nor
    // anything saved.
    if (!edit_->getValue(&value, nullptr)) return;
    const double low = minimumPercent();
    if (value < low || value > 100.0) {
        // With a minimum of 20, a typed 5 becomes 20 and 130 becomes 100; the field is rewritten
        // so that it shows what is saved.
        value = std::clamp(value, low, 100.0);
        edit_->setValue(value);
    }
    {
        // Keeps a fractional number as typed, since the slider's signal would replace it with a
        // whole step. The inner block ends the muting before the save.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(opacitySliderPosition(value, 100.0, slider_->maximum()));
    }
    DataExchange save{.save = true};
    doDataExchange(save);
}

// Takes the slider as the truth, the other way round from syncSlider: holds it at the minimum,
// writes the number and saves.
void PropLayerPage::sliderMoved(int position) {
    if (edit_ == nullptr || slider_ == nullptr) return;
    const int range = slider_->maximum();
    // Adding 0.5 before the cast rounds to the nearest step: a minimum of 12.5 percent gives step
    // 13 on a range of 100.
    const int lowest = static_cast<int>(minimumPercent() / 100.0 * range + 0.5);
    if (position < lowest) {
        position = lowest;
        // Without the blocker, moving the slider back would call sliderMoved again from inside
        // itself.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(position);
    }
    // Multiplying by 100.0 first makes the division a floating-point one, so no fraction is lost
    // whatever the range.
    edit_->setValue(100.0 * position / range);
    DataExchange save{.save = true};
    doDataExchange(save);
}

}  // namespace trellion
