// The tool folder: a scan that reads one directory entry per idle pass,
// keeps the tools of every document that has some under the file's title,
// passes over what it cannot read, survives a folder link that loops, and
// says what it found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../core/temp_folder.h"
#include "core/tasks/deferred_callbacks.h"
#include "core/tasks/task_list.h"
#include "custom_tool_fixture.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "interact/tools/tool_folder.h"
#include "interact/tools/tool_list.h"
#include "interact/tools/tool_sketch.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

namespace fs = std::filesystem;

// Each test scans a real directory tree under its own temporary folder. The scan's results and the
// folder preference are global, so helpers set them up and TearDown clears them. The message
// helpers compare the alert counts from before and after running deferred callbacks, so messages
// shown earlier in the same test are not counted again.
class ToolFolderTest : public CustomToolTest {
  protected:
    // Frees the kept tools and empties the folder preference before the base fixture goes down.
    // Both outlive the fixture object, so a later test would otherwise start with this one's tools
    // and path.
    void TearDown() override {
        freeToolFolderTools();
        globalPreferences().toolFolder[0] = 0;
        CustomToolTest::TearDown();
    }
    // Saves a document of one page and `tools` tools at the path.
    void saveDocument(const fs::path& path, int tools) {
        // Lets a caller pass a nested path such as sub/deeper without making the folders first;
        // folders that already exist are left as they are.
        fs::create_directories(path.parent_path());
        DocumentRecord* document = nullptr;
        ASSERT_EQ(newDocument(&document, nullptr), 0);
        Sketch* page = nullptr;
        ASSERT_EQ(addNewPage(document, &page, nullptr, false), 0);
        for (int i = 0; i < tools; ++i) {
            Sketch* tool = handMadeTool({genus::Point, genus::Point}, {}, 1);
            // The fixture gives the tool up before the document takes it. Otherwise it would be
            // freed twice, once with the document and once at tear-down.
            forget(tool);
            ASSERT_EQ(insertPage(tool, document, kToolList, nullptr), 0);
        }
        // EXPECT rather than ASSERT, so that a failed save still reaches the lines that free the
        // document and restore the current sketch.
        EXPECT_FALSE(isErrorCode(saveDocumentToPath(document, path.u16string(), kSaveFormatCurrent)));
        freeDocument(document);
        // The page and tools made here went with the document, so the fixture's own sketch is made
        // current again for whatever the test does next.
        setCurrentSketch(sketch);
    }
    // Saves a document with one tool of two free points whose givens list
    // names the first point twice.
    void saveToolNamingAGivenTwice(const fs::path& path) {
        fs::create_directories(path.parent_path());
        DocumentRecord* document = nullptr;
        ASSERT_EQ(newDocument(&document, nullptr), 0);
        Sketch* page = nullptr;
        ASSERT_EQ(addNewPage(document, &page, nullptr, false), 0);
        Sketch* tool = newSketch(nullptr);
        {
            // The construction helpers take no sketch argument and build in the current one, so
            // the tool has to be current for this block. The scope ends before the tool goes into
            // the document.
            CurrentSketchScope scope(tool);
            GObj* a = freePointInSketch(0, 0);
            GObj* b = freePointInSketch(10, 0);
            const std::vector<GObj*> objects = {
                a, b,
                constructInSketch(constraint::Midpoint,
                                  {constructInSketch(constraint::Segment, {a, b})})};
            // Two givens for two free points, so the count alone looks right. The fault the scan
            // has to notice is that a stands twice and b is not named at all.
            const std::vector<ToolGivenGenus> givens = {{a, genus::Point}, {a, genus::Point}};
            ASSERT_EQ(installToolArrays(tool, objects, givens), 0);
        }
        ASSERT_EQ(insertPage(tool, document, kToolList, nullptr), 0);
        EXPECT_FALSE(
            isErrorCode(saveDocumentToPath(document, path.u16string(), kSaveFormatCurrent)));
        freeDocument(document);
        setCurrentSketch(sketch);
    }
    // The messages the deferred callbacks show, with their titles.
    std::vector<std::pair<std::u16string, std::u16string>> shownMessages() {
        // Both counts are taken before any callback runs, so only messages added from here on are
        // returned. Questions are listed first and alerts after them, so the order across the two
        // kinds is not the order in which they were shown.
        const std::size_t questions = alerts->questions.size();
        const std::size_t shown = alerts->alerts.size();
        // Runs until the queue is empty, so a callback queued by another callback is run too.
        while (hasDeferredCallbacks()) {
            runFirstDeferredCallback();
        }
        std::vector<std::pair<std::u16string, std::u16string>> messages;
        for (std::size_t i = questions; i < alerts->questions.size(); ++i) {
            messages.emplace_back(alerts->questions[i].title, alerts->questions[i].message);
        }
        for (std::size_t i = shown; i < alerts->alerts.size(); ++i) {
            messages.emplace_back(alerts->alerts[i].title, alerts->alerts[i].message);
        }
        return messages;
    }
    void useFolder(const fs::path& folder) {
        const std::string text = folder.string();
        // The preference is a fixed-size array that ends in a zero. The strict comparison keeps
        // one place for that zero: a path may be at most one character shorter than the array.
        ASSERT_LT(text.size(), globalPreferences().toolFolder.size());
        std::copy(text.begin(), text.end(), globalPreferences().toolFolder.begin());
        globalPreferences().toolFolder[text.size()] = 0;
    }
    // Idle passes until the scan has left the task list.
    int passesToFinish() {
        int passes = 0;
        // The bound turns a scan that never ends, for instance one caught in a looping link, into
        // a failed expectation below instead of a test run that hangs.
        while (toolFolderScanRunning() && passes < 100000) {
            runDueTasks();
            ++passes;
        }
        EXPECT_FALSE(toolFolderScanRunning());
        return passes;
    }
    // The text of the deferred summary, shown now.
    std::u16string shownSummary() {
        const std::size_t questions = alerts->questions.size();
        const std::size_t shown = alerts->alerts.size();
        // Runs a single callback. A further message queued behind the summary, such as the one
        // naming unreadable documents, stays in the queue.
        runFirstDeferredCallback();
        // The summary may arrive as a question or as an alert, so both lists are looked at. The
        // count must have grown as well, or a summary from an earlier round would be taken for a
        // new one.
        if (alerts->questions.size() > questions && alerts->questions.back().title == u"New Tool Folder") {
            return alerts->questions.back().message;
        }
        if (alerts->alerts.size() > shown && alerts->alerts.back().title == u"New Tool Folder") {
            return alerts->alerts.back().message;
        }
        return u"(none shown)";
    }

