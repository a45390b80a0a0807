/*
 * Writes the preferences file, reads it back and checks its bytes, the limits put on read values,
 * and the handling of damaged, missing or unwritable files. A file is a run of records, each a
 * four-byte length, a four-byte tag and a body, padded to an even length, with record 20001 first.
 * A test typically changes the shared globalPreferences(), calls written() or readFile(), then
 * examines the bytes with findBody() or the globals again. The path, font services and colour list
 * are shared by the process too, so the fixture sets them up and resets them around each test.
 */
#include "document/preferences/preferences_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "core/styles/display_metrics.h"
#include "core/temp_folder.h"
#include "draw/port/color_utilities.h"
#include "draw/text/font_list.h"
#include "support/engine_fixture.h"
#include "support/fixed_font_source.h"

namespace trellion {
namespace {

using testing::TempFolder;

// Puts the low byte first whatever the host's order: 0x4E21 gives 0x21, then 0x4E. Bits above the
// low 16 are dropped.
std::string le16(unsigned v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string le32(std::uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}
// One padded chunk record.
std::string chunk(std::uint32_t tag, const std::string& body) {
    // The length counts the body without its padding: a body of 5 bytes is stored with length 5
    // but takes 14 bytes in the file, 8 of header, 5 of body and 1 zero.
    std::string bytes = le32(static_cast<std::uint32_t>(body.size())) + le32(tag) + body;
    if (body.size() % 2 != 0) {
        bytes.push_back('\0');
    }
    return bytes;
}

// The body of the first record with `tag` in a padded record run.
std::string findBody(const std::string& file, std::uint32_t tag, std::size_t skip = 0) {
    std::size_t at = 0;
    while (at + 8 <= file.size()) {
        std::uint32_t length = 0;
        std::uint32_t found = 0;
        // Copied in host order, which matches le32 on a little-endian machine. The loop condition
        // guarantees that the 8 header bytes are there.
        std::memcpy(&length, file.data() + at, 4);
        std::memcpy(&found, file.data() + at + 4, 4);
        // The && leaves skip alone on other tags, so it counts matching records only: skip 2
        // returns the third match.
        if (found == tag && skip-- == 0) {
            return file.substr(at + 8, length);
        }
        at += 8 + length + (length % 2);
    }
    // Separates a missing record from one with an empty body, since both return an empty string.
    ADD_FAILURE() << "no record " << tag;
    return {};
}

// Gives each test its own folder, fixed font answers and start-up defaults. The font fake is what
// makes the style records predictable.
class PreferencesFileTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        setPreferencesPath(folder_ / "Trellion 5 Preferences.dat");
        // Font 2 has a name of 243 characters, the case that is too long to store; other fonts are
        // "Arial". Reading "Arial" back gives 7, so a 7 in a style shows that the stored name was
        // looked up.
        setPreferenceFontServices({
            .fontName =
                [](int font) { return font == 2 ? std::string(243, 'W') : std::string("Arial"); },
            .fontFlags = [](int) { return std::uint16_t{0x0104}; },
            .fontIdFromStoredName = [](std::string_view name) { return name == "Arial" ? 7 : 0; },
        });
        setDefaultPreferences(&globalPreferences(), true);
    }
    void TearDown() override {
        setPreferenceFontServices({});
        setPreferencesPath({});
        resetColorUtilities();
        EngineTest::TearDown();
    }
    std::filesystem::path file() const { return folder_.path() / "Trellion 5 Preferences.dat"; }
    std::string written() {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function
        // returns a string.
        EXPECT_EQ(writePreferencesFile(), 0);
        return TempFolder::read(file());
    }
    // Reads a file of record 20001 and then `records` over fresh defaults.
    int readFile(const std::string& records) {
        // The defaults are set again between writing the file and reading it, so afterwards a
        // value comes either from `records` or from the defaults, not from the test's earlier
        // changes. Callers passing the result of written() cut off its first 8 bytes, the record
        // 20001 added here.
        TempFolder::write(file(), chunk(20001, "") + records);
        setDefaultPreferences(&globalPreferences(), true);
        return readPreferencesFile();
    }

