/*
 * Builds the Plot and Value pages and fits their fixed templates to the object at hand. Each
 * constructor lets the base page create the controls, then replaces, fills, hides or removes some
 * of them according to the flags in the records. Each exchangeRecords wraps the base exchange: the
 * Plot page corrects the controls afterwards, while the Value page also translates the name mode
 * before and after it. The records are shared with the caller, so a translated value must be put
 * back before returning.
 */
#include "dialogs/properties/plot_value_pages.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "compute/calculations/expression_object.h"
#include "compute/measurements/measure_data.h"
#include "core/text/string_groups.h"
#include "dialogs/button_pages/property_rows.h"
#include "dialogs/controls/mfs_button.h"
#include "dialogs/preferences/pref_texts.h"
#include "dialogs/properties/plot_value_rows.h"
#include "dialogs/properties/property_records.h"
#include "dialogs/controls/smart_edit.h"
#include "dialogs/framework/vqd_prop_sheet.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

using K = ControlKind;

constexpr QSize kPageSize{230, 170};

// Plot page controls.
constexpr int kDisplayGroup = 1144;
// The template's field with this id is replaced by a SmartEdit in the constructor, which then
// carries the same id.
constexpr int kSamples = 1075;
constexpr int kSamplesLabel = 1076;
// The Discrete button must have the next id, since the code reaches it as kContinuous + 1.
constexpr int kContinuous = 1073;
constexpr int kArrowheads = 1159;
constexpr int kDomainGroup = 1284;
constexpr int kDomainStart = 1126;
constexpr int kDomainVariable = 1285;
constexpr int kDomainEnd = 1127;
constexpr int kDistortionLabel = 1436;
constexpr int kDistortion = 1437;
constexpr int kDistortionNote = 1438;
// The characters the samples field takes.
const QString kSampleCharacters = QStringLiteral("01234567890+-*");
// Group 17: the distortion choices.
constexpr int kFirstDistortionItem = 103;
// The choices are consecutive items, 103 to 106, and are added to the list in that order.
constexpr int kDistortionChoices = 4;
const QString kNotApplicable = QStringLiteral("n/a");

// Value page controls.
constexpr int kPrecision = 1078;
// The three buttons have consecutive ids, so button i is kFirstDisplayWith + i.
constexpr int kFirstDisplayWith = 1266;
constexpr int kDisplayWithButtons = 3;
constexpr int kParameterGroup = 1290;
constexpr int kParameterLabel = 1291;
constexpr int kParameterValue = 1252;
constexpr int kUnitLabel = 1289;
constexpr int kEditBox = 1715;
// Group 17: the first Display With button.
constexpr int kOriginalName = 38;
constexpr int kOriginalCalculation = 39;
// Group 7: the unit names.
constexpr int kFirstLengthUnitItem = 4;
constexpr int kRadiansItem = 7;
constexpr int kDegreesItem = 8;
// The Display With record while no button is on (a custom name).
constexpr std::int32_t kNoButtonOn = 4;
// This is a button index, not a stored mode. The stored mode for the current label is 3, and a
// stored 2 means a custom name, so the record is translated around each exchange.
constexpr std::int32_t kCurrentLabelButton = 2;

TemplateControl control(int id, ControlKind kind, const char* text, QRect bounds) {
    return {.id = id, .kind = kind, .text = QString::fromUtf8(text), .bounds = bounds};
}

// Holds every control a plot can need; the constructor takes away those that do not apply. The
// domain title and the variable button have no text here because they depend on the object.
const DialogTemplate& plotTemplate() {
    static const DialogTemplate t{
        .caption = QStringLiteral("Plot"),
        .size = kPageSize,
        .controls = {
            control(kDisplayGroup, K::GroupBox, "Display", {6, 4, 218, 62}),
            control(kContinuous, K::RadioButton, "&Continuous", {14, 16, 120, 12}),
            control(kContinuous + 1, K::RadioButton, "&Discrete", {14, 30, 120, 12}),
            control(kArrowheads, K::CheckBox, "Show &Arrowheads and Endpoints", {14, 46, 200, 12}),
            control(kSamplesLabel, K::Label, "Number of &Samples:", {8, 74, 80, 12}),
            control(kSamples, K::Edit, "", {90, 72, 50, 14}),
            control(kDomainGroup, K::GroupBox, "", {6, 92, 218, 34}),
            control(kDomainStart, K::NumberEdit, "", {14, 106, 60, 14}),
            control(kDomainVariable, K::PushButton, "", {78, 106, 76, 14}),
            control(kDomainEnd, K::NumberEdit, "", {158, 106, 60, 14}),
            control(kDistortionLabel, K::Label, "Allowable Distortion:", {8, 134, 80, 12}),
            control(kDistortion, K::ComboBox, "", {90, 132, 60, 60}),
            control(kDistortionNote, K::Label, "of picture cells", {154, 134, 70, 12}),
        }};
    return t;
}

