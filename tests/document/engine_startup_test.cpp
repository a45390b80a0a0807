/*
 * Starts and shuts down the engine and checks what a start leaves in place, what a failed one
 * takes back and what a shutdown writes. The main fixture takes down the engine its base class
 * started, so its tests begin with the engine down, and starts it again at the end because the
 * base shuts down a running one. Hooks record their calls in a shared log and can make a chosen
 * step fail. Preferences go to a temporary folder, so the starts in one test can read what an
 * earlier shutdown wrote.
 */
#include "document/engine_startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/styles/default_text_style.h"
#include "core/listeners.h"
#include "core/memory/memory_reserve.h"
#include "core/streams/stream.h"
#include "core/text/string_groups.h"
#include "core/temp_folder.h"
#include "document/records/object_records.h"
#include "document/preferences/preferences_file.h"
#include "draw/pictures/images/image_table.h"
#include "mathtext/markup/calc_markup.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/object_text/object_names.h"
#include "model/constraints/genus.h"
#include "mathtext/tree/mfs_node.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/objects/kind_tables/kind_class.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using testing::TempFolder;

// What the hooks of the later steps saw.
struct HookLog {
    // With 0, the value after a reset, the starts in these tests go through.
    int failingStep = 0;
    std::vector<std::string> calls;
};
// Global because the hooks capture nothing and need a place they can all reach.
HookLog gLog;

// failStep looks at the log each time it is asked, so a test changes the failing step without
// setting the hooks again.
EngineStartHooks loggingHooks() {
    return {
        .leavePrintMode = [] { gLog.calls.push_back("print"); },
        .startToolFolderScan = [] { gLog.calls.push_back("scan"); },
        .releaseMenus = [] { gLog.calls.push_back("menus"); },
        .closeRecentFontListeners = [] { gLog.calls.push_back("fonts"); },
        .releaseBuiltinBitmaps = [] { gLog.calls.push_back("bitmaps"); },
        .failStep = [](int step) { return step == gLog.failingStep; },
    };
}

// Runs with the engine down: the fixture's start-up is undone first.
class EngineStartupTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The shutdown comes before the hooks are set, so the fixture's own start and stop leave
        // no calls in the log. The preferences path is set before a test starts the engine, since
        // start-up reads that file.
        shutDownEngine();
        gLog = {};
        setEngineStartHooks(loggingHooks());
        setPreferencesPath(folder_ / "Trellion 5 Preferences.dat");
    }
    void TearDown() override {
        // The hooks are cleared first; a failing step left in the log would otherwise make this
        // start fail as well.
        setEngineStartHooks({});
        // The fixture shuts down an engine that is up.
        EXPECT_NE(startUpEngine(), 0);
        EngineTest::TearDown();
    }
    TempFolder folder_;
};

// The engine fixture's start-up, left running.
class StartedEngineTest : public testing::EngineTest {};

TEST_F(StartedEngineTest, CalculationTextsStartInTheBuiltInStyleOfValues) {
    MfsTextStyle values{};
    defaultTextStyle(&values, kTextValues);
    ASSERT_FALSE(textStyleIsEmpty(values));
    ASSERT_NE(mathTextState().currentFontId, nullptr);
    FontSpec face{};
    defaultFontSpec(&face);
    EXPECT_EQ(mathTextState().currentFontId(), face.font);
    // A font of 1 in the built-in style is expected to come out of the parser as the default
    // face's number, so the expected style is changed the same way before the comparison.
    if (values.font == 1) values.font = face.font;

    const std::u16string_view markup = u"<T1xa>";
    MfsNode* tree = nullptr;
    ASSERT_EQ(parseCalcMarkup(nullptr, &tree, nullptr, markup.data(), markup.size()), kMfsParseOk);
    ASSERT_EQ(tree->kind, kMfsStyle);
    EXPECT_TRUE(textStylesEqual(mfsTail<MfsStyleTail>(tree)->style, values));
    EXPECT_EQ(mfsTail<MfsStyleTail>(tree)->style.size, 18);  // the resources' size for values
    freeMfsTree(tree);
}