    TempFolder folder_;
};

TEST_F(PreferencesFileTest, DefaultsAreWrittenByteExactAndTwiceTheSame) {
    const std::string bytes = written();
    ASSERT_GE(bytes.size(), 8u);
    // An empty record: length 0, then tag 20001, which is 0x4E21. The explicit size keeps the
    // zeros in the literal.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\0\0\0\0\x21\x4e\0\0", 8));
    // Low byte first, this is the double 0x3FE3333333333332, one step below 0.6, so even a change
    // in the last bit shows.
    EXPECT_EQ(findBody(bytes, 20003), std::string("\x32\x33\x33\x33\x33\x33\xe3\x3f", 8));
    EXPECT_EQ(findBody(bytes, 20024), le16(0xBFFF));
    EXPECT_EQ(findBody(bytes, 20033), le16(0x7FFF));
    // "Arial" with its zero is 6 bytes: n = 10, the record 38 bytes.
    const std::string style = findBody(bytes, 10044);
    ASSERT_EQ(style.size(), 38u);
    // Two bytes of the fake's font flags at 24, then the name and its zero from 26.
    EXPECT_EQ(style.substr(24, 8), le16(0x0104) + std::string("Arial\0\0\0", 6));
    EXPECT_EQ(findBody(bytes, 20034), le16(2));
    EXPECT_EQ(findBody(bytes, 20035), le16(1));
    EXPECT_EQ(findBody(bytes, 20036), "");
    // Skipping 14 gives the fifteenth record of this tag, and its first two bytes hold the same
    // index, 14.
    EXPECT_EQ(findBody(bytes, 10020, 14), std::string("\x0e\0\xff\0\0\0", 6));
    // Writing must not change the preferences it writes, or the second file would differ.
    EXPECT_EQ(written(), bytes);

    readFile(bytes.substr(8));
    EXPECT_EQ(globalPreferences().motionBaseSpeed, 1.1879999999999997);
    EXPECT_EQ(globalPreferences().sketch.textTypeStyles[0].font, 7);
}

TEST_F(PreferencesFileTest, AStyleWhoseNameIsTooLongIsLeftOutAndTheOthersKeepTheirs) {
    globalPreferences().sketch.textTypeStyles[3].font = 2;
    globalPreferences().sketch.traceFade = -3;
    const std::string bytes = written();
    int styles = 0;
    // Walks the records itself because findBody() returns a single match, while here the number of
    // style records matters. The first body byte is the style's index.
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        std::uint32_t length = 0;
        std::uint32_t tag = 0;
        std::memcpy(&length, bytes.data() + at, 4);
        std::memcpy(&tag, bytes.data() + at + 4, 4);
        if (tag == 10044) {
            ++styles;
            EXPECT_NE(bytes[at + 8], 3);
        }
        at += 8 + length + (length % 2);
    }
    // One style of six is dropped as a whole record; the write still succeeds.
    EXPECT_EQ(styles, 5);
    EXPECT_EQ(findBody(bytes, 10021), le16(0));
}

// Fading turned off keeps its speed through the file: it reads "off" to
// any reader of record 10021, and comes back as off with its speed here.
TEST_F(PreferencesFileTest, FadingOffKeepsItsSpeedThroughTheFile) {
    // A negative value is fading turned off with its speed kept: -3 writes 0 to record 10021 and
    // must still come back as -3. Zero and 7 go through unchanged.
    for (const std::int32_t fade : {-3, -16, 0, 7}) {
        SCOPED_TRACE(fade);
        globalPreferences().sketch.traceFade = fade;
        const std::string bytes = written();
        EXPECT_EQ(findBody(bytes, 10021), le16(static_cast<unsigned>(std::max(fade, 0))));
        readFile(bytes.substr(8));
        EXPECT_EQ(globalPreferences().sketch.traceFade, fade);
    }
}

// One case for the reader: `records` follow record 20001 in the file, and `check` sees the
// preferences after the read.
struct ReaderEdge {
    const char* what;
    std::string records;
    std::function<void(const PreferencesRecord&)> check;
};