    TempFolder folder_;
};

TEST_F(ToolFolderTest, AScanKeepsTheDocumentsWithToolsOneEntryPerPass) {
    // Resolves links in the temporary path itself, so the links met during the walk are just those
    // the test makes.
    const fs::path root = fs::canonical(folder_.path());
    saveDocument(root / "a.vqd", 2);
    saveDocument(root / "b.vqd", 0);
    TempFolder::write(root / "broken.vqd", "not a document");
    TempFolder::write(root / "notes.txt", "x");
    // Three things in one file: it lies two levels down, its extension is in capitals, and its
    // name is longer than a title may be.
    saveDocument(root / "sub" / "deeper" / "Long name of a document that goes on and on.VQD", 1);
    // The target is relative to the link's own folder, so it leads from sub back to the root. A
    // walk that followed it without remembering where it had been would go round for ever.
    fs::create_directory_symlink("..", root / "sub" / "back up");
    useFolder(root);

    startToolFolderScan(true);
    EXPECT_TRUE(toolFolderScanRunning());
    // The tree has eight entries: five in the root, two in sub and one in deeper. With one entry
    // per pass, and a further pass to find the end, the count has to exceed eight.
    EXPECT_GT(passesToFinish(), 8) << "one directory entry per pass";
    EXPECT_EQ(currentSketch(), sketch);
    std::vector<std::u16string> titles;
    int tools = 0;
    for (const ToolFolderDocument& document : toolFolderTools()) {
        titles.push_back(document.title);
        tools += toolListCount(document.tools);
        ASSERT_NE(document.tools, nullptr);
        // The kept list has no owning document; it stands on its own after the file has been read.
        EXPECT_EQ(document.tools->owner, nullptr);
        for (const ToolElement& entry : document.tools->entries) {
            EXPECT_NE(entry.sketch, nullptr);
        }
    }
    // Directory iteration has no fixed order, so the titles are sorted before comparing. Capital L
    // sorts ahead of small a. The long title is cut after 35 characters, and b.vqd is absent
    // because it has no tools.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"Long name of a document that goes o", u"a"}));
    EXPECT_EQ(tools, 3);
    EXPECT_EQ(shownSummary(), toolFolderSummaryText(2, 3));

    // Starting again drops nothing by itself; forgetting frees the table.
    freeToolFolderTools();
    EXPECT_TRUE(toolFolderTools().empty());
}

