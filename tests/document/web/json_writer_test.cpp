// The JSON writer's text, byte for byte: layout, lazy opening, escaping,
// numbers and base64.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "document/web/json_writer.h"
#include "support/comma_locale.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

// Compares the JSON writer's output with exact strings, so a changed space or line break fails a
// test. The fixture keeps one writer over a memory stream: text() takes what was written and
// leaves the writer without a stream, so restart() has to run before the same test writes again.
// TearDown drains a stream that a test left open. Number and base64 texts are also checked through
// the functions that return them directly.
class JsonWriterTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        restart();
    }
    void TearDown() override {
        // A stream of 0 means text() already took it; otherwise it is released here, before the
        // engine fixture goes down.
        if (writer.stream != 0) text();
        EngineTest::TearDown();
    }
    // Everything written; the stream is freed.
    std::string text() {
        std::uint32_t length = 0;
        void* bytes = streamTakeContents(writer.stream, &length);
        // Marks the stream as gone, so neither restart() nor TearDown takes its contents a second
        // time.
        writer.stream = 0;
        std::string out(static_cast<const char*>(bytes), length);
        freeWithReserve(bytes);
        return out;
    }
    // A new empty stream in place of the current one.
    void restart() {
        if (writer.stream != 0) text();
        ASSERT_EQ(newMemoryStream(0, &writer.stream, 0), 0);
    }
    JsonWriter writer;
    JsonLevel root;
};

TEST_F(JsonWriterTest, MembersStandOnIndentedLinesAndTheRootClosesTwoSpacesIn) {
    jsonContainer(writer, kJsonOpenObject, root);
    jsonMemberInt(writer, "a", 1);
    jsonMemberInt(writer, "b", 2);
    ASSERT_EQ(jsonContainer(writer, kJsonCloseObject, root), 0);
    // The root's brace opens at column 0 but closes two spaces in, level with its members.
    EXPECT_EQ(text(), "{\n  \"a\" : 1,\n  \"b\" : 2\n  }");
}

TEST_F(JsonWriterTest, NamedContainersOpenOnTheirFirstMemberAndVanishWhenEmpty) {
    JsonLevel c, empty, emptyArray, deeper, deepest;
    jsonContainer(writer, kJsonOpenObject, root);
    jsonContainer(writer, kJsonOpenObject, empty, "empty");
    // "deeper" sits inside "empty" and neither gets a member, so closing them must leave no trace,
    // not even a comma before "c".
    jsonContainer(writer, kJsonOpenObject, deeper, "deeper");
    jsonContainer(writer, kJsonCloseObject, deeper);
    jsonContainer(writer, kJsonCloseObject, empty);
    jsonContainer(writer, kJsonOpenArray, emptyArray, "list");
    jsonContainer(writer, kJsonCloseArray, emptyArray);
    jsonContainer(writer, kJsonOpenObject, c, "c");
    jsonContainer(writer, kJsonOpenObject, deepest, "e");
    // This first value brings out both waiting names, "c" before "e", and closing brackets then
    // stand at 6, 4 and 2 spaces.
    jsonMemberInt(writer, "d", 1);
    jsonContainer(writer, kJsonCloseObject, deepest);
    jsonContainer(writer, kJsonCloseObject, c);
    jsonContainer(writer, kJsonCloseObject, root);
    EXPECT_EQ(text(), "{\n  \"c\" : {\n    \"e\" : {\n      \"d\" : 1\n      }\n    }\n  }");
}

TEST_F(JsonWriterTest, AnEmptyUnnamedElementStillStandsAsItsBrackets) {
    JsonLevel rows, row, empty;
    jsonContainer(writer, kJsonOpenObject, root);
    jsonContainer(writer, kJsonOpenArray, rows, "rows");
    jsonBeginElement(writer);
    // An array element has no name, and dropping an empty one would shift the position of those
    // after it, so its brackets are written with a blank line between.
    jsonContainer(writer, kJsonOpenArray, empty);
    jsonContainer(writer, kJsonCloseArray, empty);
    jsonBeginElement(writer);
    jsonContainer(writer, kJsonOpenObject, row);
    jsonMemberBool(writer, "x", true);
    jsonContainer(writer, kJsonCloseObject, row);
    jsonContainer(writer, kJsonCloseArray, rows);
    jsonContainer(writer, kJsonCloseObject, root);
    const std::string written = text();
    EXPECT_EQ(written,
              "{\n  \"rows\" : [\n    [\n\n      ],\n    {\n      \"x\" : true\n      }\n    ]\n  }");
    EXPECT_FALSE(QJsonDocument::fromJson(QByteArray::fromStdString(written)).isNull());
}

