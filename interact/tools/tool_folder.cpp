/*
 * Walks the preference's folder at idle time and moves the custom tools of readable .vqd documents
 * into a process-wide table. A queued task advances the walker; the walker hands files to
 * onFolderFile, which filters them by name and lets addToolFolderDocument open them and take over
 * their sketches. When the walk ends, the task posts the optional summary and the list of
 * unreadable documents. The scan record and the table are single statics, so a scan is stopped
 * before it is restarted and before the table is freed. Restarting does not empty the table;
 * freeToolFolderTools does that.
 */
#include "interact/tools/tool_folder.h"

#include <cstring>
#include <new>

#include "core/platform/dir_walker.h"
#include "core/platform/native_path.h"
#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "core/text/string_groups.h"
#include "core/tasks/task_list.h"
#include "core/text/text_utilities.h"
#include "core/text/wide_text.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "interact/toolbox/current_tool.h"
#include "interact/toolbox/tool_palette.h"
#include "interact/tools/tool_list.h"
#include "mathtext/object_text/object_descriptions.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/sketch/preferences.h"

namespace trellion {
namespace {

constexpr int kToolFolderTextGroup = 17;
constexpr int kSummaryCaptionItem = 133;
constexpr int kNoToolsItem = 134;
constexpr int kOneDocumentItem = 135;
constexpr int kDocumentsItem = 136;
constexpr int kUnreadItem = 115;
constexpr int kUnreadCaptionItem = 21;  // "Document Problem", of the alert texts
// Names listed in the message before the rest is summed up as "…".
constexpr std::size_t kUnreadNamesShown = 12;
constexpr std::size_t kSummaryUnits = 1024;
constexpr std::u16string_view kDocumentEnding = u".vqd";

// One record is both the idle task and the walker's callback context; deriving from TaskRecord
// lets the task function cast back to it. walkerReady is separate from the task's active field
// because a queued scan opens its walker only on its first run.
struct ToolFolderScan : TaskRecord {
    bool showSummary = false;
    bool walkerReady = false;
    DirWalker walker;
    // The documents of this walk that could not be read, named from the
    // folder down; told once when the walk ends.
    std::vector<std::u16string> unread;
};

ToolFolderScan& scanTask() {
    static ToolFolderScan scan;
    return scan;
}

std::vector<ToolFolderDocument>& folderTable() {
    static std::vector<ToolFolderDocument> table;
    return table;
}

// A document as the folder lists it, from the folder down ("sub/a.vqd"): by
// its own name and its folders', not by where a link among them leads.
std::u16string nameInFolder(const DirWalker& walker, const std::u16string& name) {
    // With folders a and b on the walker's levels and top at 2, c.vqd is listed as a/b/c.vqd; with
    // top at 0 the name stands alone.
    std::u16string listed;
    for (int level = 0; level < walker.top; ++level) {
        listed += walker.levels[static_cast<std::size_t>(level)].entry;
        listed += u'/';
    }
    return listed + name;
}

int onFolderFile(const std::u16string& path, const std::u16string& name, std::uint32_t,
                 void* context) {
    // The name is tested first, so other files are neither opened nor reported. The result is 1
    // whether or not the document could be read, so a failed read looks no different to the
    // walker.
    if (isToolFolderDocumentName(name) &&
        !addToolFolderDocument(path, toolFolderDocumentTitle(name))) {
        auto& scan = *static_cast<ToolFolderScan*>(context);
        scan.unread.push_back(shownPath(nameInFolder(scan.walker, name)));
    }
    return 1;
}

void postUnread(const std::vector<std::u16string>& names) {
    const std::u16string caption(groupStringView(kAlertTextGroup, kUnreadCaptionItem));
    const std::u16string text = toolFolderUnreadText(names);
    postDeferredMessage(caption.c_str(), text.c_str());
}

void postSummary() {
    int documents = 0;
    int tools = 0;
    for (const ToolFolderDocument& document : folderTable()) {
        ++documents;
        tools += toolListCount(document.tools);
    }
    const std::u16string text = toolFolderSummaryText(documents, tools);
    const std::u16string caption(groupStringView(kToolFolderTextGroup, kSummaryCaptionItem));
    postDeferredMessage(caption.c_str(), text.c_str());
}

// The walk starts at the folder of the preference (UTF-8); an empty or
// unusable folder finds nothing.
bool setUpWalker(ToolFolderScan& scan) {
    if (initDirWalker(&scan.walker, kToolFolderDepth, onFolderFile, &scan) == 0) {
        return false;
    }
    const auto& stored = globalPreferences().toolFolder;
    // The stored path may fill its array with no terminator, so its length is bounded by the array
    // size.
    const std::string_view folder(stored.data(), strnlen(stored.data(), stored.size()));
    std::u16string path;
    if (!folder.empty() && fromNativePath(folder, &path)) {
        // Trailing slashes go, but a lone root slash stays: /docs// becomes /docs and / remains /.
        while (path.size() > 1 && path.back() == u'/') {
            path.pop_back();
        }
        startDirWalk(&scan.walker, path);
    }
    // A scan stopped part way leaves its names here, since stopScan does not clear them.
    scan.unread.clear();
    // Ready is set even when no walk was started, so that an empty or unusable folder still
    // reaches the end of the walk and its summary.
    scan.walkerReady = true;
    return true;
}

std::int32_t runToolFolderScan(TaskRecord* task, std::int32_t runNow) {
    auto& scan = static_cast<ToolFolderScan&>(*task);
    if (!scan.walkerReady && !setUpWalker(scan)) {
        return 0;
    }
    int more = dirWalkStep(&scan.walker);
    // A nonzero runNow finishes the whole walk in this call; otherwise one step is taken and the
    // result tells whether more remain.
    while (runNow != 0 && more != 0) {
        more = dirWalkStep(&scan.walker);
    }
    if (more == 0) {
        scan.walkerReady = false;
        if (scan.showSummary) {
            postSummary();
        }
        if (!scan.unread.empty()) {
            postUnread(scan.unread);
            scan.unread.clear();
        }
    }
    return more;
}

void stopScan() {
    ToolFolderScan& scan = scanTask();
    if (scan.active != 0) {
        unlinkTask(&scan);
    }
    if (scan.walkerReady) {
        closeDirWalker(&scan.walker);
        scan.walkerReady = false;
    }
}

}  // namespace

const std::vector<ToolFolderDocument>& toolFolderTools() {
    return folderTable();
}

void startToolFolderScan(bool showSummary) {
    stopScan();
    // No folder and nothing to say: the walk would find nothing.
    if (!showSummary && globalPreferences().toolFolder[0] == 0) {
        return;
    }
    ToolFolderScan& scan = scanTask();
    scan.showSummary = showSummary;
    addIdleTask(&scan, runToolFolderScan, kToolFolderScanTaskGroup);
}

bool toolFolderScanRunning() {
    return scanTask().active != 0;
}

void freeToolFolderTools() {
    stopScan();
    std::vector<ToolFolderDocument>& table = folderTable();
    const LastCustomTool last = lastCustomTool();
    for (ToolFolderDocument& document : table) {
        // The reference names a list by its entries.
        if (document.tools != nullptr && last.list == &document.tools->entries) {
            if (last.index >= 0 && last.index < toolListCount(document.tools)) {
                const ToolElement& entry = document.tools->entries[static_cast<std::size_t>(last.index)];
                // The remembered choice gives up its hold before the list goes. Otherwise
                // freeToolList would move that count to the orphaned holds, and the sketch would
                // stay alive until a release that no longer comes from here.
                if (entry.busy > 0) {
                    releaseToolEntry(document.tools, entry.sketch);
                }
            }
            setLastCustomTool({});
            leaveCustomToolIfActive();
        }
        freeToolList(document.tools);
    }
    table.clear();
    table.shrink_to_fit();
}

bool isToolFolderDocumentName(std::u16string_view name) {
    if (name.size() <= kDocumentEnding.size()) {
        return false;
    }
    const std::u16string_view ending = name.substr(name.size() - kDocumentEnding.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        // Only the name's letter is lowered, so kDocumentEnding itself must be written in lower
        // case.
        if (wideToLower(ending[i]) != kDocumentEnding[i]) {
            return false;
        }
    }
    return true;
}

std::u16string toolFolderDocumentTitle(std::u16string_view fileName) {
    const std::size_t dot = fileName.rfind(u'.');
    // For example plot.v2.vqd becomes plot.v2; with no dot at all, rfind gives npos and the whole
    // name is kept.
    std::u16string title(fileName.substr(0, dot));
    if (title.size() > kToolFolderTitleUnits) {
        title.resize(kToolFolderTitleUnits);
    }
    return title;
}

bool addToolFolderDocument(std::u16string_view path, std::u16string_view title) {
    StreamRef ref = 0;
    if (openReadFileStream(path, &ref) != 0) {
        return false;
    }
    std::u16string message;
    DocumentRecord* document = nullptr;
    bool asCopy = false;
    // The read works in sketches of its own; the idle pass's sketch stays.
    Sketch* const current = currentSketch();
    const VqdErrTag code = openDocumentFromStream(&message, &document, ref, &asCopy, nullptr, true);
    closeFileStream(nullptr, ref);
    setCurrentSketch(current);
    if (isErrorCode(code) || document == nullptr) {
        return false;
    }
    ToolList* tools = nullptr;
    if (!document->tools.empty() && (tools = newToolList(0, nullptr)) != nullptr) {
        bool complete = true;
        // The copies point to the same sketches as the document's entries. Until one of the two
        // lists is cleared both appear to own them, so exactly one must give them up before either
        // is freed.
        for (const ToolElement& entry : document->tools) {
            complete = complete && appendToolEntry(tools, &entry) != 0;
        }
        ToolFolderDocument found{.tools = tools, .title = std::u16string(title)};
        if (found.title.size() > kToolFolderTitleUnits) {
            found.title.resize(kToolFolderTitleUnits);
        }
        try {
            // A failed append takes the same way out as a failed push_back: the table gains no
            // entry and the document keeps its sketches.
            if (!complete) {
                throw std::bad_alloc();
            }
            folderTable().push_back(std::move(found));
            // The list owns the sketches now; the document they were read
            // with is freed below, so they must not point back at it.
            for (const ToolElement& entry : document->tools) {
                if (entry.sketch != nullptr) entry.sketch->document = nullptr;
            }
            // Clearing the document's entries completes the handover; freeDocument below would
            // otherwise free sketches that the table now uses.
            document->tools.clear();
        } catch (const std::bad_alloc&) {
            // The document keeps its sketches and frees them below.
            tools->entries.clear();
            freeToolList(tools);
        }
    }
    freeDocument(document);
    setCurrentSketch(current);
    return true;
}

std::u16string toolFolderUnreadText(const std::vector<std::u16string>& names) {
    std::u16string list;
    // Up to 12 names are listed in full. With 13 or more the loop makes one extra turn, which
    // writes the ellipsis on a line of its own, and stops.
    for (std::size_t i = 0; i < names.size() && i <= kUnreadNamesShown; ++i) {
        list += i == 0 ? u"" : u"\n";
        list += i < kUnreadNamesShown ? names[i] : std::u16string(u"\u2026");
    }
    // The argument carries the address of list's text as an integer, so list must stay alive and
    // unchanged until the expansion is done.
    const CaretArg args[1] = {
        {.type = 6, .value = reinterpret_cast<std::intptr_t>(list.c_str()), .extra = 0}};
    const std::u16string templ(groupStringView(kToolFolderTextGroup, kUnreadItem));
    std::u16string text(kSummaryUnits, u'\0');
    text.resize(expandCaretMarkers(text.data(), args, templ.c_str(), 1, kSummaryUnits - 1));
    return text;
}

std::u16string toolFolderSummaryText(int documents, int tools) {
    // No tools wins over the document count: 0 tools picks item 134, 4 tools in 1 document item
    // 135, and 4 tools in 2 documents item 136.
    const int item = tools == 0 ? kNoToolsItem : documents == 1 ? kOneDocumentItem : kDocumentsItem;
    const CaretArg args[2] = {{.type = 0, .value = tools, .extra = 0},
                              {.type = 0, .value = documents, .extra = 0}};
    const std::u16string templ(groupStringView(kToolFolderTextGroup, item));
    std::u16string text(kSummaryUnits, u'\0');
    text.resize(expandCaretMarkers(text.data(), args, templ.c_str(), 2, kSummaryUnits - 1));
    return text;
}

}  // namespace trellion
