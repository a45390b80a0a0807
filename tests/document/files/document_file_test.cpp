/*
 * Writes documents to memory and to disk, opens them again, and checks codes, messages and
 * contents. Some tests build documents through the engine's calls and compare what comes back;
 * others give the reader hand-made bytes with one thing changed. A code other than 0 is not always
 * a failure: isErrorCode marks the refusals, while other codes come with a document, often opened
 * as a copy. Opened documents join the fixture's list and are freed at teardown. The disk tests
 * lower the process's file-size limit, so they restore it or work in a child process.
 */
#include "document/files/document_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <algorithm>
#include <filesystem>

#include "../document_fixture.h"
#include "core/encodings/text_encoding.h"
#include "core/temp_folder.h"
#include "core/text/string_groups.h"
#include "model/update/selection.h"

namespace trellion {
namespace {

using testing::chunk;
using testing::documentHeader;
using testing::EntryFields;
using testing::entryHeader;
using testing::le16;
using testing::pageEntry;
using testing::recordsOf;
using testing::smallestDocument;
using testing::streamOver;
using testing::supplementaryEntry;

class DocumentFileTest : public testing::DocumentTest {
  protected:
    // Three pages (the second current, the first named, one selection),
    // two tools and a menus block.
    DocumentRecord* richDocument(int pages) {
        // Needs at least one page, since the first is named and given the selection and the last
        // becomes current. Page i carries the markers 10i+1 to 10i+3, so the second page has 11,
        // 12 and 13 and a swapped page shows at once.
        DocumentRecord* document = newTestDocument();
        document->window = {640, 480};
        document->pageTabsShown = 0;
        for (int i = 0; i < pages; ++i) {
            addPage(document, {10 * i + 1, 10 * i + 2, 10 * i + 3});
        }
        setSketchName(u"Caf\u00e9", document->pages[0]);
        {
            CurrentSketchScope scope(document->pages[0]);
            // The third object is selected before the first, an order that differs from the object
            // list, so the round trip can tell a kept selection order from one rebuilt by walking
            // the objects.
            selectGObj(document->pages[0]->firstObject->next->next);
            selectGObj(document->pages[0]->firstObject);
        }
        document->currentPage = document->pages[static_cast<std::size_t>(pages - 1)];
        addTool(document, {100});
        addTool(document, {200, 201});
        const std::uint8_t menus[] = {1, 2, 3, 4, 5};
        EXPECT_EQ(addMenusDataBlock(document, menus, sizeof menus), 0);
        // Marked as modified so that a clean save can be seen to take the mark away.
        setDocumentModified(document, true);
        return document;
    }
};

TEST_F(DocumentFileTest, DocumentsRoundTripInEachSaveFormat) {
    struct Case {
        int saveFormat;
        VqdErrTag written;
        VqdErrTag read;
        std::size_t tools;
        std::size_t menus;
    };
    // Format 0 is the lossy one: writing gives 8, reading gives 7 and a modified copy, and tools
    // and menus are dropped. Format 1 loses the menus block alone, and format 2 keeps everything.
    const Case cases[] = {{0, 8, 7, 0, 0}, {1, 0, 0, 2, 0}, {2, 0, 0, 2, 1}};
    for (int pages = 1; pages <= 3; ++pages) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << pages << " pages, format " << c.saveFormat);
            // Built anew for each format because a clean save changes the document's modified
            // state.
            DocumentRecord* original = richDocument(pages);
            // Pages edited since they were last saved: a clean save in a
            // document format, the previous one too, leaves them unmarked.
            for (Sketch* page : original->pages) ++page->changeCount;
            VqdErrTag code = 0;
            const std::string bytes = written(original, c.saveFormat, &code);
            EXPECT_EQ(code, c.written);
            // The lossy format 0 leaves the document modified, as its changes are not fully saved;
            // the other two clear the mark.
            EXPECT_EQ(isDocumentModified(original), c.written != 0);
            bool asCopy = true;
            DocumentRecord* read = opened(bytes, &code, &asCopy);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(code, c.read);
            EXPECT_EQ(asCopy, c.read != 0);
            EXPECT_EQ(read->modified, c.read != 0 ? 1 : 0);
            ASSERT_EQ(read->pages.size(), original->pages.size());
            for (std::size_t i = 0; i < read->pages.size(); ++i) {
                EXPECT_EQ(markersOf(read->pages[i]), markersOf(original->pages[i]));
                EXPECT_EQ(read->pages[i]->pageId, original->pages[i]->pageId);
                EXPECT_EQ(read->pages[i]->document, read);
            }
            EXPECT_EQ(currentPageIndex(read), pages - 1);
            EXPECT_EQ(std::u16string(read->pages[0]->name), u"Caf\u00e9");
            ASSERT_EQ(read->tools.size(), c.tools);
            if (c.tools == 2) {
                EXPECT_EQ(markersOf(read->tools[1].sketch), (std::vector<std::int32_t>{200, 201}));
            }
            ASSERT_EQ(read->menus.size(), c.menus);
            if (c.menus == 1) {
                EXPECT_EQ(std::string(read->menus[0].data, read->menus[0].data + 5),
                          std::string("\1\2\3\4\5"));
            }
            // Window size and page tabs are compared for formats 1 and 2 and left out for format
            // 0.
            if (c.saveFormat != 0) {
                EXPECT_EQ(read->pageTabsShown, 0);
                EXPECT_EQ(read->window.width, 640);
                EXPECT_EQ(read->window.height, 480);
            }
            // The selection in its order: the third object, then the first.
            ASSERT_NE(read->pages[0]->firstSelected, nullptr);
            // The list is headed by the object selected last, so marker 1 comes before marker 3.
            EXPECT_EQ(read->pages[0]->firstSelected->traced, 1);
            EXPECT_EQ(read->pages[0]->firstSelected->nextSelected->traced, 3);
            if (c.saveFormat == 2) {
                VqdErrTag again = 0;
                // Writing the read document again must give the same bytes, which also catches
                // losses that the field checks above do not look at. The mismatch search takes
                // both ends, so texts of different length can be compared, and it serves the
                // failure message alone.
                const std::string rewritten = written(read, 2, &again);
                EXPECT_EQ(again, 0);
                const auto differ = std::mismatch(bytes.begin(), bytes.end(), rewritten.begin(),
                                                  rewritten.end());
                EXPECT_TRUE(rewritten == bytes)
                    << "first difference at " << (differ.first - bytes.begin()) << " of "
                    << bytes.size() << " and " << rewritten.size();
            }
        }
    }
}

