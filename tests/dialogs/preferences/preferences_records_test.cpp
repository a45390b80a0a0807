// The Preferences sheet by calls: each page's records against the
// preferences they stand for, the unit conversions of the System page, the
// start page, and where OK sends the values by the Apply To choice.
#include <gtest/gtest.h>

#include <QCollator>
#include <cmath>

#include "core/memory/memory_reserve.h"
#include "dialogs/preferences/pref_records.h"
#include "dialogs/preferences/pref_session.h"
#include "dialogs/preferences/pref_texts.h"
#include "document/open_document/document_record.h"
#include "document/preferences/preferences_file.h"
#include "draw/port/color_utilities.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/tree/mfs_node.h"
#include "support/sketch_building.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "../dialog_fixture.h"

namespace trellion {
namespace {

// Tests work in one of two ways. Some fill a PrefSession through load, change records as a user
// would and call finishPrefPages, which writes the records back to session.working. Others install
// a sheet runner that edits the session in place of a user and let runPreferencesDialog carry the
// values to the sketch and the global preferences. Runner, last page and graphics choices outlive
// a test, so TearDown clears them.
class PreferencesRecordsTest : public testing::DialogTest {
  protected:
    void TearDown() override {
        setPrefSheetRunner(nullptr);
        setLastPrefPageType(0);
        setGraphicsChoices({});
        // Tests that free their document themselves set the pointer back to null, which keeps it
        // from being freed a second time here.
        if (document_ != nullptr) freeDocument(document_);
        testing::DialogTest::TearDown();
    }
    // A session over the given preferences with every page's records loaded.
    void load(PrefSession& session, const PreferencesRecord& prefs, bool advanced = true) {
        // The preferences, live resolution and sheet kind must be in the session before
        // buildPrefPages, which makes the records from them. The ASSERT leaves just this helper
        // when it fails; the calling test goes on.
        session.working = prefs;
        session.liveResolution = prefs.liveResolution;
        session.advanced = advanced;
        ASSERT_EQ(buildPrefPages(session), 0);
    }
    // Takes a page type and the record's position on that page, counted from 0, not a control id.
    // The same holds for real and at.
    static std::int32_t integer(const PrefSession& s, int page, int record) {
        return s.pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(record)].integer();
    }
    static double real(const PrefSession& s, int page, int record) {
        return s.pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(record)].real();
    }
    // Returns a reference, so assigning to the record's value plays the part of the user changing
    // the control.
    static ControlRecord& at(PrefSession& s, int page, int record) {
        return s.pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(record)];
    }
    Sketch* openPage() {
        EXPECT_EQ(newDocument(&document_, nullptr), 0);
        Sketch* page = nullptr;
        EXPECT_EQ(addNewPage(document_, &page, nullptr, false), 0);
        // Creating the document and adding a page may mark it modified; clearing the flag leaves
        // any later mark to the dialog under test.
        setDocumentModified(document_, false);
        return page;
    }

    // Owned by the fixture: made by openPage, freed in TearDown or by the test, and null while
    // there is no document.
    DocumentRecord* document_ = nullptr;
};

TEST_F(PreferencesRecordsTest, RecordCountsControlsAndHelp) {
    PrefSession session;
    load(session, PreferencesRecord{});
    // The advanced sheet is loaded here, since the basic one leaves the System page without
    // records and its count would not match.
    for (int type = 0; type < pref_page::Count; ++type)
        EXPECT_EQ(session.pages[static_cast<std::size_t>(type)].size(),
                  static_cast<std::size_t>(kPrefRecordCounts[static_cast<std::size_t>(type)]))
            << type;
    EXPECT_EQ(prefControlIdOf(pref_page::Color, 12), 0);
    EXPECT_EQ(prefControlIdOf(pref_page::System, 7), 1700);
    EXPECT_EQ(prefControlIdOf(pref_page::Units, 5), 0);
    EXPECT_EQ(prefExtentControlOf(pref_page::Tools), 1560);
}