TEST_F(ToolFolderTest, OneDocumentWithTwoToolsAndAnEmptyOneGiveOneSubmenu) {
    const fs::path root = fs::canonical(folder_.path());
    saveDocument(root / "a.vqd", 2);
    saveDocument(root / "b.vqd", 0);
    useFolder(root);
    startToolFolderScan(true);
    passesToFinish();
    // ASSERT, because the next line indexes the first element.
    ASSERT_EQ(toolFolderTools().size(), 1u);
    EXPECT_EQ(toolFolderTools()[0].title, u"a");
    EXPECT_EQ(shownSummary(),
              u"Your Tool Folder contains a document with 2 custom tools, which are now available "
              u"from the Custom Tool menu.\n\nAdditional tools in documents you add to the Tool "
              u"Folder will become available the next time you start Trellion.");
}

TEST_F(ToolFolderTest, AnEmptyOrMissingFolderFindsNothingAndSaysSo) {
    // The last round leaves the preference at the absent folder, and the scan without a summary
    // below runs against that.
    for (const fs::path& folder : {fs::path(), folder_.path() / "absent"}) {
        useFolder(folder);
        startToolFolderScan(true);
        passesToFinish();
        EXPECT_TRUE(toolFolderTools().empty());
        EXPECT_EQ(shownSummary(), toolFolderSummaryText(0, 0)) << folder;
    }
    // Without the summary asked for, nothing is said.
    startToolFolderScan(false);
    passesToFinish();
    EXPECT_EQ(shownSummary(), u"(none shown)");
}

// A damaged document and a tool whose givens are not its free points each
// once are named, from the folder down, in one message when the walk ends,
// whether or not the summary was asked for; the readable tools stay.
TEST_F(ToolFolderTest, DocumentsThatCannotBeReadAreNamedInOneMessage) {
    const fs::path root = fs::canonical(folder_.path());
    saveDocument(root / "a.vqd", 1);
    TempFolder::write(root / "broken.vqd", "not a document");
    saveToolNamingAGivenTwice(root / "sub" / "twice.vqd");
    useFolder(root);
    for (const bool summary : {false, true}) {
        SCOPED_TRACE(summary ? "with the summary" : "at start-up");
        // Cleared in each round, so the size of one checked below counts this round's scan alone.
        freeToolFolderTools();
        startToolFolderScan(summary);
        passesToFinish();
        ASSERT_EQ(toolFolderTools().size(), 1u);
        EXPECT_EQ(toolFolderTools()[0].title, u"a");
        const auto messages = shownMessages();
        ASSERT_EQ(messages.size(), summary ? 2u : 1u);
        if (summary) {
            EXPECT_EQ(messages[0].first, u"New Tool Folder");
        }
        EXPECT_EQ(messages.back().first, u"Document Problem");
        // Either order is accepted because the directory order is not fixed. Names are relative to
        // the tool folder and use a forward slash, and the two documents share one message.
        EXPECT_TRUE(
            messages.back().second == toolFolderUnreadText({u"broken.vqd", u"sub/twice.vqd"}) ||
            messages.back().second == toolFolderUnreadText({u"sub/twice.vqd", u"broken.vqd"}))
            << std::string(messages.back().second.begin(), messages.back().second.end());
    }
    // A folder read in full says nothing more.
    fs::remove(root / "broken.vqd");
    fs::remove(root / "sub" / "twice.vqd");
    freeToolFolderTools();
    startToolFolderScan(false);
    passesToFinish();
    EXPECT_TRUE(shownMessages().empty());
}