// The precision list and the unit label start empty: the constructor fills the first,
// showParameterControls the second.
const DialogTemplate& valueTemplate() {
    static const DialogTemplate t{
        .caption = QStringLiteral("Value"),
        .size = kPageSize,
        .controls = {
            control(1077, K::Label, "&Precision:", {8, 10, 50, 12}),
            control(kPrecision, K::ComboBox, "", {60, 8, 110, 80}),
            control(1265, K::GroupBox, "Display With", {6, 28, 218, 54}),
            control(kFirstDisplayWith, K::RadioButton, "&Original Name", {14, 40, 160, 12}),
            control(kFirstDisplayWith + 1, K::RadioButton, "&No Name", {14, 53, 160, 12}),
            control(kFirstDisplayWith + 2, K::RadioButton, "&Current Label", {14, 66, 160, 12}),
            control(kParameterGroup, K::GroupBox, "Parameter", {6, 88, 218, 56}),
            control(kParameterLabel, K::Label, "&Value:", {14, 102, 30, 12}),
            control(kParameterValue, K::NumberEdit, "", {46, 100, 80, 14}),
            control(kUnitLabel, K::Label, "", {130, 102, 60, 12}),
            control(kEditBox, K::CheckBox, "Include Edit Box in Sketch", {14, 122, 200, 12}),
        }};
    return t;
}

QString groupText(int group, int item) {
    const std::u16string_view text = groupStringView(group, item);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

void setVisibleControl(QWidget* page, int id, bool visible) {
    if (QWidget* widget = dialogControl(page, id)) widget->setVisible(visible);
}

void removeControl(QWidget* page, int id) {
    if (QWidget* widget = dialogControl(page, id)) {
        widget->hide();
        widget->deleteLater();
        // deleteLater leaves the widget a child of the page until the event loop runs, so its id
        // is cleared now to keep later lookups from finding it.
        setControlId(widget, 0);
    }
}

// Shows "n/a" without the field taking it for typed text.
void showNotApplicable(QWidget* page, int id) {
    if (auto* edit = qobject_cast<QLineEdit*>(dialogControl(page, id))) {
        const QSignalBlocker quiet(edit);
        edit->setText(kNotApplicable);
    }
}

// Answers a normalized tree, or null for markup that gives no tree or fails beyond the tolerated
// level. The tree is not freed here; it passes to the caller.
MfsNode* markupTree(const std::u16string& markup) {
    MfsNode* tree = nullptr;
    // Even a failed parse can leave a partial tree behind, which is freed here.
    if (parseMfsMarkup(nullptr, &tree, markup) > kMfsParseTolerated) {
        freeMfsTree(tree);
        return nullptr;
    }
    return tree != nullptr ? normalizeMfsTree(tree, nullptr) : nullptr;
}

// Runs before the base page is constructed, so it can look only at the records. It must use the
// same test as the constructor, which removes the domain group when the domain record is not
// enabled.
int plotExtent(const ControlRecord* records) {
    return (records[plot_record::DomainStart].flags & kRecordEnabled) != 0 ? kDomainGroup : kDisplayGroup;
}

}  // namespace

