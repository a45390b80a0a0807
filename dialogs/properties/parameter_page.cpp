/*
 * Builds the Parameter page and carries a parameter's animation settings to and from the six
 * records behind it. A load copies the answer of getParameterAnimation into the records, the base
 * page exchanges them with the controls, and a store hands them to setParameterAnimation. All of
 * this indexes one block by parameter_record, so the order in parameterRowDefaults must match
 * those indexes. The page class adds the unit wording beside the change field, which follows the
 * Mode record or a click on a radio button.
 */
#include "dialogs/properties/parameter_page.h"

#include <QAbstractButton>
#include <QLabel>

#include "compute/parameters/parameters.h"
#include "core/text/string_groups.h"
#include "dialogs/button_pages/button_page_texts.h"
#include "dialogs/button_pages/property_rows.h"
#include "dialogs/properties/property_records.h"

namespace trellion {

namespace {

using K = ControlKind;

constexpr int kContinuously = 1266;
constexpr int kDiscretely = 1267;
constexpr int kChangeUnits = 1308;
constexpr int kExtent = 1723;

// Group 31 items: the Animate page's words, and this page's own.
namespace text {
constexpr int Continuously = 40;
constexpr int Discretely = 41;
constexpr int By = 43;
constexpr int UnitsPer = 44;
constexpr int UnitsEach = 45;
constexpr int Domain = 48;
constexpr int To = 49;
constexpr int Seconds = 34;
// From here the items restart at 0 because they index group 37 through ownControl; those above go
// through control and buttonPageText.
constexpr int Caption = 0;
constexpr int Animation = 1;
constexpr int Keyboard = 2;
constexpr int KeyboardStep = 3;
}  // namespace text

// A negative item leaves the text empty, which is how the number fields are declared. Only the
// Continuously button passes groupStart, so Discretely belongs to the same run of buttons.
TemplateControl control(int id, ControlKind kind, int item, QRect bounds, bool groupStart = false) {
    return {.id = id,
            .kind = kind,
            .text = item >= 0 ? buttonPageText(item) : QString(),
            .bounds = bounds,
            .groupStart = groupStart};
}

TemplateControl ownControl(int id, ControlKind kind, int item, QRect bounds) {
    return {.id = id, .kind = kind, .text = parameterIterationPageText(item), .bounds = bounds};
}

const DialogTemplate& parameterTemplate() {
    // Built on the first call and kept, so the texts are looked up once and every page shares the
    // same template.
    static const DialogTemplate t{.caption = parameterIterationPageText(text::Caption),
                                  .size = {230, 170},
                                  .controls = {
                                      ownControl(1722, K::GroupBox, text::Animation, {6, 4, 218, 96}),
                                      control(1255, K::Label, text::Domain, {14, 18, 40, 12}),
                                      control(1253, K::NumberEdit, -1, {56, 16, 50, 14}),
                                      control(1256, K::Label, text::To, {110, 18, 14, 12}),
                                      control(1254, K::NumberEdit, -1, {126, 16, 50, 14}),
                                      control(kContinuously, K::RadioButton, text::Continuously,
                                              {14, 40, 90, 12}, true),
                                      control(kDiscretely, K::RadioButton, text::Discretely, {110, 40, 90, 12}),
                                      control(1306, K::Label, text::By, {14, 62, 20, 12}),
                                      control(1307, K::NumberEdit, -1, {36, 60, 44, 14}),
                                      control(kChangeUnits, K::Label, text::UnitsPer, {84, 62, 46, 12}),
                                      control(1257, K::NumberEdit, -1, {132, 60, 40, 14}),
                                      control(1309, K::Label, text::Seconds, {176, 62, 44, 12}),
                                      ownControl(kExtent, K::GroupBox, text::Keyboard, {6, 106, 218, 34}),
                                      ownControl(1259, K::Label, text::KeyboardStep, {14, 120, 100, 12}),
                                      control(1258, K::NumberEdit, -1, {116, 118, 50, 14}),
                                  }};
    return t;
}

ControlRecord realRecord() {
    ControlRecord r;
    r.type = record_type::Real;
    r.flags = kRecordEnabled | kRecordShown;
    r.value = 0.0;
    return r;
}

void loadParameterRow(GObj* obj, ControlRecord* r) {
    using namespace parameter_record;
    const ParameterAnimation settings = getParameterAnimation(obj);
    r[DomainStart].value = settings.minimum;
    r[DomainEnd].value = settings.maximum;
    r[Change].value = settings.step;
    r[Seconds].value = settings.speed;
    r[KeyboardStep].value = settings.keyboardStep;
    // The flag becomes the index of the radio button: 1 for Discretely, 0 for Continuously.
    r[Mode].value = std::int32_t{settings.discrete ? 1 : 0};
}

void storeParameterRow(GObj* obj, ControlRecord* r) {
    using namespace parameter_record;
    // The direction is kept as the parameter has it now.
    ParameterAnimation settings = getParameterAnimation(obj);
    // Cleared on each store, even when the user changed no field.
    settings.defaults = false;
    settings.discrete = r[Mode].integer() != 0;
    settings.minimum = r[DomainStart].real();
    settings.maximum = r[DomainEnd].real();
    settings.step = r[Change].real();
    settings.speed = r[Seconds].real();
    settings.keyboardStep = r[KeyboardStep].real();
    setParameterAnimation(obj, settings);
}

}  // namespace

QString parameterIterationPageText(int item) {
    const std::u16string_view text = groupStringView(kParameterIterationTextGroup, item);
    // fromUtf16 copies the characters, so the result does not depend on the group's storage.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::vector<ControlRecord> parameterRowDefaults() {
    // Five real records fill indexes 0 to 4, DomainStart to KeyboardStep; the mode pushed after
    // them lands at index 5. Adding a field means changing parameter_record, the load and the
    // store together.
    std::vector<ControlRecord> block(5, realRecord());
    ControlRecord mode;
    mode.type = record_type::RadioGroup;
    mode.flags = 7;
    // The highest button index: two buttons give 0 and 1.
    mode.maximum = 1;
    block.push_back(mode);
    return block;
}

// Any mode other than Load and Store leaves both the parameter and the records alone.
void runParameterRow(int mode, GObj* obj, ControlRecord* records) {
    if (mode == page_mode::Load) {
        loadParameterRow(obj, records);
    } else if (mode == page_mode::Store) {
        storeParameterRow(obj, records);
    }
}

// The page keeps the records pointer, so the block must outlive the page.
PropParameterPage::PropParameterPage(ControlRecord* records, GObj* obj)
    : VQDPropPage(parameterTemplate(), kExtent, records, obj, controlIdForRecord, property_row::Parameter,
                  propertyRowRecordCount(property_row::Parameter)),
      records_(records) {
    setHelpTopic(propertyRowHelpTopic(property_row::Parameter));
    // The handler takes the choice from the id that was clicked, not from the Mode record, so the
    // wording changes without waiting for an exchange.
    for (const int id : {kContinuously, kDiscretely}) {
        if (auto* button = qobject_cast<QAbstractButton*>(dialogControl(this, id))) {
            QObject::connect(button, &QAbstractButton::clicked, this,
                             [this, id] { showChangeUnits(id == kDiscretely); });
        }
    }
    showChangeUnits(records_[parameter_record::Mode].integer() != 0);
}

bool PropParameterPage::exchangeRecords(DataExchange& exchange) {
    const bool ok = VQDPropPage::exchangeRecords(exchange);
    // A button checked by code sends no clicked signal, so after a load the wording has to be set
    // from the record here.
    if (!exchange.save) showChangeUnits(records_[parameter_record::Mode].integer() != 0);
    return ok;
}

void PropParameterPage::showChangeUnits(bool discrete) {
    if (auto* label = qobject_cast<QLabel*>(dialogControl(this, kChangeUnits)))
        label->setText(buttonPageText(discrete ? text::UnitsEach : text::UnitsPer));
}

}  // namespace trellion
