/*
 * Checks the text helpers that work on caller-supplied buffers, namely caret expansion, bounded
 * appending, escape decoding and trimming, and then the deferred messages and status hints. The
 * buffer cases use storage of exact size, so that a memory checker can catch a stray access. The
 * message and hint cases watch the effect through a recording presenter and a counting callback,
 * which stand in for the user interface.
 */
#include "core/text/text_utilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alerts/status_prompt.h"
#include "core/tasks/deferred_callbacks.h"
#include "support/engine_fixture.h"
#include "support/recording_alert_presenter.h"

namespace trellion {
namespace {

class TextUtilitiesTest : public testing::EngineTest {};

// Marker X expands to "xx", L to a long text, anything else to its letter
// repeated by the variant plus one.
std::size_t markerText(char16_t marker, int variant, void*, std::size_t length,
                       char16_t* destination) {
    // A null destination asks for the size alone. When one is given, the length passed in must
    // equal that size, and no terminator is written after the text.
    std::u16string text = marker == u'X' ? u"xx"
                          : marker == u'L'
                              ? u"long text"
                              : std::u16string(static_cast<std::size_t>(variant) + 1, marker);
    if (destination != nullptr) {
        EXPECT_EQ(length, text.size());
        text.copy(destination, length);
    }
    return text.size();
}

std::u16string expand(std::u16string_view source, std::size_t capacity, bool truncate,
                      std::size_t* length = nullptr) {
    // Exact buffers, so a write before or after them shows.
    std::vector<char16_t> exact(source.begin(), source.end());
    std::vector<char16_t> out(capacity);
    const std::size_t n = expandCaretsByCallback(capacity, markerText, exact.data(), exact.size(),
                                                 truncate, out.data(), nullptr);
    if (length != nullptr) {
        *length = n;
    }
    // The minimum keeps the read inside the buffer even if the returned count were larger than the
    // capacity.
    return std::u16string(out.data(), std::min(n, capacity));
}

TEST_F(TextUtilitiesTest, CaretExpansion) {
    struct Case {
        const char16_t* source;
        std::size_t capacity;
        bool truncate;
        const char16_t* out;
    };
    // The letter after the separator picks the variant, counted from a: in "^b|c." the c is
    // variant 2, so b appears three times. In "ab ^L cd" the nine units of the long text do not
    // fit in 6, so without truncation an ellipsis replaces it. That still leaves seven units, and
    // the last place becomes a second ellipsis. With truncation the long text itself is cut after
    // "lo".
    const Case cases[] = {
        {u"no markers", 20, false, u"no markers"},
        {u"a ^X b", 20, false, u"a xx b"},
        {u"^b|c.", 20, false, u"bbb."},
        {u"^b|", 20, false, u"b|"},     // no letter after the separator
        {u"end^", 20, false, u"end^"},  // a final caret is text
        {u"^", 20, false, u"^"},
        // The marker gives way to "…"; the capacity ends the text with one.
        {u"ab ^L cd", 6, false, u"ab \u2026 \u2026"},
        {u"ab ^L cd", 6, true, u"ab lo\u2026"},
        {u"abcdefgh", 4, false, u"abc\u2026"},
        {u"abcdefgh", 0, false, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expand(c.source, c.capacity, c.truncate), c.out)
            << ::testing::PrintToString(std::u16string(c.source));
    }
    // Counting only.
    const std::u16string source = u"^X and ^L";
    // With no destination and a capacity of 0 the full length is returned: "xx" gives 2, " and "
    // gives 5 and "long text" gives 9.
    EXPECT_EQ(expandCaretsByCallback(0, markerText, source.data(), source.size(), false, nullptr,
                                     nullptr),
              2u + 5u + 9u);
}

TEST_F(TextUtilitiesTest, AppendingIntoFixedBuffers) {
    char16_t buffer[8] = u"ab";
    EXPECT_EQ(appendWideText(0, buffer, 8, u"cd"), 2u);
    EXPECT_EQ(std::u16string(buffer), u"abcd");
    // A first argument of 1 limits the append to one unit, while 0 sets no limit beyond the
    // capacity. The result is the number of units added.
    EXPECT_EQ(appendWideText(1, buffer, 8, u"xyz"), 1u);
    // Five units and a terminator are in use, so two of the four new units fit into the 8.
    EXPECT_EQ(appendWideText(0, buffer, 8, u"0123"), 2u);
    EXPECT_EQ(std::u16string(buffer), u"abcdx01");
    EXPECT_EQ(appendWideText(0, buffer, 8, u"more"), 0u);  // full
    EXPECT_EQ(appendWideText(0, buffer, 0, u"more"), 0u);
}

TEST_F(TextUtilitiesTest, BackslashEscapesAndWhitespace) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    const Case cases[] = {
        {u"a\\nb\\tc", u"a\nb\tc"},
        {u"\\a\\b\\f\\r\\v", u"\a\b\f\r\v"},
        {u"\\\\ \\q \\\"", u"\\ q \""},
        {u"ends with \\", u"ends with \\"},  // stops at the terminator
        {u"\\", u"\\"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        std::u16string in(c.in);
        std::vector<char16_t> exact(in.begin(), in.end());
        // The terminator is the last element, so a decoder that skipped past it after a final
        // backslash would leave the vector.
        exact.push_back(0);
        decodeBackslashEscapes(exact.data());
        EXPECT_EQ(std::u16string(exact.data()), c.out);
    }
    char16_t padded[] = u" \t key = value \r\n";
    EXPECT_EQ(std::u16string(trimWideWhitespace(padded)), u"key = value");
    char16_t blank[] = u" \t ";
    EXPECT_EQ(std::u16string(trimWideWhitespace(blank)), u"");
}

TEST_F(TextUtilitiesTest, DeferredMessagesShowInTurnOrDropAtShutDown) {
    testing::RecordingAlertPresenter presenter;
    postDeferredMessage(u"First", u"one");
    // The title has 300 units and is shown with 255, as checked below.
    postDeferredMessage(std::u16string(300, u'c').c_str(), u"two");
    EXPECT_TRUE(presenter.alerts.empty());
    // Each call runs one waiting message, so two calls are needed, and they show in the order they
    // were posted.
    runFirstDeferredCallback();
    runFirstDeferredCallback();
    ASSERT_EQ(presenter.alerts.size(), 2u);
    EXPECT_EQ(presenter.alerts[0].title, u"First");
    EXPECT_EQ(presenter.alerts[0].helpTopic, 54);
    EXPECT_EQ(presenter.alerts[1].title.size(), 255u);
    postDeferredMessage(u"Never", u"shown");
    // Flushing empties the queue without showing the message, so the count stays at two.
    flushDeferredCallbacks();
    EXPECT_EQ(presenter.alerts.size(), 2u);
}

TEST_F(TextUtilitiesTest, StatusHintsChangeThePromptOnlyForAnotherItem) {
    int refreshes = 0;
    // The callback holds a reference to a local variable, so it has to be removed before the test
    // returns.
    setShowStatusPrompt([&](int) { ++refreshes; });
    showStatusHint(3);
    showStatusHint(3);
    EXPECT_EQ(refreshes, 1);
    showStatusHint(31);
    EXPECT_EQ(refreshes, 2);
    setShowStatusPrompt(nullptr);
}

}  // namespace
}  // namespace trellion
