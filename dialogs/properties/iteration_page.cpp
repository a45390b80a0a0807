/*
 * Edits an iteration's depth, display and random placement while the sheet is open. Load copies
 * the iteration's settings into four records and into gRemembered; the controls save into the
 * records, applyIterationLive turns those into wanted settings, and Revert feeds gRemembered back.
 * Both directions end in applySettings, which makes the changes as one batch. The records are
 * addressed by the iteration_record indexes, so their order has to match iterationRowDefaults.
 */
#include "dialogs/properties/iteration_page.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_kinds.h"
#include "compute/iteration/iteration_map.h"
#include "dialogs/button_pages/property_rows.h"
#include "dialogs/properties/parameter_page.h"
#include "dialogs/properties/property_records.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/paths/random_generator.h"
#include "model/sketch/preferences.h"

namespace trellion {

namespace {

using K = ControlKind;

constexpr int kDepthEdit = 1281;
constexpr int kFullOrbit = 1266;
constexpr int kFinalOnly = 1267;
constexpr int kSamePlaces = 1294;
constexpr int kRandomPlaces = 1295;
constexpr int kPointsOnPaths = 1296;
constexpr int kRandomizeNow = 1297;

namespace text {
constexpr int Caption = 4;
constexpr int Depth = 5;
constexpr int DisplayAs = 6;
constexpr int FullOrbit = 7;
constexpr int FinalOnly = 8;
constexpr int PointsOnPaths = 9;
constexpr int SamePlaces = 10;
constexpr int RandomPlaces = 11;
constexpr int RandomizeNow = 12;
}  // namespace text

// An `item` below 0 leaves the text empty, as for the depth field.
TemplateControl control(int id, ControlKind kind, int item, QRect bounds, bool groupStart = false) {
    return {.id = id,
            .kind = kind,
            .text = item >= 0 ? parameterIterationPageText(item) : QString(),
            .bounds = bounds,
            .groupStart = groupStart};
}

// Built on first use and kept, so the page texts are read once. The two groupStart marks split the
// radio buttons into separate sets; choosing a placement leaves the display choice alone.
const DialogTemplate& iterationTemplate() {
    static const DialogTemplate t{
        .caption = parameterIterationPageText(text::Caption),
        .size = {230, 170},
        .controls = {
            control(1280, K::Label, text::Depth, {8, 10, 100, 12}),
            control(kDepthEdit, K::Edit, -1, {110, 8, 40, 14}),
            control(1282, K::GroupBox, text::DisplayAs, {6, 28, 218, 44}),
            control(kFullOrbit, K::RadioButton, text::FullOrbit, {14, 40, 200, 12}, true),
            control(kFinalOnly, K::RadioButton, text::FinalOnly, {14, 54, 200, 12}),
            control(kPointsOnPaths, K::GroupBox, text::PointsOnPaths, {6, 78, 218, 66}),
            control(kSamePlaces, K::RadioButton, text::SamePlaces, {14, 90, 200, 12}, true),
            control(kRandomPlaces, K::RadioButton, text::RandomPlaces, {14, 104, 200, 12}),
            control(kRandomizeNow, K::PushButton, text::RandomizeNow, {24, 120, 80, 16}),
        }};
    return t;
}

// What the iteration had at load, for Cancel.
struct Remembered {
    std::int32_t finalOnly = 0;
    std::int32_t depth = 0;
    std::int32_t seed = 0;
    std::int32_t randomize = 0;
};
// One copy for the whole page: each Load of an iteration replaces it, so Revert returns to the
// state at the latest Load.
Remembered gRemembered;

bool hasPointsOnPaths(const GObj* map) {
    return mapRecord(map).savedPositions != nullptr;
}

bool depthEditable(const GObj* map) {
    return map->constraint == constraint::IterateMap;
}

// One pass over the settings with the iteration batching its changes;
// `seed` of 0 draws a new one, below 0 keeps the present one.
void applySettings(GObj* map, const Remembered& want, std::int64_t seed) {
    // The begin and end calls must stay paired, so there is no early return between them.
    MapRecord& record = mapRecord(map);
    setIterationOption(0, kIterationBeginBatch, map);
    const bool display = setIterationOption(want.finalOnly, kIterationFinalOnlyOption, map);
    bool rebuilt = false;
    // An unchanged depth is not set again, which spares a rebuild when only another setting
    // changed.
    if (depthEditable(map) && want.depth != record.depth) {
        rebuilt = setIterationOption(want.depth, kIterationDepthOption, map);
    }
    if (hasPointsOnPaths(map)) {
        // The call stands before `|| rebuilt` on purpose: the other way round, an earlier rebuild
        // would short-circuit the expression and the option would never be set.
        rebuilt = setIterationOption(want.randomize, kIterationRandomizeOption, map) || rebuilt;
        if (seed >= 0) {
            rebuilt = setIterationOption(static_cast<std::int32_t>(seed), kIterationSeedOption, map) || rebuilt;
        }
    }
    setIterationOption(0, kIterationEndBatch, map);
    // The batch only redraws a new display; the images are built again.
    if (display && !rebuilt) invalidateIterationImages(map, true);
}

void loadIterationRow(GObj* obj, ControlRecord* r) {
    using namespace iteration_record;
    GObj* map = iterationOfObject(obj);
    // Without an iteration the records keep what they had, and gRemembered is left alone.
    if (map == nullptr) return;
    const MapRecord& record = mapRecord(map);
    r[Display].value = std::int32_t{record.finalOnly != 0 ? 1 : 0};
    r[Depth].value = record.depth;
    // A depth that cannot be edited here stays visible but lacks the enabled flag, which
    // exchangeRecords turns into a disabled field.
    r[Depth].flags = depthEditable(map) ? 7 : kRecordShown;
    r[Depth].maximum =
        deepestIterationDepth(record.mapCount, globalPreferences().maxIterationSamples);
    const bool onPaths = hasPointsOnPaths(map);
    r[Placement].value = std::int32_t{record.randomize != 0 ? 1 : 0};
    // A one-time request rather than a state, so it starts cleared at each load.
    r[NewSeed].value = std::int32_t{0};
    // Flags of 0 make exchangeRecords hide the whole placement group for an iteration without
    // points on paths.
    r[Placement].flags = r[NewSeed].flags = onPaths ? 7 : 0;
    gRemembered = {record.finalOnly, record.depth, record.seed, record.randomize};
}

void revertIterationRow(GObj* obj) {
    GObj* map = iterationOfObject(obj);
    if (map == nullptr) return;
    const MapRecord& record = mapRecord(map);
    // A seed of 0 stands for none: a new one is drawn.
    const bool seedDiffers = gRemembered.seed == 0 || gRemembered.seed != record.seed;
    // With 1234 remembered and 77 present, 1234 is set; with 1234 in both, -1 leaves the seed
    // alone.
    applySettings(map, gRemembered, seedDiffers ? gRemembered.seed : -1);
}

}  // namespace

GObj* iterationOfObject(GObj* obj) {
    if (obj == nullptr) return nullptr;
    if (isIterationMap(obj)) return obj;
    return iterationMapOf(obj);
}

std::vector<ControlRecord> iterationRowDefaults() {
    using namespace record_type;
    std::vector<ControlRecord> block = {
        makeControlRecord(Integer, 7, 0, 1), makeControlRecord(RadioGroup, 7, 1, 0),
        makeControlRecord(RadioGroup, 7, 1, 0), makeControlRecord(Check, 7, 1, 0)};
    // The values are given the 32-bit integer type that the integer() reads elsewhere on this page
    // rely on.
    for (ControlRecord& r : block) r.value = std::int32_t{0};
    return block;
}

void runIterationRow(int mode, GObj* obj, ControlRecord* records) {
    if (mode == page_mode::Load) {
        loadIterationRow(obj, records);
    } else if (mode == page_mode::Revert) {
        revertIterationRow(obj);
    }
}

void applyIterationLive(GObj* obj, ControlRecord* r) {
    using namespace iteration_record;
    GObj* map = iterationOfObject(obj);
    if (map == nullptr) return;
    const MapRecord& record = mapRecord(map);
    // The seed here only fills the structure; applySettings takes its seed from the third
    // argument.
    const Remembered want{r[Display].integer() != 0 ? 1 : 0, r[Depth].integer(), record.seed,
                          r[Placement].integer() != 0 ? 1 : 0};
    const bool newSeed = hasPointsOnPaths(map) && r[NewSeed].integer() == 1;
    // The request is cleared before it is carried out, so that the next save, such as a typed
    // depth, does not draw yet another seed.
    if (newSeed) r[NewSeed].value = std::int32_t{0};
    applySettings(map, want, newSeed ? 0 : -1);
}

PropIterationPage::PropIterationPage(ControlRecord* records, GObj* obj)
    : VQDPropPage(iterationTemplate(), kPointsOnPaths, records, obj, controlIdForRecord, property_row::Iteration,
                  propertyRowRecordCount(property_row::Iteration)),
      records_(records) {
    setHelpTopic(propertyRowHelpTopic(property_row::Iteration));
    // textEdited comes only from the user's typing, and clicked below only from a click, so
    // filling the controls during a load does not start a save.
    if (auto* depth = qobject_cast<QLineEdit*>(dialogControl(this, kDepthEdit))) {
        QObject::connect(depth, &QLineEdit::textEdited, this, [this] { save(); });
    }
    for (const int id : {kFullOrbit, kFinalOnly}) {
        if (auto* button = qobject_cast<QAbstractButton*>(dialogControl(this, id)))
            QObject::connect(button, &QAbstractButton::clicked, this, [this] { save(); });
    }
    for (const int id : {kSamePlaces, kRandomPlaces}) {
        auto* button = qobject_cast<QAbstractButton*>(dialogControl(this, id));
        if (button == nullptr) continue;
        QObject::connect(button, &QAbstractButton::clicked, this, [this, id] {
            // The placement is written to its record and the Randomize button adjusted before the
            // save.
            records_[iteration_record::Placement].value = std::int32_t{id == kRandomPlaces ? 1 : 0};
            if (QWidget* now = dialogControl(this, kRandomizeNow)) now->setEnabled(id == kRandomPlaces);
            save();
        });
    }
    if (auto* now = qobject_cast<QAbstractButton*>(dialogControl(this, kRandomizeNow))) {
        QObject::connect(now, &QAbstractButton::clicked, this, [this] {
            records_[iteration_record::NewSeed].value = std::int32_t{1};
            save();
        });
    }
}

void PropIterationPage::save() {
    DataExchange exchange{.save = true};
    doDataExchange(exchange);
}

// The base class moves the values first; after a load, visibility and enabling are then set from
// the record flags. A save leaves them as they are.
bool PropIterationPage::exchangeRecords(DataExchange& exchange) {
    const bool ok = VQDPropPage::exchangeRecords(exchange);
    if (!exchange.save) {
        using namespace iteration_record;
        const bool placement = (records_[Placement].flags & kRecordShown) != 0 &&
                               (records_[NewSeed].flags & kRecordShown) != 0;
        for (const int id : {kSamePlaces, kRandomPlaces, kPointsOnPaths, kRandomizeNow}) {
            if (QWidget* shown = dialogControl(this, id)) shown->setVisible(placement);
        }
        if (QWidget* now = dialogControl(this, kRandomizeNow))
            now->setEnabled(records_[Placement].integer() == 1);
        if (QWidget* depth = dialogControl(this, kDepthEdit))
            depth->setEnabled((records_[Depth].flags & kRecordEnabled) != 0);
    }
    return ok;
}

}  // namespace trellion
