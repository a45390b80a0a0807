/*
 * Exercises the scaling of drawing metrics, the release of display resources, the NaN check and
 * the search for the decimal separator. Tests that need a host fill a DisplayServices record with
 * small lambdas, install it with setDisplayServices and then call the engine, which reaches the
 * host through them. The lambdas return fixed numbers or append to serviceLog, so that results and
 * the order of calls can both be compared. SetUp empties this shared log before each test. For the
 * locale tests, the name has to be set before initNumericLocale probes it.
 */
#include "core/styles/display_metrics.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "support/comma_locale.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

std::string serviceLog;

class DisplayMetricsTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        serviceLog.clear();
    }
};

// A 600 dpi printer at 100 % with a 144 dpi screen.
DisplayServices printerServices() {
    DisplayServices services{};
    services.printScale = [] { return 600.0 / 144.0; };
    services.screenResolution = [] { return std::int32_t{144}; };
    services.scaleStyleMetrics = [](double scale) {
        // For 600 / 144 to_string gives "4.166667"; keeping six characters leaves "4.1666" and
        // drops the rounded end.
        serviceLog += "style " + std::to_string(scale).substr(0, 6) + ";";
    };
    return services;
}

TEST_F(DisplayMetricsTest, PrinterScaleRoundsEveryMetricAndInitRestoresTheDefaults) {
    setDisplayServices(printerServices());
    for (int run = 0; run < 2; ++run) {  // scaling starts from the defaults each time
        // If the second run built on the first, the small stroke would become 4 * 600 / 144, about
        // 17, instead of 4 again.
        scaleDisplayMetrics(600);
        const DisplayMetrics& m = displayMetrics();
        EXPECT_EQ(m.smallStrokeWidth, 4);
        EXPECT_EQ(m.mediumStrokeWidth, 8);
        EXPECT_EQ(m.largeStrokeWidth, 13);
        EXPECT_EQ(m.tickSize, 21);
        EXPECT_EQ(m.tickLabelGap, 8);
        EXPECT_NEAR(m.tickStepFactor, 14.583, 0.001);
        EXPECT_NEAR(m.gridSpacing, 145.833, 0.001);
        EXPECT_NEAR(m.gridCellArea, 8680.6, 0.05);
        EXPECT_NEAR(m.gridSubspacing, 62.5, 0.001);
        // The floating-point members were compared with a tolerance above, so they are copied from
        // m, and this exact comparison decides the whole-number members.
        const DisplayMetrics expected{4,
                                      8,
                                      13,
                                      21,
                                      8,
                                      m.tickStepFactor,
                                      m.gridSpacing,
                                      m.gridCellArea,
                                      m.gridSubspacing,
                                      {21, 4, 4, 4, 13, 0, 4},
                                      {17, 8, 17, 8},
                                      {4, 25, 8}};
        EXPECT_EQ(m, expected);
    }
    EXPECT_EQ(serviceLog, "style 4.1666;style 4.1666;");
    initDisplayMetrics();
    EXPECT_EQ(displayMetrics(), kDefaultDisplayMetrics);
}

TEST_F(DisplayMetricsTest, TickSizeFollowsTheDeviceToScreenRatio) {
    DisplayServices services{};
    services.desktopPixelsPerInch = [] { return std::int32_t{120}; };
    setDisplayServices(services);
    EXPECT_EQ(screenPixelsPerInch(), 120);
    scaleDisplayMetrics(300);  // on screen scale 1; r = 300 / 120
    DisplayMetrics expected = kDefaultDisplayMetrics;
    // The default tick size of 5 times 2.5 gives 12.5, and the half rounds up. The stroke and grid
    // metrics keep their defaults because no print scale is supplied.
    expected.tickSize = 13;  // round(12.5)
    EXPECT_EQ(displayMetrics(), expected);
}