// A linked document that cannot be read, or one in a linked folder, is
// named as the folder lists it, not by the file its link leads to.
TEST_F(ToolFolderTest, LinkedDocumentsThatCannotBeReadAreNamedAsTheFolderListsThem) {
    // The scanned folder is a subfolder here, so that elsewhere lies beside it and can be reached
    // through the links alone.
    const fs::path root = fs::canonical(folder_.path()) / "tools";
    const fs::path elsewhere = fs::canonical(folder_.path()) / "elsewhere";
    fs::create_directories(root);
    fs::create_directories(elsewhere / "inner");
    TempFolder::write(elsewhere / "target.bin", "not a document");
    TempFolder::write(elsewhere / "inner" / "broken.vqd", "not a document either");
    // The target's own name lacks the document extension. The file is tried because of the link's
    // name, and that is the name the message must show.
    fs::create_symlink(elsewhere / "target.bin", root / "linked.vqd");
    fs::create_symlink(elsewhere / "inner", root / "shelf");
    useFolder(root);
    startToolFolderScan(false);
    passesToFinish();
    EXPECT_TRUE(toolFolderTools().empty());
    const auto messages = shownMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].second == toolFolderUnreadText({u"linked.vqd", u"shelf/broken.vqd"}) ||
                messages[0].second == toolFolderUnreadText({u"shelf/broken.vqd", u"linked.vqd"}))
        << std::string(messages[0].second.begin(), messages[0].second.end());
}

TEST_F(ToolFolderTest, NamesTitlesAndSummaryTexts) {
    struct NameCase {
        std::u16string name;
        bool document;
        std::u16string title;
    };
    // Case does not matter in the extension, and just the last extension is dropped: a.vqd.txt
    // gives a.vqd. A name with nothing before the extension is no document. Fifty letters are cut
    // to 35. Titles are checked for the rejected names too.
    const std::vector<NameCase> names = {
        {u"a.vqd", true, u"a"},
        {u"Triangles.VQD", true, u"Triangles"},
        {u"two.dots.Vqd", true, u"two.dots"},
        {u".vqd", false, u""},
        {u"a.vqd.txt", false, u"a.vqd"},
        {u"vqd", false, u"vqd"},
        {std::u16string(50, u'n') + u".vqd", true, std::u16string(35, u'n')},
    };
    for (const NameCase& c : names) {
        const std::string label(c.name.begin(), c.name.end());
        EXPECT_EQ(isToolFolderDocumentName(c.name), c.document) << label;
        EXPECT_EQ(toolFolderDocumentTitle(c.name), c.title) << label;
    }
    EXPECT_EQ(toolFolderSummaryText(0, 0).substr(0, 60),
              u"Your Tool Folder currently contains no Trellion documents wi");
    EXPECT_EQ(toolFolderSummaryText(1, 4).substr(0, 50), u"Your Tool Folder contains a document with 4 custom");
    EXPECT_EQ(toolFolderSummaryText(3, 7).substr(0, 62),
              u"Your Tool Folder contains 3 documents containing 7 custom tool");
    // The unread documents one a line; past twelve the rest is "…".
    const std::u16string unreadHead =
        u"These documents in your Tool Folder could not be read, and their tools are not "
        u"available:\n\n";
    EXPECT_EQ(toolFolderUnreadText({u"a.vqd", u"b/c.vqd"}), unreadHead + u"a.vqd\nb/c.vqd");
    const std::vector<std::u16string> many(14, u"x.vqd");
    std::u16string twelve;
    // Each of the twelve names ends in a line break, so the "…" that stands for the remaining two
    // of fourteen gets a thirteenth line to itself. With few names, as above, no break follows the
    // last.
    for (int i = 0; i < 12; ++i) {
        twelve += u"x.vqd\n";
    }
    EXPECT_EQ(toolFolderUnreadText(many), unreadHead + twelve + u"\u2026");
}

}  // namespace
}  // namespace trellion::testing