PropLocusPage::PropLocusPage(ControlRecord* records, GObj* obj)
    : VQDPropPage(plotTemplate(), plotExtent(records), records, obj, controlIdForRecord, property_row::Plot,
                  propertyRowRecordCount(property_row::Plot)),
      records_(records) {
    using namespace plot_record;
    setHelpTopic(propertyRowHelpTopic(property_row::Plot));
    // The samples field takes whole numbers and simple arithmetic only.
    if (QWidget* placeholder = dialogControl(this, kSamples)) {
        auto* samples = new SmartEdit(this, kSampleCharacters);
        samples->setGeometry(placeholder->geometry());
        // The old field gives up its id and is deleted before the new one takes it, so the id
        // never names two controls. Its geometry has to be read before that.
        setControlId(placeholder, 0);
        delete placeholder;
        setControlId(samples, kSamples);
        // Its label's mnemonic leads to the field that took the place.
        if (auto* label = qobject_cast<QLabel*>(dialogControl(this, kSamplesLabel))) label->setBuddy(samples);
    }
    if ((records[Distortion].flags & kRecordShown) != 0) {
        if (auto* combo = qobject_cast<QComboBox*>(dialogControl(this, kDistortion)); combo != nullptr) {
            for (int i = 0; i < kDistortionChoices; ++i)
                combo->addItem(groupText(kPropertyPageTextGroup, kFirstDistortionItem + i));
        }
    } else {
        setVisibleControl(this, kDistortionLabel, false);
        setVisibleControl(this, kDistortionNote, false);
    }
    // The enabled flag of DomainStart decides for the whole domain section, the end field and the
    // variable button included.
    const bool domain = (records[DomainStart].flags & kRecordEnabled) != 0;
    if (domain) {
        // plotDomainInfo takes no object, so it must already describe this object's domain when
        // the page is built.
        const PlotDomainInfo& info = plotDomainInfo();
        if (QWidget* place = dialogControl(this, kDomainVariable)) {
            // A variable_ that is set also tells exchangeRecords that the domain fields are
            // present.
            variable_ = CMfsButton::attachToControl(place);
            variable_->setText(markupTree(domainVariableMarkup(info)));
        }
        if (auto* group = qobject_cast<QGroupBox*>(dialogControl(this, kDomainGroup))) {
            const std::u16string title = domainGroupTitle(info);
            group->setTitle(QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size())));
        }
    } else {
        for (int id : {kDomainGroup, kDomainStart, kDomainVariable, kDomainEnd}) removeControl(this, id);
        // The Display group goes only when there is neither a domain nor a Display As choice to
        // show.
        if ((records[DisplayAs].flags & kRecordShown) == 0) setVisibleControl(this, kDisplayGroup, false);
    }
    for (int id : {kContinuous, kContinuous + 1}) {
        if (auto* button = qobject_cast<QAbstractButton*>(dialogControl(this, id)))
            QObject::connect(button, &QAbstractButton::clicked, this, [this] { enableArrowheads(); });
    }
}

// Arrowheads can be chosen only for a continuous plot whose Arrowheads record is enabled. With the
// record enabled and Discrete checked, the box is greyed but keeps its check mark.
void PropLocusPage::enableArrowheads() {
    using namespace plot_record;
    QWidget* box = dialogControl(this, kArrowheads);
    if (box == nullptr || (records_[DisplayAs].flags & kRecordShown) == 0) return;
    auto* continuous = qobject_cast<QAbstractButton*>(dialogControl(this, kContinuous));
    const bool ends = (records_[Arrowheads].flags & kRecordEnabled) != 0;
    box->setEnabled(ends && continuous != nullptr && continuous->isChecked());
}

bool PropLocusPage::exchangeRecords(DataExchange& exchange) {
    const bool ok = VQDPropPage::exchangeRecords(exchange);
    // A custom tool's plot takes its samples and domain where it is used.
    if (!exchange.save && inToolSketch()) {
        // This must follow the base exchange, which would otherwise write the record values over
        // the text.
        showNotApplicable(this, kSamples);
        if (variable_ != nullptr) {
            showNotApplicable(this, kDomainStart);
            showNotApplicable(this, kDomainEnd);
        }
    }
    // Loading checks the buttons from code, which sends no clicked signal, so the box is brought
    // up to date here.
    enableArrowheads();
    return ok;
}

PropMeasurePage::PropMeasurePage(ControlRecord* records, GObj* obj)
    : VQDPropPage(valueTemplate(), kParameterGroup, records, obj, controlIdForRecord, property_row::Value,
                  propertyRowRecordCount(property_row::Value)),
      records_(records),
      obj_(obj) {
    setHelpTopic(propertyRowHelpTopic(property_row::Value));
    // Filled only while empty, so entries already there are not doubled.
    if (auto* combo = qobject_cast<QComboBox*>(dialogControl(this, kPrecision)); combo != nullptr && combo->count() == 0)
        combo->addItems(pref_texts::kPrecisions);
    // A choice of name is applied at once.
    for (int i = 0; i < kDisplayWithButtons; ++i) {
        auto* button = qobject_cast<QAbstractButton*>(dialogControl(this, kFirstDisplayWith + i));
        if (button == nullptr) continue;
        QObject::connect(button, &QAbstractButton::clicked, this, [this] {
            DataExchange save{.save = true};
            // The controls are saved into the records first, since the sheet then applies what the
            // records hold. Outside a CVQDPropSheet the choice stays in the records.
            doDataExchange(save);
            if (auto* sheet = dynamic_cast<CVQDPropSheet*>(window())) sheet->exchangeAndApply(true);
        });
    }
    showFirstButton();
}