TEST_F(DocumentFileTest, TheCurrentFormatWritesItsRecordsAsTheyAreGiven) {
    DocumentRecord* document = newTestDocument();
    addPage(document, {});
    // Smaller than the least size a reader accepts, so one document shows both that the writer
    // stores the size unchanged and that reading raises it.
    document->window = {30, 20};
    VqdErrTag code = 0;
    const std::string bytes = written(document, 2, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(bytes.substr(0, 4), "VQD4");
    // The 4 skips the signature, which is not a record.
    const auto records = recordsOf(bytes, 4);
    ASSERT_GE(records.size(), 8u);
    EXPECT_EQ(records[0].tag, 900u);
    // In order: format 5, one page, no tools, and further on minimum reader 4, window 30 by 20,
    // encoding 9 and two entries. The entry count is 2 for a single page because the supplementary
    // entry is counted.
    EXPECT_EQ(records[0].body, le16(5) + le16(1) + le16(0) + le16(0) + le16(0) + le16(0) + le16(1) +
                                   le16(4) + le16(0) + le16(30) + le16(20) + le16(9) + le16(2) +
                                   le16(0));
    EXPECT_EQ(records[1].tag, 902u);
    // An entry header is 16 bytes of fields followed by three stored messages, so this size and
    // the 256 below change whenever a message text does.
    EXPECT_EQ(records[1].body.size(), 474u);  // the supplementary entry first
    EXPECT_EQ(records[2].tag, 1006u);
    EXPECT_EQ(records[3].tag, 1007u);
    EXPECT_EQ(records[4].tag, 903u);
    EXPECT_EQ(records[5].tag, 902u);
    EXPECT_EQ(records[5].body.size(), 256u);
    EXPECT_EQ(records[5].body.substr(0, 12),
              le16(1) + le16(4) + le16(4) + le16(1) + le16(1) + le16(2));
    EXPECT_EQ(records.back().tag, 901u);

    // Format 1 and 0 headers.
    const auto header = [&](int format) { return recordsOf(written(document, format, &code), 4)[0].body; };
    // The offsets pick the format (0), the minimum reader (14), and the encoding and entry count
    // (22 and 24). Both older formats store encoding 3 and a single entry, so the supplementary
    // entry is not counted there.
    EXPECT_EQ(header(1).substr(0, 2) + header(1).substr(14, 2) + header(1).substr(22, 4),
              le16(4) + le16(4) + le16(3) + le16(1));
    EXPECT_EQ(header(0).substr(0, 2) + header(0).substr(14, 2) + header(0).substr(22, 4),
              le16(1) + le16(1) + le16(3) + le16(1));

    // Reading raises the window to 50 at least.
    DocumentRecord* read = opened(bytes, &code);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->window.width, 50);
    EXPECT_EQ(read->window.height, 50);
}