TEST_F(PreferencesFileTest, ReaderEdges) {
    // Several cases show limits meeting each other. The plot count is held to the maximum read
    // with it, so 900 becomes 400, and the locus count has a floor of 20, so 5 becomes 20. A kept
    // fading speed of 40 is first held to 16 and then stored as -16, because record 10021 says
    // off.
    const ReaderEdge edges[] = {
        {"maxSamples 10 is raised to 20", chunk(20008, le32(10)),
         [](const PreferencesRecord& r) { EXPECT_EQ(r.maxSamples, 20); }},
        {"locus 5 with max 400", chunk(20008, le32(400)) + chunk(20006, le32(5)),
         [](const PreferencesRecord& r) { EXPECT_EQ(r.locusSamples, 20); }},
        // The fewest the Sampling page accepts are read back as they were kept.
        {"20 samples everywhere", chunk(20008, le32(20)) + chunk(20006, le32(20)) + chunk(20007, le32(20)),
         [](const PreferencesRecord& r) {
             EXPECT_EQ(r.maxSamples, 20);
             EXPECT_EQ(r.locusSamples, 20);
             EXPECT_EQ(r.plotSamples, 20);
         }},
        {"a kept fading speed beside fading off", chunk(10021, le16(0)) + chunk(10024, le16(40)),
         [](const PreferencesRecord& r) { EXPECT_EQ(r.sketch.traceFade, -16); }},
        {"a kept fading speed does not turn fading off", chunk(10021, le16(9)) + chunk(10024, le16(3)),
         [](const PreferencesRecord& r) { EXPECT_EQ(r.sketch.traceFade, 9); }},
        {"plot 900 with max 400", chunk(20008, le32(400)) + chunk(20007, le32(900)),
         [](const PreferencesRecord& r) { EXPECT_EQ(r.plotSamples, 400); }},
        {"huge sample counts are held to what the preferences accept",
         chunk(20008, le32(0x7FFFFFFF)) + chunk(20006, le32(0x7FFFFFFF)) +
             chunk(20018, le32(0x7FFFFFFF)),
         [](const PreferencesRecord& r) {
             EXPECT_EQ(r.maxSamples, 500000);
             EXPECT_EQ(r.locusSamples, 500000);
             // Iteration samples have a limit of their own, lower than the 500000 of the other two
             // counts.
             EXPECT_EQ(r.maxIterationSamples, 400000);
         }},
        {"a negative iteration limit", chunk(20018, le32(0xFFFFFFFF)),
         [](const PreferencesRecord& r) { EXPECT_EQ(r.maxIterationSamples, 5); }},
        {"trace fade 40", chunk(10021, le16(40)),
         [](const PreferencesRecord& r) { EXPECT_EQ(r.sketch.traceFade, 16); }},
        {"magnetism 0", chunk(20026, le16(0)),
         [](const PreferencesRecord& r) { EXPECT_EQ(r.magnetism, 1); }},
        {"magnetism 12", chunk(20026, le16(12)),
         [](const PreferencesRecord& r) { EXPECT_EQ(r.magnetism, 9); }},
        {"legacy opacity 0 ignored, new opacity 0 taken",
         chunk(20024, le16(0)) + chunk(20033, le16(0)),
         [](const PreferencesRecord& r) {
             // Zero is refused in the legacy record, so the default 0.75 stays, but is a valid
             // value in the new one.
             EXPECT_EQ(r.legacyInteriorOpacity, 0.75f);
             EXPECT_EQ(r.newInteriorOpacity, 0.0f);
         }},
        {"tool folder of 3000 bytes", chunk(20036, std::string(3000, 'f')),
         [](const PreferencesRecord& r) {
             // The body has no zero of its own; 2047 bytes are kept and a zero ends them.
             EXPECT_EQ(std::string(r.toolFolder.data()), std::string(2047, 'f'));
         }},
        {"stored text of 256 bytes is terminated", chunk(20010, std::string(256, 's')),
         [](const PreferencesRecord& r) {
             EXPECT_EQ(std::string(r.storedTextA.data()), std::string(255, 's'));
         }},
        {"screen resolution 0 ignored", chunk(20004, le16(0)),
         [](const PreferencesRecord& r) {
             EXPECT_EQ(r.screenResolution, 96);
             EXPECT_DOUBLE_EQ(r.pixelsPerUnit[2], 96);
         }},
        {"screen resolution 120", chunk(20004, le16(120)),
         [](const PreferencesRecord& r) {
             EXPECT_EQ(r.liveResolution, 120);
             // Slot 1 is per centimetre: 120 / 2.54 is about 47.24. Slot 2 in the case before
             // equals the resolution itself, per inch.
             EXPECT_DOUBLE_EQ(r.pixelsPerUnit[1], 120 / 2.54);
         }},
        {"bitmap scale 3 ignored, 8 taken", chunk(20016, le16(3)),
         [](const PreferencesRecord& r) { EXPECT_EQ(r.bitmapScale, 1); }},
        {"bitmap scale 8", chunk(20016, le16(8)),
         [](const PreferencesRecord& r) { EXPECT_EQ(r.bitmapScale, 8); }},
        {"a flag of wrong length is ignored", chunk(10002, le32(0)),
         [](const PreferencesRecord& r) { EXPECT_EQ(r.sketch.labelMeasuredObjects, 1); }},
        {"any non-zero flag is 1", chunk(10003, le16(7)),
         [](const PreferencesRecord& r) { EXPECT_EQ(r.sketch.labelNewPoints, 1); }},
        {"precision slot 3 ignored", chunk(10040, le16(0x0301)) + chunk(10040, le16(0x0105)),
         [](const PreferencesRecord& r) {
             // The low byte is the value and the high byte the slot: 0x0301 names slot 3, past the
             // last one, while 0x0105 puts 5 into slot 1.
             EXPECT_EQ(r.sketch.precision, (std::array<std::int32_t, 3>{2, 5, 2}));
         }},
        {"marker records clamp their first value", chunk(20034, le32(9)) + chunk(20035, le16(4)),
         [](const PreferencesRecord& r) {
             EXPECT_EQ(r.markerInk, 2);
             EXPECT_EQ(r.markerWide, 1);
         }},
        {"a record after damage is not read", chunk(20006, le32(30)) + le32(40) + le32(20007),
         [](const PreferencesRecord& r) {
             // The last header promises 40 bytes that are not there. Reading stops at it, but what
             // was read before stays.
             EXPECT_EQ(r.locusSamples, 30);
             EXPECT_EQ(r.plotSamples, 750);
         }},
        {"a foreign tag ends the file", chunk(5, "") + chunk(20006, le32(30)),
         [](const PreferencesRecord& r) { EXPECT_EQ(r.locusSamples, 500); }},
    };
    for (const ReaderEdge& edge : edges) {
        SCOPED_TRACE(edge.what);
        // Set before readFile(), which sets the defaults; the case with resolution 0 expects this
        // 96.
        setDisplayServices({.desktopPixelsPerInch = [] { return std::int32_t{96}; }});
        readFile(edge.records);
        edge.check(globalPreferences());
    }
}