TEST_F(PreferencesRecordsTest, FadeSettingAndSlider) {
    struct Case {
        std::int32_t stored;
        bool ticked;
        std::int32_t slider;
        bool tick;           // what the user leaves the box at
        std::int32_t moveTo;  // -1: the slider stays
        std::int32_t result;
    };
    // The slider runs against the stored speed: position = 16 - |speed|. A stored -5 shows at 11,
    // 3 shows at 13, and position 0 gives 16. A stored 0 counts as speed 7, hence position 9. The
    // sign carries the tick: positive is on, negative is off.
    const std::vector<Case> cases = {
        {-5, false, 11, true, -1, 5},   // off keeps its speed; ticking brings it back
        {0, false, 9, true, -1, 7},     // never set: the middle
        {7, true, 9, false, -1, -7},    // off keeps the speed as a negative
        {3, true, 13, true, 0, 16},     // the left end fades fastest
    };
    for (const Case& c : cases) {
        PreferencesRecord prefs;
        prefs.sketch.traceFade = c.stored;
        PrefSession session;
        load(session, prefs, false);
        EXPECT_EQ(integer(session, pref_page::Color, 0), c.ticked ? 1 : 0) << c.stored;
        EXPECT_EQ(integer(session, pref_page::Color, 1), c.slider) << c.stored;
        at(session, pref_page::Color, 0).value = std::int32_t{c.tick ? 1 : 0};
        // Position 0 is a real place on the slider, its left end, so "not moved" has to be -1 and
        // the test here is >= 0.
        if (c.moveTo >= 0) at(session, pref_page::Color, 1).value = c.moveTo;
        finishPrefPages(session, true);
        EXPECT_EQ(session.working.sketch.traceFade, c.result) << c.stored;
    }
}

TEST_F(PreferencesRecordsTest, ColoursToolsExportAndSamplingRoundTrips) {
    PreferencesRecord prefs;
    prefs.sketch.componentColors[0] = 0x0000FF;  // red in the low byte
    prefs.sketch.randomInteriorColors = 1;
    // Neither 4 nor 3 is a value its list can write. Magnetism 4 shows as position 1 and comes
    // back as 5; scale 3 shows as position 0 and comes back as 1. Passing through the sheet thus
    // changes both without a user edit.
    prefs.magnetism = 4;
    prefs.bitmapScale = 3;
    PrefSession session;
    load(session, prefs);
    EXPECT_EQ(integer(session, pref_page::Color, 4), 0x0000FF);
    // The interiors' button is disabled while interiors are random.
    EXPECT_EQ(at(session, pref_page::Color, 7).flags & kRecordEnabled, 0);
    EXPECT_EQ(integer(session, pref_page::Tools, 0), 1);  // "Medium"
    EXPECT_EQ(integer(session, pref_page::Export, 1), 0);  // any other factor: "100%"
    // The record holds the opacity in percent, while the preferences store a fraction: 50 here
    // stands for 0.5.
    EXPECT_DOUBLE_EQ(real(session, pref_page::Tools, 3), 50);
    EXPECT_EQ(at(session, pref_page::Sampling, 0).maximum, 250000);
    // The component colours begin at record 4, so record 5 is componentColors[1], the one checked
    // after the write-back.
    at(session, pref_page::Color, 5).value = std::int32_t{0x00FF00};
    finishPrefPages(session, true);
    EXPECT_EQ(session.working.magnetism, 5);
    EXPECT_EQ(session.working.bitmapScale, 1);
    EXPECT_EQ(session.working.sketch.componentColors[1], 0x00FF00U);
}

