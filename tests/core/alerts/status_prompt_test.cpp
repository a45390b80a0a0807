/*
 * Drives the status prompt through installing, reading, clearing and invalidating a provider. A
 * test installs a record, the hook set in SetUp logs the `now` value of each refresh request, and
 * `prompt()` pulls the text, which is when the provider's callback runs. The global `builds`
 * counts callback runs and is zeroed in SetUp; read with the rebuilt result, it tells a cached
 * text from a new one.
 */
#include "core/alerts/status_prompt.h"

#include <memory>
#include <string>
#include <vector>

#include "core/text/wide_text.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

int builds = 0;

void buildPrompt(char16_t** text, const StatusPromptProvider* provider) {
    ++builds;
    *text = wideDuplicate(static_cast<const char16_t*>(provider->context));
}

// Leaves the output pointer as it was, yet still counts as a build.
void buildNothing(char16_t**, const StatusPromptProvider*) {
    ++builds;
}

class StatusPromptTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        builds = 0;
        setShowStatusPrompt([this](int now) { refreshes.push_back(now); });
    }

    // A null text comes back as "(none)", so a missing prompt can't be mistaken for an empty one.
    std::u16string prompt(int* rebuilt = nullptr) {
        const char16_t* text = nullptr;
        const int result = getStatusPrompt(&text);
        if (rebuilt != nullptr) {
            *rebuilt = result;
        }
        return text != nullptr ? std::u16string(text) : u"(none)";
    }

    std::vector<int> refreshes;
    char16_t selectText[24] = u"Select or drag objects";
    StatusPromptProvider select{buildPrompt, selectText};
};

TEST_F(StatusPromptTest, BuildsOnceUntilTheProviderChanges) {
    setStatusPrompt(&select, 1);
    EXPECT_EQ(refreshes, std::vector<int>{1});
    int rebuilt = 0;
    EXPECT_EQ(prompt(&rebuilt), u"Select or drag objects");
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(prompt(&rebuilt), u"Select or drag objects");
    EXPECT_EQ(rebuilt, 0);
    EXPECT_EQ(builds, 1);
}

TEST_F(StatusPromptTest, TheSameCallbackAndContextChangeNothing) {
    const std::uint32_t before = promptChangeCount();
    setStatusPrompt(&select, 0);
    prompt();
    StatusPromptProvider sameAgain{buildPrompt, selectText};
    setStatusPrompt(&sameAgain, 0);
    // Both installs are counted, but the equal second one asks for no refresh and leaves the
    // cached text valid.
    EXPECT_EQ(promptChangeCount(), before + 2);
    EXPECT_EQ(refreshes, std::vector<int>{0});
    int rebuilt = 1;
    prompt(&rebuilt);
    EXPECT_EQ(rebuilt, 0);

    // Changing the record after installing it does not count as a new provider.
    select.context = nullptr;
    // The null context differs from the installed one, so a second refresh is asked for. The
    // context is put back before the next read, so buildPrompt doesn't run with null.
    setStatusPrompt(&select, 0);
    EXPECT_EQ(refreshes.size(), 2u);
    select.context = selectText;

    clearStatusPrompt(1);
    EXPECT_EQ(prompt(), u"(none)");
    setStatusPrompt(&sameAgain, 0);
    EXPECT_EQ(prompt(), u"Select or drag objects");
    // In order: first install, null context, clear, reinstall. The last one refreshes because the
    // clear dropped the equal provider.
    EXPECT_EQ(refreshes, (std::vector<int>{0, 0, 1, 0}));
}

// The record installed first may be gone once an equal one has been installed
// in its place; the rebuild asks the newer one.
TEST_F(StatusPromptTest, AnEqualRecordTakesTheEarlierOnesPlace) {
    auto first = std::make_unique<StatusPromptProvider>(select);
    setStatusPrompt(first.get(), 0);
    StatusPromptProvider second = select;
    setStatusPrompt(&second, 0);
    EXPECT_EQ(refreshes.size(), 1u);
    // Nothing has been read yet, so the build is still pending when this record goes away.
    first.reset();
    int rebuilt = 0;
    EXPECT_EQ(prompt(&rebuilt), u"Select or drag objects");
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(builds, 1);
}

TEST_F(StatusPromptTest, ClearingWithoutAProviderOnlyCounts) {
    const std::uint32_t before = promptChangeCount();
    // Uses up any rebuild pending from the start, so the final 0 shows that the clear added none.
    prompt();
    clearStatusPrompt(1);
    EXPECT_EQ(promptChangeCount(), before + 1);
    EXPECT_TRUE(refreshes.empty());
    int rebuilt = 1;
    prompt(&rebuilt);
    EXPECT_EQ(rebuilt, 0);
}

// A clear left for the idle pass keeps the old text up; a clear asked for at
// once then shows the empty prompt at once, though no provider is left.
TEST_F(StatusPromptTest, ClearingAtOnceAfterAClearForLaterShowsAtOnce) {
    setStatusPrompt(&select, 1);
    prompt();
    clearStatusPrompt(0);
    clearStatusPrompt(1);
    EXPECT_EQ(refreshes, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(prompt(), u"(none)");
}

TEST_F(StatusPromptTest, AProviderMayBuildNoText) {
    StatusPromptProvider none{buildNothing, nullptr};
    setStatusPrompt(&none, 0);
    int rebuilt = 0;
    EXPECT_EQ(prompt(&rebuilt), u"(none)");
    // The result says that a rebuild took place, not that it gave a text.
    EXPECT_EQ(rebuilt, 1);
}

TEST_F(StatusPromptTest, InvalidateDropsTheProviderWithoutRefreshing) {
    setStatusPrompt(&select, 0);
    prompt();
    invalidateStatusPrompt();
    int rebuilt = 0;
    EXPECT_EQ(prompt(&rebuilt), u"(none)");
    // The read reports a rebuild although no callback ran: `builds` stays at 1.
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(builds, 1);
}

}  // namespace
}  // namespace trellion