TEST_F(PreferencesFileTest, ColourListCountsAreBoundedByTheLimitAndTheBody) {
    std::string twenty;
    for (int i = 0; i < 20; ++i) {
        twenty += le32(static_cast<std::uint32_t>(i + 1));
    }
    readFile(chunk(20012, le32(20) + twenty));
    ASSERT_NE(customColorList(), nullptr);
    // Twenty colours are offered and 16 kept, the first ones: entry 15 holds 16.
    EXPECT_EQ(customColorList()->count, 16);
    EXPECT_EQ(colorListColors(customColorList())[15], 16u);

    // The list is not part of the preferences record, so it outlives the defaults set by
    // readFile(), and a count of 0 does not empty it.
    readFile(chunk(20012, le32(0)));
    EXPECT_EQ(customColorList()->count, 16);  // left alone
    // The body holds two colours whatever its count says, so 2 wins over 1000.
    readFile(chunk(20012, le32(1000) + le32(5) + le32(6)));
    EXPECT_EQ(customColorList()->count, 2);

    // Written back as stored.
    EXPECT_EQ(findBody(written(), 20012), le32(2) + le32(5) + le32(6));
}

TEST_F(PreferencesFileTest, FilesThatAreNotPreferencesKeepTheDefaults) {
    // The first record is not 20001, so record 20006 is not taken, yet the result is still 0.
    TempFolder::write(file(), chunk(20006, le32(30)));
    EXPECT_EQ(readPreferencesFile(), 0);
    EXPECT_EQ(globalPreferences().locusSamples, 500);

    // Only record 20001: nothing read, not normalised.
    globalPreferences().maxSamples = 10;
    TempFolder::write(file(), chunk(20001, ""));
    EXPECT_EQ(readPreferencesFile(), 0);
    // A normalised maximum would have been raised to 20.
    EXPECT_EQ(globalPreferences().maxSamples, 10);

    std::filesystem::remove(file());
    EXPECT_EQ(readPreferencesFile(), 0);
}

TEST_F(PreferencesFileTest, TheRecordReadersRefuseTagsOfTheOtherFamily) {
    StreamRef ref = 0;
    const std::string bytes = chunk(20006, le32(1)) + chunk(10002, le16(0));
    ASSERT_EQ(newMemoryStreamCopy(&ref, static_cast<std::uint32_t>(bytes.size()), bytes.data(), 1),
              0);
    EXPECT_EQ(readSketchPreference(ref, &globalPreferences().sketch), kErrInvalidArgument);
    ColorList* colors = nullptr;
    // Reads the very record that was just refused, so a refusal must leave the stream at the start
    // of the record. The next two calls check the same the other way round.
    EXPECT_EQ(readAppPreference(ref, &globalPreferences(), &colors), 0);
    EXPECT_EQ(readAppPreference(ref, &globalPreferences(), &colors), kErrInvalidArgument);
    EXPECT_EQ(readSketchPreference(ref, &globalPreferences().sketch), 0);
    EXPECT_EQ(globalPreferences().sketch.labelMeasuredObjects, 0);
    freeStream(ref);
}