TEST_F(PreferencesRecordsTest, DefaultColoursOnTheColorPage) {
    PreferencesRecord prefs;
    setDefaultPreferences(&prefs, false);
    PrefSession session;
    load(session, prefs, false);
    // Seven colours in the order of componentColors, shown by records 4 to 10 of the Color page;
    // the loop adds 4 to the index for that reason.
    const std::vector<ColorRef> expected = {makeColorRef(255, 0, 0),     makeColorRef(0, 0, 128),
                                            makeColorRef(0, 128, 0),     makeColorRef(138, 102, 217),
                                            makeColorRef(128, 0, 128),   makeColorRef(128, 0, 0),
                                            makeColorRef(255, 0, 255)};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(static_cast<ColorRef>(integer(session, pref_page::Color, static_cast<int>(4 + i))), expected[i]) << i;
    EXPECT_EQ(makeColorRef(255, 0, 0), 0xFFU);  // red in the low byte
    EXPECT_EQ(integer(session, pref_page::Color, 1), 9);
    EXPECT_EQ(integer(session, pref_page::Units, 0), kCentimetres);
    EXPECT_EQ(integer(session, pref_page::Units, 1), 2);
    EXPECT_EQ(integer(session, pref_page::Tools, 5), 2);  // "Automatic"
    EXPECT_EQ(integer(session, pref_page::Tools, 6), 1);  // "Wide"
}

TEST_F(PreferencesRecordsTest, PolygonOpacityAndBitmapScale) {
    struct Opacity {
        double percent;
        bool framed;
        float stored;
    };
    // Percent is limited to 0 to 100 and divided by 100, and a polygon without a frame gets no
    // less than 0.1. So 5 gives 0.1 unframed but 0.05 framed, 500 gives 1.0 and -20 framed gives
    // 0.
    for (const Opacity& c : std::vector<Opacity>{{5, false, 0.1f}, {5, true, 0.05f}, {75, false, 0.75f},
                                                 {500, false, 1.0f}, {-20, true, 0.0f}})
        EXPECT_FLOAT_EQ(polygonOpacityOf(c.percent, c.framed), c.stored) << c.percent << c.framed;
    // Factors 1, 2, 4 and 8 take positions 0 to 3; a factor outside the list, such as 3 or 16,
    // falls back to position 0.
    const std::vector<std::pair<std::int32_t, int>> scales = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {3, 0}, {16, 0}};
    for (const auto& [factor, index] : scales) EXPECT_EQ(bitmapScaleIndexOf(factor), index) << factor;
    // Position 4 lies beyond the last entry, 3, and still yields the largest factor, 8.
    EXPECT_EQ(bitmapScaleOf(4), 8);
    EXPECT_EQ(bitmapScaleOf(2), 4);
}

TEST_F(PreferencesRecordsTest, SystemPageSpeedResolutionAndUnitChange) {
    PreferencesRecord prefs;
    prefs.liveResolution = 96;
    prefs.screenResolution = 96;
    normalizePreferences(&prefs);
    prefs.sketch.lengthUnit = kPixels;
    {
        // A session of its own scope: its records are built in pixels, and the change of unit in
        // prefs below needs a freshly built session to show.
        PrefSession session;
        load(session, prefs);
        EXPECT_NEAR(real(session, pref_page::System, 0), 108, 1e-9);
        EXPECT_EQ(at(session, pref_page::System, 1).text(), u"pix/sec");
    }
    prefs.sketch.lengthUnit = kCentimetres;
    PrefSession session;
    load(session, prefs);
    // 108 pixels per second at 96 pixels per inch are 1.125 inches, times 2.54 gives 2.8575 cm per
    // second.
    EXPECT_NEAR(real(session, pref_page::System, 0), 2.857, 1e-3);
    // The resolution is shown per length unit as well: 96 pixels per inch are about 37.8 pixels
    // per centimetre.
    EXPECT_NEAR(real(session, pref_page::System, 2), 96 / 2.54, 1e-9);
    EXPECT_EQ(at(session, pref_page::System, 3).text(), u"pix/cm");
    // The Units page switches to inches: the same 108 pixels per second.
    at(session, pref_page::Units, 0).value = std::int32_t{kInches};
    // The callback carries a change on one page over to the others. Without it the System records
    // would keep their centimetre values and unit texts after the switch to inches.
    EXPECT_EQ(prefSheetLiveCallback(session), 0);
    EXPECT_NEAR(real(session, pref_page::System, 0), 1.125, 1e-9);
    EXPECT_NEAR(real(session, pref_page::System, 2), 96, 1e-9);
    EXPECT_EQ(at(session, pref_page::System, 1).text(), u"inches/sec");
    EXPECT_EQ(at(session, pref_page::System, 3).text(), u"pix/inch");
    finishPrefPages(session, true);
    EXPECT_NEAR(session.working.motionBaseSpeed, 1.188, 1e-9);
    // The resolution went from 96 to 37.8 per centimetre and back to 96 per inch; the round trip
    // must not count as a change, or the user would be asked to restart for switching units.
    EXPECT_EQ(session.working.screenResolution, 96);
    EXPECT_FALSE(session.restartNeeded);
}

