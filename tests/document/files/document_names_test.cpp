/*
 * Checks how new documents, copies and documents opened from a URL get their names, and the
 * template and extension helpers beside them. The naming code asks a callback whether a title is
 * unused, and the fixture answers from the shared set gOpen, so a test picks the open titles by
 * assigning that set. Untitled numbers carry over from call to call, which makes the order of
 * calls within a test matter.
 */
#include "document/files/document_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/engine_fixture.h"

namespace trellion {
namespace {

// The titles of the open documents, compared as the shell does.
std::set<std::u16string> gOpen;

class DocumentNamesTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The set and the untitled number both outlive a test; without clearing them the expected
        // numbers would depend on which test ran before.
        gOpen.clear();
        resetDocumentNames();
        setDocumentNameServices({.isDocumentNameUnused = [](std::u16string_view name) {
            return gOpen.count(std::u16string(name)) == 0;
        }});
    }
    void TearDown() override {
        setDocumentNameServices({});
        resetDocumentNames();
        EngineTest::TearDown();
    }
};

TEST_F(DocumentNamesTest, UntitledNamesSkipThoseInUse) {
    gOpen = {u"Untitled 1", u"Untitled 2"};
    EXPECT_EQ(makeUntitledDocumentName(), u"Untitled 3");
    // gOpen has not changed since the last call, so the 4 comes from the remembered number, not
    // from a title in use.
    EXPECT_EQ(makeUntitledDocumentName(), u"Untitled 4");
}

TEST_F(DocumentNamesTest, CopyNames) {
    struct Case {
        std::u16string name;
        std::set<std::u16string> open;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"Triangle.vqd", {}, u"Triangle copy.vqd"},
        {u"Triangle.vqd", {u"Triangle copy.vqd"}, u"Triangle copy 2.vqd"},
        {u"Triangle.vqd", {u"Triangle copy.vqd", u"Triangle copy 2.vqd"}, u"Triangle copy 3.vqd"},
        {u"Shapes", {}, u"Shapes copy"},
        {u".vqd", {}, u".vqd copy"},
    };
    for (const Case& c : cases) {
        gOpen = c.open;
        std::u16string name = c.name;
        makeCopyDocumentName(&name);
        EXPECT_EQ(name, c.expected);
    }
}

TEST_F(DocumentNamesTest, ACopyOfALongestNameShortensTheBase) {
    // The name has 251 + 4 = 255 characters. " copy.vqd" takes 9 and leaves 246 for the base; that
    // title is open, and " copy 2.vqd" takes 11, leaving 244.
    std::u16string name = std::u16string(251, u'n') + u".vqd";
    gOpen = {std::u16string(246, u'n') + u" copy.vqd"};
    makeCopyDocumentName(&name);
    EXPECT_EQ(name, std::u16string(244, u'n') + u" copy 2.vqd");
    EXPECT_EQ(name.size(), kLongestDocumentName);

    // A surrogate pair at the cut is not split.
    std::u16string pairs = u"a";
    for (int i = 0; i < 127; ++i) {
        pairs += u"\U0001D400";
    }
    // The name is 1 + 127 * 2 = 255 units. " copy" leaves room for 250, which would cut a pair in
    // half, so 124 pairs stay and the result has 254 units.
    makeCopyDocumentName(&pairs);
    EXPECT_LE(pairs.size(), kLongestDocumentName);
    EXPECT_TRUE(pairs.ends_with(u"\U0001D400 copy"));
}

TEST_F(DocumentNamesTest, NamesFromLocations) {
    struct Case {
        const char16_t* url;
        const char16_t* expected;
    };
    // The cases share one untitled number, so their order fixes the 1, 2 and 3. An upper-case
    // extension, a hyphen and a missing slash each lead to an untitled name.
    const Case cases[] = {
        {u"http://example.org/docs/Pythag%20One.vqd", u"Pythag%20One"},
        {u"http://example.org/docs/Pythag.VQD", u"Untitled 1"},
        {u"http://example.org/x-y.vqd", u"Untitled 2"},
        {u"Shapes.vqd", u"Untitled 3"},
        {u"http://example.org/a.vqd?next=it's_ok.vqd", u"it's_ok"},
        {u"http://example.org/Open.vqd", u"Open copy"},
    };
    gOpen = {u"Open"};
    for (const Case& c : cases) {
        EXPECT_EQ(documentNameFromUrl(c.url), c.expected) << std::string(c.url, c.url + 10);
    }
    EXPECT_EQ(documentNameFromUrl(u"/" + std::u16string(300, u'z') + u".vqd").size(),
              kLongestUrlName);
}

TEST(NameTemplates, PlaceholdersWithoutArgumentsAndTheExtension) {
    const std::u16string a = u"A";
    // A null argument prints as <?>, and a caret with no letter after it stays as it is.
    EXPECT_EQ(expandNameTemplate(u"^A and ^B ^", &a, nullptr), u"A and <?> ^");
    EXPECT_TRUE(isDocumentExtension(u".vqd"));
    EXPECT_TRUE(isDocumentExtension(u".vqdx"));
    EXPECT_FALSE(isDocumentExtension(u".VQD"));
    EXPECT_FALSE(isDocumentExtension(u".vq"));
}

}  // namespace
}  // namespace trellion
