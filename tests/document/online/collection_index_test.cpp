/*
 * Checks how the text of an index becomes a collection of entries: which texts are taken and which
 * answer with a code, how values are cleaned up, how entry addresses are joined to the index's
 * folder, and which addresses a web index may hold. Tests hand text to readIndex, which wraps it
 * in a memory stream, parses it and leaves the result in one fixture member. A test therefore sees
 * the collection of its latest readIndex call, since each call first frees the one before, and
 * TearDown frees the last.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/online/collection_index.h"
#include "support/engine_fixture.h"

namespace trellion::testing {
namespace {

// Everything up to the last slash is the folder that relative entries are joined to.
constexpr std::u16string_view kWebIndex = u"http://host.test/lessons/index.duv";

class CollectionIndexTest : public EngineTest {
  protected:
    // Reads the text as an index from `address`; the collection is kept in `read`.
    VqdErrTag readIndex(const std::string& text, std::u16string_view address = kWebIndex) {
        // The exchange sets the member to null before parsing, so a refused text cannot leave a
        // pointer to the freed collection for TearDown to free again. On a test's first call the
        // argument is null.
        freeCollectionIndex(std::exchange(read, nullptr));
        StreamRef stream = 0;
        EXPECT_EQ(
            newMemoryStreamCopy(&stream, static_cast<std::uint32_t>(text.size()), text.data(), 0),
            0);
        const VqdErrTag result = readCollectionIndex(&read, stream, address);
        freeStream(stream);
        // A refused text must hand out no collection, not even a partly filled one.
        if (result != 0) {
            EXPECT_EQ(read, nullptr);
        }
        return result;
    }
    void TearDown() override {
        freeCollectionIndex(read);
        EngineTest::TearDown();
    }
    // The bounds check of at turns a missing entry into a test failure. The member must not be
    // null here, so tests assert a successful read first.
    const CollectionEntry& entry(std::size_t i) const { return read->entries.at(i); }
    CollectionIndex* read = nullptr;
};

TEST_F(CollectionIndexTest, TextsGiveEntriesOrCodes) {
    struct Case {
        const char* text;
        VqdErrTag result;
        std::size_t entries;
    };
    // 413 goes with texts that yield neither a description nor an entry. 414 goes with a document
    // section lacking an address, or a key given twice within one section; the same key in a
    // second section is fine.
    const Case cases[] = {
        {"[CollectionInfo]\nDescription=Lessons\n", 0, 0},
        {"", 413, 0},
        {"just text\n\n", 413, 0},
        {"[Document]\nPrimaryDescription=no address\n", 414, 0},
        {"[Document]\nFilename=f.vqd\n[Document]\nURL=a.vqd\n", 414, 0},
        {"[Document]\nURL=a.vqd\n[Document]\nFilename=f.vqd\n", 414, 0},
        {"[Document]\nURL=a.vqd\nURL=b.vqd\n", 414, 0},
        {"[CollectionInfo]\nDescription=A\nDescription=B\n", 414, 0},
        {"[CollectionInfo]\nDescription=A\n[CollectionInfo]\nDescription=B\n", 0, 0},
        // Keys before any section and in other sections are passed over.
        {"URL=x.vqd\n[Other]\nURL=y.vqd\n[Document]\nURL=a.vqd\n", 0, 1},
        // A last line without a line end is not read.
        {"[CollectionInfo]\nDescription=A", 413, 0},
        {"[CollectionInfo]\r\nDescription=A\r", 0, 0},
        {"[Document]\r\nURL=a.vqd\r\n[Document]\rURL=b.vqd\r", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readIndex(c.text), c.result);
        // After a refusal the member is null, so entries are counted on success alone.
        if (c.result == 0) {
            EXPECT_EQ(read->entries.size(), c.entries);
        }
    }
    // The table compares codes and counts; this repeat shows that the later section's description
    // wins.
    ASSERT_EQ(readIndex("[CollectionInfo]\nDescription=A\n[CollectionInfo]\nDescription=B\n"), 0);
    EXPECT_EQ(read->description, u"B");
}

TEST_F(CollectionIndexTest, ValuesAreTrimmedUnquotedAndUnescaped) {
    ASSERT_EQ(
        readIndex("[Document]\n  URL = a.vqd  \n"
                  "[Document]\nURL=b.vqd\nPrimaryDescription=\"a\\nb\"\nSecondaryDescription=\"\n"
                  "Filename=\"\"\n"
                  "[Document]\nURL=c.vqd\nPrimaryDescription=\"open "
                  "only\nSecondaryDescription=t\\ab\\q\n"),
        0);
    // The text has no CollectionInfo section, so the default prompt stands in.
    EXPECT_EQ(read->description, u"Choose a document to open:");
    EXPECT_EQ(entry(0).url, u"a.vqd");
    // Without a primary description the entry shows its address.
    EXPECT_EQ(entry(0).primaryDescription, u"a.vqd");
    // The escape for a line end gives two characters, carriage return and line feed.
    EXPECT_EQ(entry(1).primaryDescription, u"a\r\nb");
    EXPECT_EQ(entry(1).secondaryDescription, u"");
    // An empty quoted name is present but empty, unlike entry 0, which has no name at all.
    EXPECT_EQ(entry(1).filename, u"");
    EXPECT_EQ(entry(2).primaryDescription, u"open only");
    // The escape \a becomes the bell character, while the unknown \q merely loses its backslash.
    EXPECT_EQ(entry(2).secondaryDescription,
              u"t\ab"
              u"q");
    EXPECT_FALSE(entry(0).filename.has_value());
}

TEST_F(CollectionIndexTest, EntriesResolveAgainstTheIndexFolder) {
    ASSERT_EQ(
        readIndex(
            "[Document]\nURL=../x.vqd\n[Document]\nURL=//sub/y.vqd\n[Document]\nURL=more.duv\n"
            "[Document]\nURL=https://other.test/page.html\n[Document]\nURL=duv://host.test/k\n"
            "[Document]\nURL=mailto:someone@host.test\n"),
        0);
    EXPECT_EQ(read->baseUrl, u"http://host.test/lessons/");
    // Joining is plain concatenation: the two dots are kept, not resolved.
    EXPECT_EQ(entryAddress(*read, 0), u"http://host.test/lessons/../x.vqd");
    // Leading slashes are dropped, so the entry stays under the index folder instead of naming a
    // host "sub".
    EXPECT_EQ(entryAddress(*read, 1), u"http://host.test/lessons/sub/y.vqd");
    EXPECT_EQ(entryAddress(*read, 3), u"https://other.test/page.html");
    // Kind 2 goes to the .duv file and the duv: address, kind 1 to the web page and the mail
    // address, kind 0 to the .vqd files.
    const int icons[] = {0, 0, 2, 1, 2, 1};
    for (std::size_t i = 0; i < std::size(icons); ++i)
        EXPECT_EQ(entryIconKind(*read, i), icons[i]) << i;
    EXPECT_FALSE(relativePart(u"a+b.c-d:rest").has_value());
    EXPECT_EQ(relativePart(u"///x"), u"x");
    // A colon with no scheme in front does not make an address absolute.
    EXPECT_EQ(relativePart(u":x"), u":x");
    // An index address without a folder leaves entries as they are.
    ASSERT_EQ(readIndex("[Document]\nURL=x.vqd\n", u"index.duv"), 0);
    EXPECT_FALSE(read->baseUrl.has_value());
    EXPECT_EQ(entryAddress(*read, 0), u"x.vqd");
}

TEST_F(CollectionIndexTest, AnIndexFromTheWebMayNotNameLocalPlaces) {
    for (const char* url : {"file:///etc/passwd", "FILE:///home/x.vqd", "sketchapp://x.vqd",
                            "sketchdoc://y.vqd", "help://Reference Center/index.html"}) {
        SCOPED_TRACE(url);
        // The first entry is harmless, so one local address is enough to refuse the whole index.
        const std::string text =
            std::string("[Document]\nURL=a.vqd\n[Document]\nURL=") + url + "\n";
        EXPECT_EQ(readIndex(text, kWebIndex), 403);
        EXPECT_EQ(readIndex(text, u"https://host.test/i.duv"), 403);
        // A local index may name them.
        EXPECT_EQ(readIndex(text, u"file:///home/user/i.duv"), 0);
    }
}

}  // namespace
}  // namespace trellion::testing