TEST_F(PreferencesFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    TempFolder::write(file(), "old preferences");
    // Files may grow to 512 bytes only: the write fails midway.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error instead.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    small.rlim_cur = 512;
    setrlimit(RLIMIT_FSIZE, &small);
    const VqdErrTag result = writePreferencesFile();
    // Restored before the checks, so that later tests and any report file can write freely.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_NE(result, 0);
    EXPECT_EQ(TempFolder::read(file()), "old preferences");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
        ++entries;
    }
    // Only the old file may remain; a leftover temporary would make it 2.
    EXPECT_EQ(entries, 1);
}

TEST_F(PreferencesFileTest, ALongPathIsWrittenWhereItPointsOrNotAtAll) {
    std::filesystem::path deep = folder_.path();
    for (int i = 0; i < 4; ++i) {
        // Four names of 100 characters make the path longer than 400, while each stays within the
        // usual limit of 255 for one name.
        deep /= std::string(100, static_cast<char>('a' + i));
    }
    std::filesystem::create_directories(deep);
    setPreferencesPath((deep / "Trellion 5 Preferences.dat").u16string());
    EXPECT_EQ(writePreferencesFile(), 0);
    EXPECT_TRUE(std::filesystem::exists(deep / "Trellion 5 Preferences.dat"));

    // Beyond what the system takes: nothing is written anywhere.
    std::u16string tooLong = folder_.path().u16string() + u"/" + std::u16string(5000, u'x');
    setPreferencesPath(tooLong);
    EXPECT_NE(writePreferencesFile(), 0);
}

TEST_F(PreferencesFileTest, ResetKeepsTheCountsAndStoredTextsOutsideStartUp) {
    PreferencesRecord& r = globalPreferences();
    r.startCount = 4;
    r.storedTextA[0] = 'x';
    r.toolFolder[0] = 't';
    r.magnetism = 9;
    // With false the start count and stored text survive, but the tool folder is emptied and
    // magnetism returns to 2. With true the count and text are cleared as well.
    setDefaultPreferences(&r, false);
    EXPECT_EQ(r.startCount, 4);
    EXPECT_EQ(r.storedTextA[0], 'x');
    EXPECT_EQ(r.toolFolder[0], 0);
    EXPECT_EQ(r.magnetism, 2);
    setDefaultPreferences(&r, true);
    EXPECT_EQ(r.startCount, 0);
    EXPECT_EQ(r.storedTextA[0], 0);
}

// Without a fake, start-up has the font list answer for record 10044.
TEST(PreferenceFontsFromTheFontList, StylesNameTheirFontsAndReadBackThroughTheList) {
    // Declared first, so it outlives the engine and the font list that use it.
    testing::FixedFontSource source;
    source.faces = {{.face = u"Arial"}, {.face = u"Tahoma"}, {.face = u"Verdana"}};
    startFontList(&source);
    testing::startTestEngine();
    TempFolder folder;
    setPreferencesPath((folder.path() / "p.dat").u16string());
    setDefaultPreferences(&globalPreferences(), true);
    // A font number in the preferences is the list index plus one.
    const int verdana = findFontInList(u"Verdana") + 1;
    globalPreferences().sketch.textTypeStyles[2].font = static_cast<std::int16_t>(verdana);
    ASSERT_EQ(writePreferencesFile(), 0);
    const std::string bytes = TempFolder::read(folder.path() / "p.dat");
    // The third style record has index 2; its name starts at 26, after the font flags.
    EXPECT_EQ(findBody(bytes, 10044, 2).substr(26, 8), std::string("Verdana\0", 8));

    setDefaultPreferences(&globalPreferences(), true);
    // If the defaults already held this font, the read below would prove nothing.
    ASSERT_NE(globalPreferences().sketch.textTypeStyles[2].font, verdana);
    readPreferencesFile();
    EXPECT_EQ(globalPreferences().sketch.textTypeStyles[2].font, verdana);
    testing::stopTestEngine();
    resetFontList();
}

TEST(MagnetismLevels, MapValuesOntoTheThreeLevels) {
    const std::pair<int, int> cases[] = {{0, 0}, {2, 0}, {3, 1}, {5, 1}, {9, 2}, {10, 2}, {1, 0}};
    for (auto [value, index] : cases) {
        EXPECT_EQ(magnetismLevelIndex(value), index) << value;
    }
    // The argument is an index, not a value: 1 gives the middle level, 5. An index past the end,
    // such as 7, gives the last level, 9.
    EXPECT_EQ(magnetismLevel(1), 5);
    EXPECT_EQ(magnetismLevel(7), 9);
}

}  // namespace
}  // namespace trellion