TEST_F(PreferencesRecordsTest, AResolutionChangeOfMoreThanOneWantsARestart) {
    struct Case {
        double typed;
        std::int32_t stored;
        bool restart;
    };
    // The typed value is compared with the old 96 first. 96.8 is 0.8 away, so 96 stays; 120.4 and
    // 97.6 are more than one away, so they are rounded to 120 and 98 and want a restart.
    for (const Case& c : std::vector<Case>{{96.8, 96, false}, {120.4, 120, true}, {97.6, 98, true}}) {
        PreferencesRecord prefs;
        prefs.liveResolution = 96;
        prefs.screenResolution = 96;
        // With inches the field already holds pixels per inch, so the typed numbers reach the
        // comparison without a unit conversion.
        prefs.sketch.lengthUnit = kInches;
        normalizePreferences(&prefs);
        PrefSession session;
        load(session, prefs);
        at(session, pref_page::System, 2).value = c.typed;
        finishPrefPages(session, true);
        EXPECT_EQ(session.working.screenResolution, c.stored) << c.typed;
        EXPECT_EQ(session.restartNeeded, c.restart) << c.typed;
    }
}

TEST_F(PreferencesRecordsTest, SamplingMaximaFollowTheMaximumField) {
    PrefSession session;
    load(session, PreferencesRecord{});
    // Record 2 is the overall maximum. Lowering it to 30000 pulls down the upper limits of records
    // 0 and 1 at the next callback, while the lower limit of 20 stays.
    at(session, pref_page::Sampling, 2).value = std::int32_t{30000};
    prefSheetLiveCallback(session);
    EXPECT_EQ(at(session, pref_page::Sampling, 0).maximum, 30000);
    EXPECT_EQ(at(session, pref_page::Sampling, 1).maximum, 30000);
    EXPECT_EQ(at(session, pref_page::Sampling, 0).minimum, 20);
}

TEST_F(PreferencesRecordsTest, GraphicsListWithAndWithoutTheSoftwareBuffer) {
    // Without the software buffer position 1 is OpenGL, value 2, both ways.
    setGraphicsChoices({.entries = [] { return std::vector<int>{0, 2}; }});
    EXPECT_EQ(graphicsListPositionOf(2), 1);
    EXPECT_EQ(graphicsBackEndAt(1), 2);
    // Value 1, the software buffer, is not in this list, yet a stored 1 still gets a position that
    // exists: that of OpenGL.
    EXPECT_EQ(graphicsListPositionOf(1), 1);
    EXPECT_EQ(graphicsBackEndAt(0), 0);
    // With all three entries present, position and value agree, so the lookups give back what they
    // are given.
    setGraphicsChoices({.entries = [] { return std::vector<int>{0, 1, 2}; }});
    EXPECT_EQ(graphicsListPositionOf(2), 2);
    EXPECT_EQ(graphicsListPositionOf(1), 1);
    EXPECT_EQ(graphicsBackEndAt(1), 1);
    EXPECT_EQ(graphicsBackEndAt(2), 2);
}

TEST_F(PreferencesRecordsTest, CodePagesInNumericOrder) {
    const std::vector<CodePageChoice>& choices = codePageChoices();
    // Must stop the test when it fails, since back() below is undefined on an empty vector.
    ASSERT_FALSE(choices.empty());
    QCollator collator;
    // Numeric mode compares runs of digits as numbers, so a 2 comes before a 10, which plain text
    // order would reverse.
    collator.setNumericMode(true);
    for (std::size_t i = 1; i < choices.size(); ++i)
        EXPECT_LE(collator.compare(QString::fromStdU16String(choices[i - 1].name),
                                   QString::fromStdU16String(choices[i].name)),
                  0);
    // The argument is the entry's row, not its place in the sorted list; the last entry's row must
    // lead to the last index. A row that is not found, such as -7, gives index 0.
    EXPECT_EQ(codePageChoiceIndex(choices.back().row), static_cast<int>(choices.size()) - 1);
    EXPECT_EQ(codePageChoiceIndex(-7), 0);
}