TEST_F(DocumentFileTest, TheSmallestDocumentOpensAndDamageNeverCrashes) {
    const std::string bytes = smallestDocument();
    ASSERT_EQ(bytes.size(), 204u);
    VqdErrTag code = 0;
    DocumentRecord* document = opened(bytes, &code);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(document->pages.size(), 1u);
    EXPECT_EQ(document->pages[0]->pageId, 0x8001);
    // A read id and a made one are of one form: a page of the same id is
    // seen to be taken.
    EXPECT_EQ(findPageById(document, 0x8001, nullptr), document->pages[0]);
    // Inserting a page whose id is taken gives it another id, which still has the 0x8000 bit set.
    // The document owns the copy from then on.
    Sketch* copy = newSketch(document);
    copy->pageId = 0x8001;
    ASSERT_EQ(insertPage(copy, document, kPageList, nullptr), 0);
    EXPECT_NE(copy->pageId, 0x8001);
    EXPECT_NE(copy->pageId & 0x8000, 0);

    // Cut anywhere before the end record: a code, and no leak.
    for (std::size_t length = 0; length + 8 < bytes.size(); ++length) {
        opened(bytes.substr(0, length), &code);
        EXPECT_NE(code, 0) << length;
    }
    // Tries 204 positions with four values each, 816 documents in all. The code is not checked,
    // because some changes leave a valid document, for instance where the byte already had that
    // value; what counts is that every read returns.
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        for (const unsigned char value : {0x00, 0x01, 0x7F, 0xFF}) {
            std::string changed = bytes;
            changed[at] = static_cast<char>(value);
            opened(changed, &code);
        }
    }
}

// One hand-made document and what reading it should give. asCopy is compared only when the code is
// not an error.
struct EntryCase {
    const char* what;
    std::string bytes;
    VqdErrTag code;
    std::u16string message;
    bool asCopy;
};