// For the length of the base exchange the DisplayWith record holds a button index instead of a
// stored mode. For example, a stored 3 becomes 2 and checks Current Label; if the user picks No
// Name, the save leaves 1, which needs no translation back.
bool PropMeasurePage::exchangeRecords(DataExchange& exchange) {
    using namespace value_record;
    // The buttons show the stored name modes 0, 1 and 3; a custom name (2)
    // turns none on and stays when none is chosen.
    ControlRecord& with = records_[DisplayWith];
    const std::int32_t stored = with.integer();
    // Remembered because the custom name case lowers it for the exchange.
    const std::int32_t maximum = with.maximum;
    if (stored == kCurrentLabel) {
        with.value = kCurrentLabelButton;
    } else if (stored == kCustomName) {
        // The value 4 lies beyond the last button, index 2, so it matches none of them.
        with.value = kNoButtonOn;
        with.maximum = kCurrentLabelButton;
        if (!exchange.save) {
            for (int i = 0; i < kDisplayWithButtons; ++i) {
                auto* button = qobject_cast<QAbstractButton*>(dialogControl(this, kFirstDisplayWith + i));
                if (button == nullptr || !button->isChecked()) continue;
                QButtonGroup* group = button->group();
                // Qt ignores an attempt to uncheck the checked button of an exclusive group, so
                // both kinds of exclusivity are lifted for the change and then restored.
                if (group != nullptr) group->setExclusive(false);
                button->setAutoExclusive(false);
                button->setChecked(false);
                button->setAutoExclusive(true);
                if (group != nullptr) group->setExclusive(true);
            }
        }
    }
    const bool ok = VQDPropPage::exchangeRecords(exchange);
    with.maximum = maximum;
    // One chain, so a value is translated once: 2 becomes the current label mode, 4 the custom
    // name mode, and 0 and 1 stay. As two separate steps in the other order, a custom name would
    // turn into the current label.
    if (with.integer() == kCurrentLabelButton) with.value = std::int32_t{kCurrentLabel};
    else if (with.integer() == kNoButtonOn) with.value = std::int32_t{kCustomName};
    showFirstButton();
    if (!exchange.save) showParameterControls();
    return ok;
}

// Words the first button as a calculation for an Expression object of the UniMeasure genus and as
// a name for the rest. For a parameter the button is disabled, and nothing here enables it again.
void PropMeasurePage::showFirstButton() {
    auto* first = qobject_cast<QAbstractButton*>(dialogControl(this, kFirstDisplayWith));
    if (first == nullptr || obj_ == nullptr) return;
    const bool calculation = obj_->kind == kind::Expression && genusIsA(obj_->genus, genus::UniMeasure);
    first->setText(groupText(kPropertyPageTextGroup, calculation ? kOriginalCalculation : kOriginalName));
    if (isParameterKind(obj_)) first->setEnabled(false);
}

void PropMeasurePage::showParameterControls() {
    using namespace value_record;
    const bool shown = (records_[ParameterValue].flags & kRecordShown) != 0;
    for (int id : {kParameterGroup, kParameterLabel, kParameterValue, kUnitLabel, kEditBox})
        setVisibleControl(this, id, shown);
    auto* unit = qobject_cast<QLabel*>(dialogControl(this, kUnitLabel));
    if (unit == nullptr) return;
    const Sketch* sketch = propertiesState().sketch;
    // The preferences of the sheet's own sketch come first, the general ones only when it has no
    // sketch. Both can be missing, and then radians and pixels are used.
    const SketchPreferences* prefs = sketch != nullptr ? &sketch->prefs : sketchPrefs();
    // Item 0 means no unit, so a unit class other than 1 (angle) or 2 (length) clears the label.
    int item = 0;
    if (records_[UnitClass].integer() == 1) {
        item = prefs != nullptr && prefs->angleUnit != kRadians ? kDegreesItem : kRadiansItem;
    } else if (records_[UnitClass].integer() == 2) {
        const std::int32_t length = prefs != nullptr ? prefs->lengthUnit : kPixels;
        // Pixels give item 4, centimetres 5 and any other length unit 6.
        item = kFirstLengthUnitItem + (length == kPixels ? 0 : length == kCentimetres ? 1 : 2);
    }
    unit->setText(item != 0 ? groupText(kValueAndUnitGroup, item) : QString());
}

}  // namespace trellion