TEST_F(PreferencesRecordsTest, StartPageOfEachSheet) {
    struct Case {
        int last;
        bool advanced;
        int start;
    };
    // The last page is opened again if this kind of sheet offers it, else the sheet's own first
    // choice: 5 stays 5 in the advanced sheet but becomes 0 in the basic one, while 0 and 3 become
    // 4 in the advanced sheet.
    for (const Case& c : std::vector<Case>{{0, true, 4}, {5, true, 5}, {5, false, 0}, {2, false, 2}, {3, true, 4}}) {
        setLastPrefPageType(c.last);
        PrefSession session;
        load(session, PreferencesRecord{}, c.advanced);
        EXPECT_EQ(session.startType, c.start) << c.last << c.advanced;
        EXPECT_EQ(session.pages[pref_page::System].empty(), !c.advanced);
    }
}

TEST_F(PreferencesRecordsTest, ApplyToBoxes) {
    // The second argument says whether there is a sketch to apply to. Without one the boxes are
    // disabled and new sketches is the choice shown.
    const ApplyToBoxes none = applyToBoxesOf(apply_mode::NewSketches, false);
    EXPECT_FALSE(none.thisSketch);
    EXPECT_TRUE(none.newSketches);
    EXPECT_FALSE(none.enabled);
    EXPECT_TRUE(applyToBoxesOf(apply_mode::Both, true).thisSketch);
    // The way back from boxes to mode, with this sketch as the first argument and new sketches as
    // the second.
    EXPECT_EQ(applyModeOf(true, false), apply_mode::ThisSketch);
    EXPECT_EQ(applyModeOf(true, true), apply_mode::Both);
    EXPECT_EQ(applyModeOf(false, true), apply_mode::NewSketches);
}

TEST_F(PreferencesRecordsTest, WhereOkSendsTheValues) {
    struct Case {
        bool withSketch;
        bool advanced;
        int mode;  // -1: as the sheet opened
        bool sketchTakesColour;
        bool appTakesColour;
        bool appTakesOpacity;
    };
    // The colour follows the Apply To choice, but the opacity reaches the global preferences in
    // each basic case, even when the colour goes to this sketch alone.
    const std::vector<Case> cases = {
        {true, false, -1, true, false, true},   // basic, this sketch: the Tools fields still go
        {true, false, apply_mode::Both, true, true, true},
        {true, false, apply_mode::NewSketches, false, true, true},
        {false, false, -1, false, true, true},  // no sketch: new sketches only
        {true, true, -1, false, false, true},   // advanced: the app's, not the sketch part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.withSketch << c.advanced << c.mode);
        // The cases write to the same global preferences, so without a reset a colour sent by one
        // case would still be found by the next.
        resetGlobalPreferences();
        Sketch* page = c.withSketch ? openPage() : nullptr;
        const Sketch* before = currentSketch();
        if (page != nullptr) setCurrentSketch(page);
        int openedMode = -1;
        setPrefSheetRunner([&](PrefSession& session) {
            // Read before the mode is overridden below, so that it shows what the sheet opened
            // with: this sketch if there is one, else new sketches.
            openedMode = session.applyMode;
            if (!session.advanced) {
                at(session, pref_page::Color, 4).value = std::int32_t{0x123456};
                at(session, pref_page::Tools, 3).value = 30.0;
            } else {
                at(session, pref_page::Sampling, 3).value = std::int32_t{777};
            }
            if (c.mode >= 0) session.applyMode = c.mode;
            // Returning true stands for OK. The runner is called inside runPreferencesDialog, so
            // the locals it captures by reference are still alive.
            return true;
        });
        ASSERT_TRUE(runPreferencesDialog(c.advanced));
        EXPECT_EQ(openedMode, c.withSketch ? apply_mode::ThisSketch : apply_mode::NewSketches);
        // In an advanced run the runner edits a sampling record and no colour, so no place may
        // show the new colour whatever the case says.
        const bool colourSent = !c.advanced;
        if (page != nullptr) {
            EXPECT_EQ(page->prefs.componentColors[0] == 0x123456U, c.sketchTakesColour && colourSent);
            // The sketch is recomputed and its document modified in every mode but new sketches only.
            EXPECT_EQ(isDocumentModified(document_), c.mode != apply_mode::NewSketches);
        }
        EXPECT_EQ(globalPreferences().sketch.componentColors[0] == 0x123456U, c.appTakesColour && colourSent);
        if (c.advanced) {
            EXPECT_EQ(globalPreferences().maxIterationSamples, 777);
        } else {
            // The 30 percent typed in the runner is stored as 0.3; 0.5 is the value after the
            // reset.
            EXPECT_FLOAT_EQ(globalPreferences().newInteriorOpacity, c.appTakesOpacity ? 0.3f : 0.5f);
        }
        setCurrentSketch(const_cast<Sketch*>(before));
        // Each case opens a document of its own. The null lets the next case start without one and
        // keeps TearDown from freeing this one again.
        if (document_ != nullptr) {
            freeDocument(document_);
            document_ = nullptr;
        }
    }
}