TEST_F(DocumentFileTest, EntryHeadersDecideWhatIsRead) {
    EntryFields tooNew;
    tooNew.minimum = 5;
    tooNew.strings[1] = "too old";
    EntryFields tooNewOfTwo = tooNew;
    // With 3 in both places the reader is expected to leave this entry out and open the other page
    // as a copy, with code 14 and the entry's message. The same entry with the default actions,
    // alone in its document, is refused with 39.
    tooNewOfTwo.actions[0] = tooNewOfTwo.actions[1] = 3;
    EntryFields kind4;
    kind4.kind = 4;
    kind4.actions[0] = 4;
    kind4.strings[0] = "unknown kind";
    EntryFields kind6 = kind4;
    kind6.kind = 6;
    // Has no message texts, so the refusal comes with an empty message. The good page that follows
    // in its case does not save the document.
    EntryFields kind0;
    kind0.kind = 0;
    kind0.minimum = 6;
    kind0.actions[1] = 3;
    // The writer is newer but the minimum stays at 4, so the tool is read in full: code 0, no
    // copy, and the third message is shown.
    EntryFields newerTool;
    newerTool.kind = 2;
    newerTool.writer = 5;
    newerTool.actions[2] = 4;
    newerTool.strings[2] = "newer tool";
    // The records of a tool sketch without an entry header, so that the cases can put different
    // headers in front of it.
    const std::string tool = chunk(1002, testing::sketchHeader(0)) + chunk(1204, testing::le32(0)) +
                             chunk(1003, "");
    const std::string page = pageEntry();
    // The same as the page above but without its closing 903, for the cases where the bytes end or
    // go on with another record at that point.
    const std::string pageWithoutEnd = entryHeader({}) + testing::emptyPage();
    const std::string end = chunk(901, "");
    // Code 14 stands for a copy with an entry left out, 40 for records that are missing or out of
    // place, 39 for a document refused as a whole, and 45 for tools without a page. The counts in
    // the header are not binding: with an entry count of 0 both entries are still read, and with a
    // page count of 1 all three pages are.
    const EntryCase cases[] = {
        {"one page too new", documentHeader(1, 0, 1) + pageEntry(tooNew) + end, 39, u"too old", false},
        {"one of two pages too new", documentHeader(2, 0, 2) + pageEntry(tooNewOfTwo) + page + end,
         14, u"too old", true},
        {"kind 4", documentHeader(1, 0, 2) + pageEntry(kind4) + page + end, 14, u"unknown kind",
         true},
        {"kind 6", documentHeader(1, 0, 2) + pageEntry(kind6) + page + end, 14, u"unknown kind",
         true},
        {"kind 0 too new", documentHeader(1, 0, 2) + pageEntry(kind0) + page + end, 39, u"", false},
        {"a newer tool", documentHeader(1, 1, 2) + page + entryHeader(newerTool) + tool +
                             chunk(903, "") + end,
         0, u"newer tool", false},
        {"cut short where a skipped entry's 903 should be",
         documentHeader(1, 0, 2) + pageEntry(kind6) + pageWithoutEnd, 40, u"", false},
        {"no end record", documentHeader(1, 0, 1) + page, 40, u"", false},
        {"records before the end record", documentHeader(1, 0, 1) + page + chunk(950, "x") + end, 4,
         u"", true},
        {"messages found by their zero bytes, whatever their lengths say",
         documentHeader(1, 0, 1) +
             chunk(902, le16(1) + le16(4) + le16(5) + le16(1) + le16(1) + le16(2) + testing::le32(0) +
                            std::string("\x07\0one\0", 6) + std::string("\0\0too old\0", 10) +
                            std::string("\x01\0x\0", 4)) +
             testing::emptyPage() + chunk(903, "") + end,
         39, u"too old", false},
        {"no 903", documentHeader(1, 0, 1) + pageWithoutEnd, 40, u"", false},
        {"another record for 903", documentHeader(1, 0, 1) + pageWithoutEnd + chunk(1001, ""), 40,
         u"", false},
        {"a stored entry count of 0 still reads the last entry",
         documentHeader(1, 0, 0) + supplementaryEntry() + page + end, 0, u"", false},
        {"more pages than the header counts", documentHeader(1, 0, 3) + page + page + page + end, 0,
         u"", false},
        {"nothing to open", documentHeader(0, 0, 1) + supplementaryEntry() + end, 39, u"", false},
        {"tools but no pages", documentHeader(0, 1, 1) + entryHeader({.kind = 2}) + tool +
                                   chunk(903, "") + end,
         45, u"", false},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // readDocument fills a document that already exists, so each case gets a fresh one and
        // nothing carries over from the case before.
        DocumentRecord* document = newTestDocument();
        StreamRef ref = streamOver(c.bytes);
        bool asCopy = false;
        std::u16string message;
        EXPECT_EQ(readDocument(&asCopy, document, ref, nullptr, &message, false), c.code);
        freeStream(ref);
        EXPECT_EQ(message, c.message);
        if (!isErrorCode(c.code)) {
            EXPECT_EQ(asCopy, c.asCopy);
        }
        // Opening hands the entry's message on, also with a refusal.
        VqdErrTag code = 0;
        std::u16string shown;
        // The same bytes go through the opening call as well, which makes its own document and
        // must give the same code and message.
        opened(c.bytes, &code, nullptr, &shown);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(shown, c.message);
    }
}