TEST_F(DisplayMetricsTest, AbsurdScalesSaturateTheMetrics) {
    DisplayServices services{};
    // Static storage lets the lambda read the variable without a capture while the test changes it
    // between calls.
    static double scale = 0;
    services.printScale = [] { return scale; };
    services.screenResolution = [] { return std::int32_t{1}; };
    setDisplayServices(services);
    scale = 1e9;
    scaleDisplayMetrics(2'000'000'000);
    // Both results are far above the 16-bit range and stop at its upper end: the strokes through
    // the scale of 1e9, the tick size through the ratio 2,000,000,000 / 1.
    EXPECT_EQ(displayMetrics().largeStrokeWidth, 32767);
    EXPECT_EQ(displayMetrics().tickSize, 32767);
    scale = std::numeric_limits<double>::quiet_NaN();
    scaleDisplayMetrics(1);
    // A NaN scale ends at the lower bound, the same value that a huge negative scale gives below.
    EXPECT_EQ(displayMetrics().largeStrokeWidth, -32768);
    scale = -1e9;
    scaleDisplayMetrics(1);
    EXPECT_EQ(displayMetrics().mediumStrokeWidth, -32768);
}

TEST_F(DisplayMetricsTest, ReleaseFreesThePortThenStopsTheMenus) {
    DisplayServices services{};
    services.releaseDrawingPortResources = [] { serviceLog += "port;"; };
    services.shutdownMenuSystem = [] { serviceLog += "menus;"; };
    setDisplayServices(services);
    releaseDisplayResources();
    EXPECT_EQ(serviceLog, "port;menus;");
    setDisplayServices({});
    releaseDisplayResources();  // nothing filled in yet: nothing to do
}

TEST_F(DisplayMetricsTest, NotANumberIsOnlyNaN) {
    struct Case {
        double value;
        bool nan;
    };
    // The infinities share the all-ones exponent of NaN and differ from it by a zero fraction, so
    // a test of the exponent alone would fail here. The negative NaN shows that the sign bit must
    // not matter.
    const Case cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), true},
        {-std::numeric_limits<double>::quiet_NaN(), true},
        {std::numeric_limits<double>::signaling_NaN(), true},
        {std::numeric_limits<double>::infinity(), false},
        {-std::numeric_limits<double>::infinity(), false},
        {0.0, false},
        {std::numeric_limits<double>::max(), false},
        {std::numeric_limits<double>::denorm_min(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNotANumber(c.value), c.nan) << c.value;
    }
}

class CommaLocaleTest : public DisplayMetricsTest {
  protected:
    void SetUp() override {
        DisplayMetricsTest::SetUp();
        // GTEST_SKIP returns from SetUp, so the path is not switched and the test body does not
        // run. TearDown still runs after a skip, so dropCommaLocalePath is also called when
        // useCommaLocalePath was not.
        if (!testing::buildCommaLocale()) {
            GTEST_SKIP() << "localedef could not build a test locale";
        }
        testing::useCommaLocalePath();
    }
    void TearDown() override {
        testing::dropCommaLocalePath();
        DisplayMetricsTest::TearDown();
    }
};

TEST_F(CommaLocaleTest, ProbeLearnsTheCommaAndFileOutputKeepsThePoint) {
    // Passing nullptr only queries the locale. The answer is copied into a string because a later
    // setlocale call may overwrite the buffer it points to.
    const std::string processLocale = std::setlocale(LC_ALL, nullptr);
    DisplayServices services{};
    services.initMenuSystem = [] { return std::int32_t{7}; };
    setDisplayServices(services);
    setNumericLocaleName(testing::kCommaLocaleName);
    // Setting the name changes nothing by itself; the separator moves to the comma only once
    // initNumericLocale has probed. Its result, 7, is the answer of initMenuSystem passed through.
    EXPECT_EQ(decimalSeparator(), u'.');
    EXPECT_EQ(initNumericLocale(), 7);
    EXPECT_EQ(decimalSeparator(), u',');
    // Nothing leaked into the process: numbers written to files keep their point.
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), processLocale);
    char text[16];
    // printf formatting follows the process locale, so a leaked comma would show here as "2,5".
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    EXPECT_STREQ(text, "2.5");
}

TEST_F(DisplayMetricsTest, ProbeKeepsThePointForPointLocalesAndMissingOnes) {
    for (const char* name : {"C", "POSIX", "no_SUCH.locale"}) {
        setNumericLocaleName(name);
        EXPECT_EQ(initNumericLocale(), 1) << name;  // no menu system filled in: success
        EXPECT_EQ(decimalSeparator(), u'.') << name;
    }
}

}  // namespace
}  // namespace trellion