TEST_F(PreferencesRecordsTest, TurningFadingOnSetsTracesFading) {
    struct Case {
        std::int32_t before;
        bool tick;
        std::int32_t slider;
        bool armed;
    };
    // The heartbeat starts just on the change from off, stored as 0 or negative, to on. Going from
    // 5 to another speed (slider 3 is speed 13) leaves it alone, as does unticking the box.
    const std::vector<Case> cases = {
        {0, true, 9, true},    // on from never
        {-5, true, 11, true},  // on again
        {5, true, 3, false},   // a new speed of an active fade
        {5, false, 11, false}, // off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Sketch* page = openPage();
        page->prefs.traceFade = c.before;
        page->traceBounds = Rect16{10, 10, 50, 50};
        // The program's list of open documents is replaced by a visit to this test's one document,
        // which lets the dialog find the page.
        setPrefApplyServices({.refreshContrastColors = nullptr,
                              .forEachOpenDocument = [this](const std::function<void(DocumentRecord*)>& visit) {
                                  visit(document_);
                              },
                              .restartToolFolder = nullptr});
        const Sketch* before = currentSketch();
        setCurrentSketch(page);
        setPrefSheetRunner([&c](PrefSession& session) {
            at(session, pref_page::Color, 0).value = std::int32_t{c.tick ? 1 : 0};
            at(session, pref_page::Color, 1).value = c.slider;
            return true;
        });
        ASSERT_TRUE(runPreferencesDialog(false));
        EXPECT_EQ(page->heartbeat.active != 0, c.armed);
        setCurrentSketch(const_cast<Sketch*>(before));
        // Removed before the document is freed, because the visiting function passes document_ on
        // and must not outlive it.
        setPrefApplyServices({});
        freeDocument(document_);
        document_ = nullptr;
    }
}

TEST_F(PreferencesRecordsTest, TheFewestSamplesTheSheetTakesAreKept) {
    resetGlobalPreferences();
    setPrefSheetRunner([](PrefSession& session) {
        // 20 is the lower limit of this record, so the test checks that the limit itself is
        // accepted and stored unchanged.
        at(session, pref_page::Sampling, 0).value = std::int32_t{20};
        return true;
    });
    ASSERT_TRUE(runPreferencesDialog(true));
    EXPECT_EQ(globalPreferences().locusSamples, 20);
}