TEST_F(DocumentFileTest, HeadersAreSniffedAndEncodingsFallBack) {
    struct Case {
        const char* what;
        std::string bytes;
        bool toolsOnly;
        VqdErrTag code;
    };
    // Strings that begin with zero bytes are given their length of 6 explicitly; without it they
    // would end at the first zero and be empty. In those with 0x10 as the third byte the sixth is
    // the version: 9 gives 42 and 13 gives 39, while a third byte of 0x40 is no document at all.
    const std::string end = chunk(901, "");
    const Case cases[] = {
        {"an older page document", "VQDk" + std::string(40, '\0'), true, 1},
        {"an older tool file", "VQDc" + std::string(40, '\0'), true, 2},
        {"no document", "ABCD" + std::string(40, '\0'), false, 38},
        {"a third byte of 64", std::string("\0\0\x40\0\0\x0b", 6), false, 38},
        {"version 9", std::string("\0\0\x10\0\0\x09", 6), false, 42},
        {"version 13", std::string("\0\0\x10\0\0\x0d", 6), false, 39},
        {"a header of another tag", "VQD4" + chunk(899, std::string(28, '\0')), false, 39},
        {"a header of 26 bytes", "VQD4" + chunk(900, std::string(26, '\0')), false, 40},
        {"a newer minimum reader", documentHeader(1, 0, 1, 9, 5, 6) + pageEntry() + end, false, 39},
        {"a newer format", documentHeader(1, 0, 1, 9, 6) + pageEntry() + end, false, 4},
        {"encoding 8", documentHeader(1, 0, 1, 8) + pageEntry() + end, false, 10},
        {"encoding 0 without a creator stamp", documentHeader(1, 0, 1, 0) + pageEntry() + end, false,
         10},
        {"encoding 140", documentHeader(1, 0, 1, 140) + pageEntry() + end, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StreamRef ref = streamOver(c.bytes);
        DocumentRecord* document = nullptr;
        bool asCopy = false;
        std::u16string message;
        EXPECT_EQ(openDocumentFromStream(&message, &document, ref, &asCopy, nullptr, c.toolsOnly),
                  c.code);
        freeStream(ref);
        // The newer format, for one, gives code 4 together with a document, so the pointer decides
        // what teardown has to free.
        if (document != nullptr) {
            documents_.push_back(document);
        }
    }
}

TEST_F(DocumentFileTest, ACreatorStampNamesTheEncodingOfAHeaderWithoutOne) {
    // "Caf" and 0xE9: Western gives é; Mac Roman gives È.
    const std::string name = chunk(1100, std::string("Caf\xe9\0\0", 6));
    // The two stamps differ in one letter, W or M, and the header stores encoding 0, so the stamp
    // alone decides how the byte 0xE9 is read.
    for (const auto& [mark, expected] : {std::pair{std::string("TR5_W_1N/x"), u"Caf\u00e9"},
                                         std::pair{std::string("TR5_M_1N/x"), u"Caf\u00c8"}}) {
        // The stamp follows the name in the page's records, so the name comes out right only if
        // the encoding is found before its text is converted.
        const std::string content = chunk(1000, testing::sketchHeader(0x8001)) + name +
                                    chunk(9004, mark + std::string(1, '\0')) + chunk(1001, "");
        VqdErrTag code = 0;
        DocumentRecord* document =
            opened(documentHeader(1, 0, 1, 0) + pageEntry({}, content) + chunk(901, ""), &code);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(std::u16string(document->pages[0]->name), expected);
    }
}

// What is no regular file cannot be opened, and says so at once: a folder
// named like a document, or a pipe nobody writes to.
TEST_F(DocumentFileTest, WhatIsNoFileCannotBeOpened) {
    testing::TempFolder folder;
    const std::filesystem::path named = folder.path() / "folder.vqd";
    std::filesystem::create_directory(named);
    const std::filesystem::path pipe = folder.path() / "pipe.vqd";
    // An ordinary open of a pipe for reading waits until someone opens it for writing. A reader
    // that did so before looking at the file's type would hang here instead of returning a code.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::filesystem::path& path : {named, pipe}) {
        DocumentRecord* read = nullptr;
        std::u16string message;
        bool asCopy = false;
        EXPECT_EQ(openDocumentFromPath(path.u16string(), &message, &read, &asCopy, nullptr),
                  kErrFileNotFound)
            << path;
        EXPECT_EQ(read, nullptr);
    }
}

