// The Preferences sheet's records: one block of control records per page
// type, their controls, and the transfer of each block to and from the
// working copy of the preferences (load, store, discard).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/styles/mfs_text_style.h"
#include "dialogs/framework/control_record.h"
#include "draw/backbuffer/accelerated_graphics_choice.h"
#include "model/sketch/preferences.h"

namespace trellion {

struct ColorList;

namespace pref_page {
inline constexpr int Units = 0;
inline constexpr int Color = 1;
inline constexpr int Text = 2;
inline constexpr int Tools = 3;
inline constexpr int Export = 4;
inline constexpr int Sampling = 5;
inline constexpr int System = 6;
inline constexpr int Count = 7;
inline constexpr int FirstAdvanced = Export;
}  // namespace pref_page

namespace pref_mode {
inline constexpr int Load = 0;
inline constexpr int Store = 1;
inline constexpr int Discard = 2;
}  // namespace pref_mode

// Record types the pages handle themselves.
namespace pref_record {
inline constexpr std::int32_t Color = 9;
inline constexpr std::int32_t ColorMenu = 10;
inline constexpr std::int32_t TextStyles = 14;
}  // namespace pref_record

// Apply To: 0 this sketch, 1 new sketches, 2 both.
namespace apply_mode {
inline constexpr int ThisSketch = 0;
inline constexpr int NewSketches = 1;
inline constexpr int Both = 2;
}  // namespace apply_mode

inline constexpr std::array<int, pref_page::Count> kPrefRecordCounts = {5, 13, 8, 7, 3, 4, 8};
inline constexpr int kPrefFirstHelpTopic = 25;

// The bounds of the sampling fields.
inline constexpr std::int32_t kFewestPrefSamples = 20;
inline constexpr std::int32_t kMostPrefSamples = 500000;
inline constexpr std::int32_t kFewestIterationPrefSamples = 5;
inline constexpr std::int32_t kMostIterationPrefSamples = 400000;
// The screen resolution a user may type, in pixels per inch or centimetre.
inline constexpr std::int32_t kFewestPixelsPerUnit = 1;
inline constexpr std::int32_t kMostPixelsPerUnit = 10000;

// Controls of the Apply To boxes on the basic pages.
inline constexpr int kApplyThisSketchId = 1264;
inline constexpr int kApplyNewSketchesId = 1265;

// Everything one run of the sheet works on.
struct PrefSession {
    PrefSession() = default;
    ~PrefSession();
    PrefSession(const PrefSession&) = delete;
    PrefSession& operator=(const PrefSession&) = delete;

    PreferencesRecord working;
    int applyMode = apply_mode::ThisSketch;
    bool sketchExists = false;
    bool advanced = false;
    // A page type's records; empty when the page is not part of this run.
    std::array<std::vector<ControlRecord>, pref_page::Count> pages;
    int startType = 0;
    // The Text page's copy of the six new-object text styles (its record 7),
    // from the engine's allocator; null when it could not be had.
    MfsTextStyle* textStyles = nullptr;
    // The System page's copy of the colour menu (its record 4), owned.
    ColorList* colorMenu = nullptr;
    // The distance unit in which the System page shows lengths.
    std::int32_t systemUnit = kCentimetres;
    // The resolution this run of the program uses (the stored one at start).
    std::int32_t liveResolution = 100;
    // Alert 139 is due: the resolution changed by more than 1.
    bool restartNeeded = false;
};

// The control of a record, 0 for none.
int prefControlIdOf(int pageType, int record);
// The control the sheet grows to show.
int prefExtentControlOf(int pageType);

// Fills the page's records from their template (types, ranges, flags).
void fillPrefTemplate(int pageType, std::vector<ControlRecord>& records);
// The transfer handler of a page type: 0, or 100 when the Text page's
// styles cannot be had.
int runPrefTransfer(int pageType, int mode, PrefSession& session);

// Frees the Text page's styles and the System page's colour-menu copy.
void freePrefBuffers(PrefSession& session);

// The conversions the pages show.
std::int32_t fadeSliderOf(std::int32_t fade);
std::int32_t fadeOf(bool ticked, std::int32_t slider, std::int32_t oldFade);
float polygonOpacityOf(double percent, bool framed);
int bitmapScaleIndexOf(std::int32_t factor);
std::int32_t bitmapScaleOf(int index);
double pixelsPerDisplayUnit(const PreferencesRecord& prefs, std::int32_t unit);
double shownMotionSpeed(double stored, const PreferencesRecord& prefs, std::int32_t unit);
double storedMotionSpeed(double shown, const PreferencesRecord& prefs, std::int32_t unit);

// The live callback's unit change on the System page's records.
void convertSystemRecords(PrefSession& session, std::int32_t newUnit);

// The accelerated-graphics list: the back ends it offers, in list order
// (the software buffer only while it can run), the back buffers' own
// unless a test puts its own in. A back end the list does not offer shows,
// and is stored, as OpenGL. A choice is taken by the back buffers'
// `chooseAcceleratedGraphics`.
struct GraphicsChoices {
    std::vector<int> (*entries)() = nullptr;
};
void setGraphicsChoices(const GraphicsChoices& choices);
std::vector<int> graphicsListEntries();
int graphicsListPositionOf(std::int32_t backEnd);
std::int32_t graphicsBackEndAt(int position);

// The code-page list: the offered encodings this machine converts, sorted by
// name with digit runs compared as numbers. Built once.
struct CodePageChoice {
    int row;
    std::uint32_t codePage;
    std::u16string name;
};
const std::vector<CodePageChoice>& codePageChoices();
int codePageChoiceIndex(int row);

}  // namespace trellion