TEST_F(PreferencesRecordsTest, ResetAllBringsBackTheDefaultsForBoth) {
    PreferencesRecord prefs;
    // Each value differs from its default, so the checks after the reset cannot pass by chance:
    // list position 0, centimetres and 250000.
    prefs.magnetism = 9;
    prefs.sketch.lengthUnit = kInches;
    prefs.maxSamples = 30000;
    PrefSession session;
    session.sketchExists = true;
    load(session, prefs);
    // Spoils a colour outside the session, to see that the menu made by the reset begins with the
    // standard colour again.
    customColors()[0] = makeColorRef(1, 1, 1);
    resetAllPreferences(session);
    EXPECT_EQ(session.applyMode, apply_mode::Both);
    EXPECT_EQ(integer(session, pref_page::Tools, 0), 0);
    EXPECT_EQ(integer(session, pref_page::Units, 0), kCentimetres);
    EXPECT_EQ(integer(session, pref_page::Sampling, 2), 250000);
    EXPECT_EQ(at(session, pref_page::System, 3).text(), u"pix/cm");
    ASSERT_NE(session.colorMenu, nullptr);
    EXPECT_EQ(colorListColors(session.colorMenu)[0], standardColors()[0]);
    // The custom colours are shared beyond this session, so they are put back for the tests that
    // follow.
    resetColorUtilities();
}

// Walks siblings in the loop and children by recursion, and stops at the first style node. A null
// node, as for an empty tree or a leaf's children, gives false.
bool hasStyleNode(const MfsNode* node) {
    for (; node != nullptr; node = node->nextSibling)
        if (node->kind == kMfsStyle || hasStyleNode(node->firstChild)) return true;
    return false;
}

TEST_F(PreferencesRecordsTest, AnItalicsChangeLaysTheLabelsOutAgain) {
    Sketch* page = openPage();
    const Sketch* before = currentSketch();
    setCurrentSketch(page);
    GObj* point = testing::freePointInSketch(40, 40);
    ASSERT_EQ(setUserLabel(point, u"A", false), 0);
    showObjectLabel(point, true, nullptr, false);
    buildLabelMfs(point);
    // Makes sure the label starts out italic; without this the upright check at the end would also
    // pass on a label that never had a style.
    ASSERT_TRUE(hasStyleNode(point->label.tree));  // italic
    setPrefSheetRunner([](PrefSession& session) {
        at(session, pref_page::Text, 3).value = std::int32_t{0};
        return true;
    });
    ASSERT_TRUE(runPreferencesDialog(false));
    EXPECT_EQ(page->prefs.mathItalicization, 0);
    // The tree is read from the label again, since laying the label out anew may have replaced the
    // nodes seen before.
    EXPECT_FALSE(hasStyleNode(point->label.tree));  // upright
    // currentSketch() hands out a pointer to const while the setter wants a plain one, so putting
    // the old sketch back needs the cast.
    setCurrentSketch(const_cast<Sketch*>(before));
}

TEST_F(PreferencesRecordsTest, CancelChangesNothing) {
    resetGlobalPreferences();
    // A copy, not a reference, so that the comparison is with the state before the dialog ran.
    const PreferencesRecord before = globalPreferences();
    setPrefSheetRunner([](PrefSession& session) {
        at(session, pref_page::Tools, 3).value = 30.0;
        // Returning false stands for Cancel: the 30 percent stays in the session and is dropped
        // with it.
        return false;
    });
    EXPECT_FALSE(runPreferencesDialog(false));
    EXPECT_FLOAT_EQ(globalPreferences().newInteriorOpacity, before.newInteriorOpacity);
    EXPECT_EQ(globalPreferences().magnetism, before.magnetism);
}

TEST_F(PreferencesRecordsTest, TheSheetDoesNotOpenWithoutTheTextPagesStyles) {
    bool ran = false;
    // The assignment is also the result: if the sheet did open, it would be recorded and closed
    // with OK.
    setPrefSheetRunner([&ran](PrefSession&) { return ran = true; });
    // Refuses allocations by their exact size, that of the text styles array, and lets other sizes
    // through. The dialog must then give up before the runner is called and raise one alert.
    setHeapRefusalHook([](std::size_t size) { return size == sizeof(SketchPreferences::textTypeStyles); });
    EXPECT_FALSE(runPreferencesDialog(false));
    // Taken away before the checks, so that nothing after this test is refused memory.
    setHeapRefusalHook(nullptr);
    EXPECT_FALSE(ran);
    ASSERT_EQ(alerts->alerts.size(), 1u);
}

}  // namespace
}  // namespace trellion