TEST_F(DocumentFileTest, SavingReplacesTheTargetOnlyWhenEverythingWasWritten) {
    testing::TempFolder folder;
    const std::filesystem::path target = folder.path() / "doc.vqd";
    DocumentRecord* document = newTestDocument();
    // Each point takes at least 20 bytes, a record head of 8 with a body of 4 and an empty record
    // of 8. 4000 of them need 80,000 bytes or more, far beyond the 4096 allowed later.
    std::vector<std::int32_t> many(4000);
    for (std::size_t i = 0; i < many.size(); ++i) {
        many[i] = static_cast<std::int32_t>(i);
    }
    addPage(document, many);
    document->pages[0]->changeCount = 2;  // two steps done since it was made
    ASSERT_TRUE(isDocumentModified(document));
    ASSERT_EQ(saveDocumentToPath(document, target.u16string(), 2), 0);
    EXPECT_FALSE(isDocumentModified(document)) << "the save is the page's saved state";
    const std::string saved = testing::TempFolder::read(target);

    DocumentRecord* read = nullptr;
    std::u16string message;
    bool asCopy = false;
    ASSERT_EQ(openDocumentFromPath(target.u16string(), &message, &read, &asCopy, nullptr), 0);
    documents_.push_back(read);
    EXPECT_EQ(markersOf(read->pages[0]).size(), many.size());
    EXPECT_FALSE(isDocumentModified(read));

    // Files may grow to 4096 bytes only: the write fails midway, after the
    // first page was written, and the changes still count as unsaved.
    addPage(document, {1});
    // The small page goes first, so it is written in full before the large one meets the limit. If
    // pages were marked as saved one by one while writing, this page would wrongly count as saved
    // after the failure.
    std::swap(document->pages[0], document->pages[1]);
    Sketch* changedPage = document->pages[0];
    changedPage->changeCount = 3;
    // Takes away the document's own mark, so that the check after the failed save rests on the
    // page's change count of 3.
    setDocumentModified(document, false);
    rlimit saved_limit{};
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the save can return.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_limit;
    // Lowers the soft limit alone; the hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const VqdErrTag result = saveDocumentToPath(document, target.u16string(), 2);
    // Limit and signal handling are put back before the first check, so that neither the checks
    // nor later tests run under them.
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(isErrorCode(result));
    EXPECT_TRUE(isDocumentModified(document));
    EXPECT_EQ(changedPage->savedChangeCount, 0u);
    EXPECT_EQ(testing::TempFolder::read(target), saved);
    // One entry means the target alone: the temporary file of the failed save has been removed.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// A file-size limit smaller than the document (as `ulimit -f` sets it) fails
// the save, told as that limit and not as a full disk: the program goes on
// with every window's work, the file keeps its bytes and no temporary stays.
TEST_F(DocumentFileTest, ASaveMeetingTheFileSizeLimitIsToldAsSuch) {
    testing::TempFolder folder;
    const std::filesystem::path target = folder.path() / "doc.vqd";
    DocumentRecord* document = newTestDocument();
    addPage(document, {1, 2, 3});
    ASSERT_EQ(saveDocumentToPath(document, target.u16string(), 2), 0);
    const std::string saved = testing::TempFolder::read(target);
    std::vector<std::int32_t> many(4000);
    for (std::size_t i = 0; i < many.size(); ++i) {
        many[i] = static_cast<std::int32_t>(i);
    }
    addPage(document, many);

    // The limit is set in a child process and ends with it. SIGXFSZ is not ignored here, so a save
    // that leaves the signal to its default would end the child by signal and fail the WIFEXITED
    // check.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        // _exit leaves without running destructors or exit handlers, so the child does not clean
        // up objects, such as the temporary folder, that the parent still uses. The parent sees
        // just the low 8 bits, so the code must fit in 0 to 255.
        _exit(saveDocumentToPath(document, target.u16string(), 2));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), kErrFileTooLarge);
    EXPECT_EQ(testing::TempFolder::read(target), saved);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// What the shell's busy progress saw.