TEST_F(JsonWriterTest, StringsAndKeysAreEscaped) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Lengths are given where a literal holds a zero byte or control bytes. "cut\0here" goes in as
    // 8 bytes, yet the output ends at the zero and gives "cut". The two UTF-8 bytes of é pass
    // through unescaped.
    const Case cases[] = {
        {"a/b", "a\\/b"},
        {"q\"b\\s", "q\\\"b\\\\s"},
        {std::string("\b\f\n\r\t", 5), "\\b\\f\\n\\r\\t"},
        // Other control bytes are not allowed raw in JSON.
        {std::string("\x01\x1f", 2), "\\u0001\\u001f"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {std::string("cut\0here", 8), "cut"},
    };
    for (const Case& c : cases) {
        restart();
        jsonWriteEscaped(writer.stream, c.in);
        EXPECT_EQ(text(), c.out) << c.in;
    }
    restart();
    jsonWriteKey(writer, "tab\there");
    // The five units are x, é, the two surrogates of U+1F600 and a zero; y lies past the count.
    // The surrogates join into one four-byte UTF-8 sequence and the zero ends the text.
    jsonWriteWideString(writer, std::u16string(u"x\u00e9\U0001F600\0y", 5));
    EXPECT_EQ(text(), "\"tab\\there\" : \"x\xc3\xa9\xf0\x9f\x98\x80\"");
}

TEST_F(JsonWriterTest, NumbersKeepSeventeenDigitsAndQuoteWhatJsonCannotHold) {
    struct Case {
        double value;
        const char* text;
    };
    // Seventeen significant digits bring any finite double back exactly, which is why 0.1 shows
    // its rounding error while 2.5 stays short. JSON has no number for infinity or NaN, so these
    // become strings.
    const Case cases[] = {
        {0.1, "0.10000000000000001"},
        {1e300, "1.0000000000000001e+300"},
        {2.5, "2.5"},
        {-3, "-3"},
        {std::numeric_limits<double>::infinity(), "\"inf\""},
        {-std::numeric_limits<double>::infinity(), "\"-inf\""},
        {std::numeric_limits<double>::quiet_NaN(), "\"nan\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jsonNumberText(c.value), c.text);
    }
}

TEST_F(JsonWriterTest, ACommaLocaleStillWritesAFullStop) {
    if (!testing::buildCommaLocale()) GTEST_SKIP() << "localedef could not build a test locale";
    testing::useCommaLocalePath();
    // A null name only queries the locale. The result is copied because a later setlocale call may
    // overwrite the buffer it points to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, testing::kCommaLocaleName), nullptr);
    jsonWriteNumber(writer, 2.5);
    std::setlocale(LC_NUMERIC, previous.c_str());
    testing::dropCommaLocalePath();
    EXPECT_EQ(text(), "2.5");
}

TEST_F(JsonWriterTest, Base64OfShortInputsFitsItsText) {
    const char* expected[] = {"", "Zg==", "Zm8=", "Zm9v", "Zm9vYg=="};
    for (std::size_t length = 0; length <= 4; ++length) {
        EXPECT_EQ(base64ToText("foob", length), expected[length]);
        restart();
        jsonWriteBase64(writer.stream, "foob", length);
        EXPECT_EQ(text(), expected[length]);
    }
    // 40000 bytes are 13333 groups of three and one byte over, so the text has 53336 characters
    // and ends in padding. Since 7 is odd, i * 7 runs through all 256 byte values.
    std::string large(40000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
    restart();
    jsonWriteBase64(writer.stream, large.data(), large.size());
    const std::string streamed = text();
    EXPECT_EQ(streamed, base64ToText(large.data(), large.size()));
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(streamed)).toStdString(), large);
}

TEST_F(JsonWriterTest, AFailedOpeningEndsTheMemberWithOne) {
    // A fixed buffer too small for the opening.
    char buffer[1];
    JsonWriter small;
    ASSERT_EQ(newFixedBufferStream(buffer, sizeof buffer, 0, &small.stream), 0);
    JsonLevel level;
    jsonContainer(small, kJsonOpenObject, level);
    // The member needs its container's bracket in the stream first, so the missing room shows up
    // as this call's result.
    EXPECT_EQ(jsonMemberInt(small, "a", 1), kResultJsonOpeningFailed);
    EXPECT_NE(jsonContainer(small, kJsonCloseObject, level), 0);
    // This stream belongs to the local writer, which TearDown does not know about.
    freeStream(small.stream);
}

}  // namespace
}  // namespace trellion