TEST_F(EngineStartupTest, AFailedStepLeavesNothingBehind) {
    // No shutdown stands between the rounds, so each failed start has to clean up after itself
    // before the next one begins.
    for (int step : {2, 4, 6, 10, 13, 14}) {
        SCOPED_TRACE(step);
        gLog.failingStep = step;
        EXPECT_EQ(startUpEngine(), 0);
        EXPECT_EQ(newStreamRef(), 0);
        EXPECT_FALSE(memoryReserveState().largeHeld);
        EXPECT_FALSE(memoryReserveState().smallHeld);
        EXPECT_EQ(imageTableSlotCount(), 0);
    }
    // Clears the failing step and also the calls logged by the failed starts, so the lists
    // compared below hold the calls of this one start and its shutdown. The math text state is
    // reset so that nounsLoaded can be credited to this start.
    gLog = {};
    resetMathTextState();
    ASSERT_NE(startUpEngine(), 0);
    // Start-up loaded the kind nouns.
    EXPECT_TRUE(mathTextState().nounsLoaded);
    EXPECT_EQ(kindNounText(genus::Point, false, kNounWithArticle), u"a point");
    EXPECT_EQ(imageTableSlotCount(), static_cast<int>(kImageTableFirstSlots));
    // This layer's own records are in place.
    EXPECT_EQ(sketchRecordServices().writeObject, writeObjectRecords);
    EXPECT_EQ(sketchRecordServices().readObject, readObject);
    EXPECT_EQ(sketchRecordServices().chooseCoordSys, markCoordSysOf);
    EXPECT_EQ(gLog.calls, (std::vector<std::string>{"print", "scan"}));
    shutDownEngine();
    EXPECT_EQ(imageTableSlotCount(), 0);
    EXPECT_EQ(gLog.calls, (std::vector<std::string>{"print", "scan", "fonts", "bitmaps", "menus"}));
}

TEST_F(EngineStartupTest, ResourcesOfAnotherBuildFailStartUp) {
    setGroupStringOverride(24, 4, u"Other_00_X");
    EXPECT_EQ(startUpEngine(), 0);
    EXPECT_EQ(newStreamRef(), 0);
    EXPECT_FALSE(memoryReserveState().smallHeld);
    // Has to happen before teardown, which starts the engine again and would be refused over the
    // same string.
    clearGroupStringOverrides();
}

TEST_F(EngineStartupTest, OnlyTheQuitRoadWritesThePreferences) {
    const auto file = folder_.path() / "Trellion 5 Preferences.dat";
    ASSERT_NE(startUpEngine(), 0);
    EXPECT_EQ(globalPreferences().startCount, 1);
    shutDownEngine();
    EXPECT_FALSE(std::filesystem::exists(file));

    ASSERT_NE(startUpEngine(), 0);
    // The quit request is what makes the next shutdown write the file. The count saved is 1, so
    // the following start reads 1 and raises it to 2.
    requestQuit(0);
    shutDownEngine();
    const std::string written = TempFolder::read(file);
    ASSERT_FALSE(written.empty());

    ASSERT_NE(startUpEngine(), 0);
    EXPECT_EQ(globalPreferences().startCount, 2);  // read back, then raised
    // The earlier quit request is gone after a new start, so the last shutdown is a plain one. The
    // changed magnetism and the raised count would both show in the file if it were written again.
    EXPECT_EQ(quitRequest().preferences, nullptr);
    globalPreferences().magnetism = 9;
    shutDownEngine();
    EXPECT_EQ(TempFolder::read(file), written);
}

// The exit list's listener runs while the reserve is still held.
bool gReserveHeldAtExit = false;

TEST_F(EngineStartupTest, TheExitListRunsBeforeTheReserveIsFreed) {
    ASSERT_NE(startUpEngine(), 0);
    // Reset so that a listener that is never called fails the test.
    gReserveHeldAtExit = false;
    addListener(&exitListeners, nullptr, [](void*, void*, std::int32_t) {
        gReserveHeldAtExit = memoryReserveState().smallHeld;
    });
    shutDownEngine();
    EXPECT_TRUE(gReserveHeldAtExit);
    EXPECT_FALSE(memoryReserveState().smallHeld);
}

using EngineStartupDeathTest = EngineStartupTest;

TEST_F(EngineStartupDeathTest, OutOfMemoryExitsWithCodeOne) {
    // In this style gtest runs the test binary anew for the child process, so the exit does not
    // happen in a copy forked midway through the test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitOutOfMemory(), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace trellion
