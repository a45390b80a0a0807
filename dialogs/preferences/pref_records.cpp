/*
 * Moves preference values between the working copy in a PrefSession and the per-page lists of
 * control records. A page's list must first be built by fillPrefTemplate; runPrefTransfer then
 * sends it to one handler, which reads preferences into records on Load and clamps or converts
 * them back on Store. Record positions are the contract: the control ids, the templates and the
 * handlers all use the same indices. The Text and System pages also hold allocated copies in the
 * session between Load and Store or Discard, and a Store uses them up, so a further edit needs
 * another Load. The small conversion functions near the end turn stored values into what the
 * controls show and back.
 */
#include "dialogs/preferences/pref_records.h"

#include <QCollator>
#include <QString>
#include <algorithm>
#include <cmath>
#include <new>

#include "core/hooks/hook_tables.h"
#include "core/memory/memory_reserve.h"
#include "core/encodings/text_encoding.h"
#include "dialogs/preferences/pref_texts.h"
#include "document/preferences/preferences_file.h"
#include "draw/port/color_utilities.h"
#include "draw/pictures/mesh/picture_mesh_drawing.h"

namespace trellion {
namespace {

using namespace record_type;

// Indexed by page type, then record; each row must keep the order of fillPrefTemplate. Ids repeat
// between pages (1159 is on Color, Text and Export), so an id means something only together with
// its page. A 0 marks a record with no control of its own, such as the colour menu at System
// record 4, and unused places in shorter rows are zero too.
constexpr std::array<std::array<int, 13>, pref_page::Count> kControlIds = {{
    {1110, 1108, 1111, 1112, 1115},
    {1159, 1166, 1261, 1262, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015, 0},
    {1105, 1106, 1159, 1160, 1261, 1262, 1713, 0},
    {1442, 1441, 1553, 1252, 1266, 1556, 1557},
    {1159, 1280, 1266},
    {1256, 1257, 1258, 1259},
    {1252, 1254, 1253, 1255, 0, 1433, 1434, 1700},
}};

constexpr std::array<int, pref_page::Count> kExtentControls = {1265, 1265, 1265, 1560, 1717, 1730, 1260};

constexpr int kFadeSliderMaximum = 15;
constexpr std::int32_t kFadeSliderWhenOff = 9;
constexpr int kColorRecordFirst = 4;
constexpr int kPageColorCount = 9;
constexpr float kFewestUnframedOpacity = 0.1f;
// The position in this table is the list position shown on the Export page. bitmapScaleOf repeats
// the last position and the last factor as literals, so a change here must be made there as well.
constexpr std::array<std::int32_t, 4> kBitmapScales = {1, 2, 4, 8};
constexpr double kSpeedTickSeconds = 0.033;
constexpr double kSpeedStepFactor = 3;
constexpr double kCentimetresPerInch = 2.54;

GraphicsChoices graphics;
TRELLION_HOOK_TABLE(GraphicsChoices, graphics)

ControlRecord record(std::int32_t type, std::int32_t maximum = 0, std::int32_t minimum = 0) {
    ControlRecord made;
    made.type = type;
    made.maximum = maximum;
    made.minimum = minimum;
    // A Real record starts out holding a double, so its value already has the type realOf expects.
    if (type == Real) {
        made.value = 0.0;
    }
    return made;
}

// Reads or writes the record as an integer. If it holds another type it is first reset to 0, which
// keeps std::get from throwing but loses the old value: a record holding 2.5 becomes 0, not 2.
std::int32_t& intOf(ControlRecord& r) {
    if (!std::holds_alternative<std::int32_t>(r.value)) {
        r.value = std::int32_t{0};
    }
    return std::get<std::int32_t>(r.value);
}

// The counterpart of intOf for doubles: an integer 40 in the record is replaced by 0.0, not
// converted to 40.0.
double& realOf(ControlRecord& r) {
    if (!std::holds_alternative<double>(r.value)) {
        r.value = 0.0;
    }
    return std::get<double>(r.value);
}

// Only exactly 1 counts as ticked; a 2 or a -1 is stored as 0. The Load branches differ, showing a
// nonzero preference as 1.
std::int32_t flag(ControlRecord& r) {
    return intOf(r) == 1 ? 1 : 0;
}

// Forces a list or radio position into 0 to last, so with last 5 a position of 7 is stored as 5
// and -1 as 0.
std::int32_t choice(ControlRecord& r, std::int32_t last) {
    return std::clamp(intOf(r), std::int32_t{0}, last);
}

// The records alternate unit and precision: precision[0] follows the length unit, precision[1] the
// angle unit, and precision[2] stands last. Load copies values as they are; the limits are applied
// on Store.
void transferUnits(int mode, std::vector<ControlRecord>& r, SketchPreferences& prefs) {
    if (mode == pref_mode::Load) {
        intOf(r[0]) = prefs.lengthUnit;
        intOf(r[1]) = prefs.precision[0];
        intOf(r[2]) = prefs.angleUnit;
        intOf(r[3]) = prefs.precision[1];
        intOf(r[4]) = prefs.precision[2];
    } else if (mode == pref_mode::Store) {
        prefs.lengthUnit = choice(r[0], kInches);
        prefs.precision[0] = choice(r[1], 5);
        prefs.angleUnit = choice(r[2], kSignedDegrees);
        prefs.precision[1] = choice(r[3], 5);
        prefs.precision[2] = choice(r[4], 5);
    }
}

// Records 0 to 3 are the fade tick, the fade slider and two flags; colour i is in record 4 + i, so
// the ninth colour fills record 12, the last. Colours pass through the signed record value by
// casts that keep all 32 bits.
void transferColors(int mode, std::vector<ControlRecord>& r, SketchPreferences& prefs) {
    if (mode == pref_mode::Load) {
        intOf(r[0]) = prefs.traceFade > 0 ? 1 : 0;
        intOf(r[1]) = fadeSliderOf(prefs.traceFade);
        intOf(r[2]) = prefs.colorChangeUpdatesObjects != 0 ? 1 : 0;
        intOf(r[3]) = prefs.randomInteriorColors != 0 ? 1 : 0;
        for (int i = 0; i < kPageColorCount; ++i) {
            intOf(r[static_cast<std::size_t>(kColorRecordFirst + i)]) =
                static_cast<std::int32_t>(prefs.componentColors[static_cast<std::size_t>(i)]);
        }
        // The interiors' colour is chosen only while new interiors are not random.
        const std::int32_t enabled = prefs.randomInteriorColors != 0 ? 0 : kRecordEnabled;
        r[kColorRecordFirst + kInteriorColor].flags = kRecordShown | enabled;
    } else if (mode == pref_mode::Store) {
        // The old fade is passed in because an unticked box keeps its size, so this must read
        // traceFade before overwriting it.
        prefs.traceFade = fadeOf(flag(r[0]) != 0, intOf(r[1]), prefs.traceFade);
        prefs.colorChangeUpdatesObjects = flag(r[2]);
        prefs.randomInteriorColors = flag(r[3]);
        for (int i = 0; i < kPageColorCount; ++i) {
            prefs.componentColors[static_cast<std::size_t>(i)] =
                static_cast<std::uint32_t>(intOf(r[static_cast<std::size_t>(kColorRecordFirst + i)]));
        }
    }
}

// Exchanges seven flags, whose array order is the record order, and a separate copy of the text
// styles. Load returns 100 when that copy cannot be allocated, though the flags are loaded by
// then.
int transferText(int mode, std::vector<ControlRecord>& r, PrefSession& session) {
    SketchPreferences& prefs = session.working.sketch;
    std::int32_t* const flags[] = {&prefs.labelMeasuredObjects, &prefs.labelNewPoints,
                                   &prefs.textPaletteOnCaptionEdit, &prefs.mathItalicization,
                                   &prefs.functionsUseYEquals, &prefs.parametersHaveEditBoxes,
                                   &prefs.restyleUpdatesObjects};
    if (mode == pref_mode::Load) {
        for (std::size_t i = 0; i < 7; ++i) {
            intOf(r[i]) = *flags[i] != 0 ? 1 : 0;
        }
        // Releases the copy of an earlier Load, so that loading the page again does not leak it.
        freeWithReserve(session.textStyles);
        session.textStyles = static_cast<MfsTextStyle*>(allocWithReserve(sizeof(prefs.textTypeStyles), 0));
        if (session.textStyles != nullptr) {
            std::copy(prefs.textTypeStyles.begin(), prefs.textTypeStyles.end(), session.textStyles);
        }
        intOf(r[7]) = session.textStyles != nullptr ? 1 : 0;
        return session.textStyles != nullptr ? 0 : 100;
    }
    if (mode == pref_mode::Store) {
        for (std::size_t i = 0; i < 7; ++i) {
            *flags[i] = flag(r[i]);
        }
        // Without a copy the styles in the preferences stay as they were, while the flags are
        // still stored.
        if (session.textStyles != nullptr) {
            std::copy(session.textStyles, session.textStyles + prefs.textTypeStyles.size(),
                      prefs.textTypeStyles.begin());
        }
    }
    // Reached by Store as well as Discard: either way the copy is finished with. Clearing the
    // pointer keeps the session's destructor from freeing it a second time.
    freeWithReserve(session.textStyles);
    session.textStyles = nullptr;
    return 0;
}

void transferTools(int mode, std::vector<ControlRecord>& r, PreferencesRecord& prefs) {
    if (mode == pref_mode::Load) {
        intOf(r[0]) = magnetismLevelIndex(prefs.magnetism);
        intOf(r[1]) = prefs.doubleClickDeselects != 0 ? 1 : 0;
        intOf(r[2]) = prefs.frameNewInteriors != 0 ? 1 : 0;
        realOf(r[3]) = static_cast<double>(prefs.newInteriorOpacity) * 100;
        intOf(r[4]) = std::clamp(prefs.balloonsDescribe, 0, 2);
        intOf(r[5]) = std::clamp(prefs.markerInk, 0, 2);
        intOf(r[6]) = prefs.markerWide != 0 ? 1 : 0;
    } else if (mode == pref_mode::Store) {
        prefs.magnetism = magnetismLevel(choice(r[0], 2));
        prefs.doubleClickDeselects = flag(r[1]);
        prefs.frameNewInteriors = flag(r[2]);
        // Must come after frameNewInteriors is stored, because the lowest opacity depends on it: 5
        // percent becomes 0.1 without a frame and stays 0.05 with one.
        prefs.newInteriorOpacity = polygonOpacityOf(realOf(r[3]), prefs.frameNewInteriors != 0);
        prefs.balloonsDescribe = choice(r[4], 2);
        prefs.markerInk = choice(r[5], 2);
        prefs.markerWide = choice(r[6], 1);
    }
}

void transferExport(int mode, std::vector<ControlRecord>& r, PreferencesRecord& prefs) {
    if (mode == pref_mode::Load) {
        intOf(r[0]) = prefs.exportArrowheads != 0 ? 1 : 0;
        intOf(r[1]) = bitmapScaleIndexOf(prefs.bitmapScale);
        intOf(r[2]) = prefs.bitmapOnlyExport != 0 ? 1 : 0;
    } else if (mode == pref_mode::Store) {
        prefs.exportArrowheads = flag(r[0]);
        prefs.bitmapScale = bitmapScaleOf(intOf(r[1]));
        prefs.bitmapOnlyExport = choice(r[2], 1);
    }
}

void transferSampling(int mode, std::vector<ControlRecord>& r, PreferencesRecord& prefs) {
    std::int32_t* const fields[] = {&prefs.locusSamples, &prefs.plotSamples, &prefs.maxSamples,
                                    &prefs.maxIterationSamples};
    if (mode == pref_mode::Load) {
        for (std::size_t i = 0; i < 4; ++i) {
            intOf(r[i]) = *fields[i];
        }
        // The first two fields are limited by the user's own maximum instead of the template's
        // 500000. With maxSamples at 5000, an entry of 8000 in either one is stored as 5000.
        r[0].maximum = prefs.maxSamples;
        r[1].maximum = prefs.maxSamples;
    } else if (mode == pref_mode::Store) {
        for (std::size_t i = 0; i < 4; ++i) {
            *fields[i] = std::clamp(intOf(r[i]), r[i].minimum, r[i].maximum);
        }
    }
}

// Writes the unit texts of the speed and resolution records. Call it whenever systemUnit changes,
// or the numbers appear beside the wrong unit.
void setUnitLabels(std::vector<ControlRecord>& r, std::int32_t unit) {
    r[1].value = prefSpeedUnitText(unit);
    r[3].value = prefResolutionUnitText(unit);
}

// The list and its 16 colours share one block, with the colours behind the header. customColors()
// is copied whole, so it must not hold more than 16. Returns null when the allocation fails;
// otherwise the caller owns the block.
ColorList* colorMenuCopy() {
    auto* list = static_cast<ColorList*>(allocWithReserve(sizeof(ColorList) + sizeof(ColorRef) * 16, 0));
    if (list != nullptr) {
        list->count = 16;
        std::copy(customColors().begin(), customColors().end(), colorListColors(list));
    }
    return list;
}

void dropColorMenu(PrefSession& session) {
    freeWithReserve(session.colorMenu);
    session.colorMenu = nullptr;
}

void transferSystem(int mode, std::vector<ControlRecord>& r, PrefSession& session) {
    PreferencesRecord& prefs = session.working;
    if (mode == pref_mode::Load) {
        // Set before the records are filled, as the speed, the resolution and their labels all
        // depend on it. Store converts back with this unit and not with lengthUnit, since
        // convertSystemRecords may have changed it in between.
        session.systemUnit = std::clamp(prefs.sketch.lengthUnit, std::int32_t{kPixels}, std::int32_t{kInches});
        realOf(r[0]) = shownMotionSpeed(prefs.motionBaseSpeed, prefs, session.systemUnit);
        // The preference is kept per inch, so 100 appears as about 39.37 when the unit is
        // centimetres.
        realOf(r[2]) = session.systemUnit == kCentimetres ? prefs.screenResolution / kCentimetresPerInch
                                                          : prefs.screenResolution;
        setUnitLabels(r, session.systemUnit);
        dropColorMenu(session);
        session.colorMenu = colorMenuCopy();
        // The record only tells whether there is a copy; the colours themselves stay in
        // session.colorMenu.
        intOf(r[4]) = session.colorMenu != nullptr ? 1 : 0;
        intOf(r[6]) = prefs.overrideEnabled != 0 ? 1 : 0;
        intOf(r[5]) = codePageChoiceIndex(prefs.overrideCodePage);
        // The code-page list can be used only while the override is on.
        r[5].flags = kRecordShown | (prefs.overrideEnabled != 0 ? kRecordEnabled : 0);
        intOf(r[7]) = graphicsListPositionOf(prefs.pictureBackEnd);
        return;
    }
    if (mode == pref_mode::Store) {
        prefs.motionBaseSpeed = storedMotionSpeed(realOf(r[0]), prefs, session.systemUnit);
        const double perInch =
            session.systemUnit == kCentimetres ? realOf(r[2]) * kCentimetresPerInch : realOf(r[2]);
        // Differences of up to 1 per inch are ignored, so rounding in the centimetre display does
        // not count as a change. With 100 both stored and live, 39 per centimetre gives 99.06 and
        // is dropped, while 40 gives 101.6 and is stored as 102. Zero, negative and NaN entries
        // fail the first test and leave the preference alone.
        if (perInch > 0 && (std::fabs(perInch - session.liveResolution) > 1 ||
                            std::fabs(perInch - prefs.screenResolution) > 1)) {
            const auto stored = static_cast<std::int32_t>(perInch + 0.5);
            // Once set, the flag stays set through later Stores of the same session.
            session.restartNeeded = session.restartNeeded || stored != prefs.screenResolution;
            prefs.screenResolution = stored;
        }
        const std::vector<CodePageChoice>& choices = codePageChoices();
        const int chosen = intOf(r[5]);
        // What is stored is the row in the encoding table, not the list position or the code page
        // number. A position outside the list, including any position in an empty one, falls back
        // to the default encoding.
        prefs.overrideCodePage = chosen >= 0 && chosen < static_cast<int>(choices.size())
                                     ? choices[static_cast<std::size_t>(chosen)].row
                                     : defaultTextEncoding();
        prefs.overrideEnabled = flag(r[6]);
        prefs.pictureBackEnd = graphicsBackEndAt(intOf(r[7]));
        // The colour menu takes the copy.
        if (session.colorMenu != nullptr) {
            setCustomColors(session.colorMenu);
            // Ownership has passed on, so the pointer is cleared; otherwise the next Load, a
            // Discard or the destructor would free a list still in use.
            session.colorMenu = nullptr;
        }
        return;
    }
    dropColorMenu(session);
}

}  // namespace

PrefSession::~PrefSession() {
    freePrefBuffers(*this);
}

// Both pointers end up null, so a call before the session is destroyed does not lead to a double
// free in the destructor.
void freePrefBuffers(PrefSession& session) {
    freeWithReserve(session.textStyles);
    session.textStyles = nullptr;
    dropColorMenu(session);
}

// The bound is the page's own record count, not the row width of 13, so Units record 5 gives 0
// instead of reading the row's padding.
int prefControlIdOf(int pageType, int recordIndex) {
    if (pageType < 0 || pageType >= pref_page::Count || recordIndex < 0 ||
        recordIndex >= kPrefRecordCounts[static_cast<std::size_t>(pageType)]) {
        return 0;
    }
    return kControlIds[static_cast<std::size_t>(pageType)][static_cast<std::size_t>(recordIndex)];
}

int prefExtentControlOf(int pageType) {
    return pageType >= 0 && pageType < pref_page::Count ? kExtentControls[static_cast<std::size_t>(pageType)] : 0;
}

// Rebuilds the list from scratch, dropping any earlier values. The order and number of records
// must agree with kPrefRecordCounts, kControlIds and the indices in the transfer functions. An
// unknown page type leaves the list empty.
void fillPrefTemplate(int pageType, std::vector<ControlRecord>& r) {
    r.clear();
    switch (pageType) {
        case pref_page::Units:
            r.assign(5, record(ChoiceToo));
            break;
        case pref_page::Color:
            r = {record(Check), record(Integer, kFadeSliderMaximum, 0), record(Check), record(Check)};
            // Keeps the four records above and appends nine colour records.
            r.resize(13, record(pref_record::Color));
            break;
        case pref_page::Text:
            r.assign(7, record(Check));
            r.push_back(record(pref_record::TextStyles));
            break;
        case pref_page::Tools:
            // The radio maxima 2 and 1 are the same limits transferTools applies on Store; change
            // them together.
            r = {record(ChoiceToo), record(Check),         record(Check),    record(Real),
                 record(RadioGroup, 2), record(ChoiceToo), record(RadioGroup, 1)};
            break;
        case pref_page::Export:
            r = {record(Check), record(ChoiceToo), record(RadioGroup, 1)};
            break;
        case pref_page::Sampling:
            r = {record(Integer, kMostPrefSamples, kFewestPrefSamples),
                 record(Integer, kMostPrefSamples, kFewestPrefSamples),
                 record(Integer, kMostPrefSamples, kFewestPrefSamples),
                 record(Integer, kMostIterationPrefSamples, kFewestIterationPrefSamples)};
            break;
        case pref_page::System:
            r = {record(Real),      record(StaticText), record(Real),      record(StaticText),
                 record(pref_record::ColorMenu), record(ChoiceToo), record(Check), record(ChoiceToo)};
            r[1].value = std::u16string();
            r[3].value = std::u16string();
            break;
        default:
            break;
    }
}

// pageType must be a valid page type, as it is used as an index before the switch. Discard matters
// only to the Text and System handlers, which hold buffers; the others do nothing with it.
int runPrefTransfer(int pageType, int mode, PrefSession& session) {
    std::vector<ControlRecord>& r = session.pages[static_cast<std::size_t>(pageType)];
    // Skips a page that is not in this run, whose list is empty, and guarantees that the fixed
    // indices in the handlers exist.
    if (r.size() != static_cast<std::size_t>(kPrefRecordCounts[static_cast<std::size_t>(pageType)])) {
        return 0;
    }
    switch (pageType) {
        case pref_page::Units:
            transferUnits(mode, r, session.working.sketch);
            return 0;
        case pref_page::Color:
            transferColors(mode, r, session.working.sketch);
            return 0;
        case pref_page::Text:
            return transferText(mode, r, session);
        case pref_page::Tools:
            transferTools(mode, r, session.working);
            return 0;
        case pref_page::Export:
            transferExport(mode, r, session.working);
            return 0;
        case pref_page::Sampling:
            transferSampling(mode, r, session.working);
            return 0;
        case pref_page::System:
            transferSystem(mode, r, session);
            return 0;
        default:
            return 0;
    }
}

// The slider runs against the stored number: a smaller fade gives a higher position. The sign is
// ignored, so a fade that is switched off still shows its remembered position; 0 has none to show
// and gets 9.
std::int32_t fadeSliderOf(std::int32_t fade) {
    if (fade == 0) {
        return kFadeSliderWhenOff;
    }
    return std::clamp(kFastestTraceFade - std::abs(fade), 0, kFadeSliderMaximum);
}

// A negative fade means off but remembers its size. Unticking at 6 stores -6, which loads as an
// unticked box with the slider where it was; the slider's own position is ignored while unticked.
// An old fade of 0 stays 0.
std::int32_t fadeOf(bool ticked, std::int32_t slider, std::int32_t oldFade) {
    if (ticked) {
        return kFastestTraceFade - std::clamp(slider, 0, kFadeSliderMaximum);
    }
    return -std::abs(oldFade);
}

float polygonOpacityOf(double percent, bool framed) {
    float opacity = static_cast<float>(percent / 100);
    // Written as a negated comparison so that NaN is caught too: it becomes 0.1 without a frame,
    // and 1 in the return below with one.
    if (!(opacity >= kFewestUnframedOpacity) && !framed) {
        opacity = kFewestUnframedOpacity;
    }
    // Opacity is a fraction: more than all of it means all of it.
    return std::clamp(std::isnan(opacity) ? 1.0f : opacity, 0.0f, 1.0f);
}

// A factor that is not in the table, such as 3, shows as position 0 and so is stored as 1 at the
// next Store.
int bitmapScaleIndexOf(std::int32_t factor) {
    const auto at = std::find(kBitmapScales.begin(), kBitmapScales.end(), factor);
    return at != kBitmapScales.end() ? static_cast<int>(at - kBitmapScales.begin()) : 0;
}

std::int32_t bitmapScaleOf(int index) {
    return index <= 0 ? 1 : index > 3 ? 8 : kBitmapScales[static_cast<std::size_t>(index)];
}

// The result is always positive, so callers may divide by it. Pixels, an unknown unit and a factor
// that is zero or less all give 1.
double pixelsPerDisplayUnit(const PreferencesRecord& prefs, std::int32_t unit) {
    if (unit <= kPixels || unit > kInches) {
        return 1.0;
    }
    const double factor = prefs.pixelsPerUnit[static_cast<std::size_t>(unit)];
    return factor > 0 ? factor : 1.0;
}

// Multiplies by 3 / 0.033 and divides by the pixels per unit: a stored 1.1 is 100 in pixels, or
// 2.5 in a unit of 40 pixels. storedMotionSpeed is the exact inverse, so both must change
// together.
double shownMotionSpeed(double stored, const PreferencesRecord& prefs, std::int32_t unit) {
    return stored * kSpeedStepFactor / kSpeedTickSeconds / pixelsPerDisplayUnit(prefs, unit);
}

double storedMotionSpeed(double shown, const PreferencesRecord& prefs, std::int32_t unit) {
    return shown * pixelsPerDisplayUnit(prefs, unit) * kSpeedTickSeconds / kSpeedStepFactor;
}

// Converts the numbers in the records, not the preferences, so entries that are not yet stored
// survive a unit change. An empty page, an unchanged unit or one out of range leaves everything as
// it is.
void convertSystemRecords(PrefSession& session, std::int32_t newUnit) {
    std::vector<ControlRecord>& r = session.pages[pref_page::System];
    if (r.empty() || newUnit == session.systemUnit || newUnit < kPixels || newUnit > kInches) {
        return;
    }
    const PreferencesRecord& prefs = session.working;
    // Goes through pixels: 2.5 in a unit of 40 pixels is 100, which becomes 1 in a unit of 100
    // pixels.
    realOf(r[0]) = realOf(r[0]) * pixelsPerDisplayUnit(prefs, session.systemUnit) /
                   pixelsPerDisplayUnit(prefs, newUnit);
    // Resolutions are per inch unless per centimetre.
    const auto perUnit = [&prefs](std::int32_t unit) {
        // Pixels borrow the inch factor, so switching between pixels and inches leaves the
        // resolution unchanged although the speed changes.
        return pixelsPerDisplayUnit(prefs, unit == kPixels ? std::int32_t{kInches} : unit);
    };
    realOf(r[2]) = realOf(r[2]) / perUnit(session.systemUnit) * perUnit(newUnit);
    // Updated only after both conversions, which still need the old unit.
    session.systemUnit = newUnit;
    setUnitLabels(r, newUnit);
}

void setGraphicsChoices(const GraphicsChoices& choices) {
    graphics = choices;
}

std::vector<int> graphicsListEntries() {
    return graphics.entries != nullptr ? graphics.entries() : acceleratedGraphicsEntries();
}

// Zero and negative back ends take position 0. One missing from the list takes OpenGL's position,
// or 0 if OpenGL is missing too.
int graphicsListPositionOf(std::int32_t backEnd) {
    if (backEnd <= 0) {
        return 0;
    }
    const std::vector<int> entries = graphicsListEntries();
    auto at = std::find(entries.begin(), entries.end(), backEnd);
    if (at == entries.end()) {
        at = std::find(entries.begin(), entries.end(), kPictureBackEndOpenGL);
    }
    return at == entries.end() ? 0 : static_cast<int>(at - entries.begin());
}

// Position 0 always means back end 0, whatever the first entry holds. A position past the end
// takes the last entry: with three entries, 7 gives the third.
std::int32_t graphicsBackEndAt(int position) {
    const std::vector<int> entries = graphicsListEntries();
    if (position <= 0 || entries.empty()) {
        return 0;
    }
    return entries[static_cast<std::size_t>(std::min(position, static_cast<int>(entries.size()) - 1))];
}

const std::vector<CodePageChoice>& codePageChoices() {
    static const std::vector<CodePageChoice> choices = [] {
        std::vector<CodePageChoice> made;
        const auto rows = textEncodingTable();
        for (int row = 0; row < kTextEncodingCount; ++row) {
            const TextEncodingRow& entry = rows[static_cast<std::size_t>(row)];
            // Leaves out rows without a code page number, rows not marked as offered and rows that
            // cannot be converted here. List positions therefore differ from table rows, which is
            // why each choice keeps its row.
            if (entry.codePage == 0 || entry.offered == 0 || !textEncodingConvertible(row)) {
                continue;
            }
            const std::string digits = std::to_string(entry.codePage);
            made.push_back({row, entry.codePage, std::u16string(digits.begin(), digits.end())});
        }
        QCollator collator;
        // Compares digits by value, putting 932 before 1250; plain text order would put 1250
        // first.
        collator.setNumericMode(true);
        std::stable_sort(made.begin(), made.end(), [&collator](const CodePageChoice& a, const CodePageChoice& b) {
            return collator.compare(QString::fromStdU16String(a.name), QString::fromStdU16String(b.name)) < 0;
        });
        return made;
    }();
    return choices;
}

// Returns 0 both for the first choice and for a row that is not in the list, so a caller cannot
// tell the two apart.
int codePageChoiceIndex(int row) {
    const std::vector<CodePageChoice>& choices = codePageChoices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].row == row) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

}  // namespace trellion