struct ProgressLog {
    // The text number and the range of each period begun.
    std::vector<std::pair<int, std::uint32_t>> begun;
    std::vector<std::uint32_t> steps;
    int ended = 0;
};
// Global because the services below capture nothing. It is cleared before each read or write under
// test, so the counts belong to one period.
ProgressLog progressLog;

TEST_F(DocumentFileTest, LongReadsAndWritesShowOneBusyPeriodEachAndAlwaysEndIt) {
    // Begins with the installed services and replaces three, so the others still work as before.
    DocumentShellServices shell = documentShellServices();
    shell.beginBusyProgress = [](int text, std::uint32_t range) {
        progressLog.begun.emplace_back(text, range);
    };
    shell.stepBusyProgress = [](std::uint32_t position) { progressLog.steps.push_back(position); };
    shell.endBusyProgress = [] { ++progressLog.ended; };
    setDocumentShellServices(shell);
    progressLog = {};

    VqdErrTag code = 0;
    const std::string bytes = written(richDocument(2), 2, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(progressLog.begun.size(), 1u);
    // A write begins with text 2 and a range of 0; the read further down has text 1 and a range
    // taken from the stream's size.
    EXPECT_EQ(progressLog.begun[0], std::make_pair(2, 0u));
    EXPECT_EQ(progressLog.ended, 1);
    // One step per object of the pages and tools at least.
    EXPECT_GE(progressLog.steps.size(), 9u);

    progressLog = {};
    ASSERT_NE(opened(bytes, &code), nullptr);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(progressLog.begun.size(), 1u);
    // The read's range is one unit for every 16 bytes, so a document of 1600 bytes gives 100.
    const auto range = static_cast<std::uint32_t>(bytes.size() / 16);
    EXPECT_EQ(progressLog.begun[0], std::make_pair(1, range));
    EXPECT_EQ(progressLog.ended, 1);
    // Entries (supplementary, two pages, two tools, menus) and objects.
    EXPECT_GE(progressLog.steps.size(), 6u + 9u);
    // Positions may repeat but must not go back: a small record can be read without reaching the
    // next unit of 16 bytes.
    EXPECT_TRUE(std::is_sorted(progressLog.steps.begin(), progressLog.steps.end()));
    EXPECT_LE(progressLog.steps.back(), range);

    // A cut document ends its period too.
    progressLog = {};
    opened(bytes.substr(0, bytes.size() / 2), &code);
    EXPECT_NE(code, 0);
    EXPECT_EQ(progressLog.begun.size(), 1u);
    EXPECT_EQ(progressLog.ended, 1);
}

}  // namespace
}  // namespace trellion
