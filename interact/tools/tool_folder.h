// The tool folder: a folder of the user's whose documents lend their custom
// tools to the Custom Tool menu. It is scanned at idle time, one directory
// entry per pass, and the tools found stay loaded for the whole process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trellion {

struct ToolList;

// Folder documents are listed under titles of at most this many characters.
inline constexpr std::size_t kToolFolderTitleUnits = 35;
// The tool folder and five levels of sub-folders.
inline constexpr int kToolFolderDepth = 5;

struct ToolFolderDocument {
    ToolList* tools = nullptr;  // owned; its owner is no document
    std::u16string title;
};

// The documents found so far, in the order the walk met them.
const std::vector<ToolFolderDocument>& toolFolderTools();

// (Re)starts the background scan of the folder the preference names; with
// `showSummary` a message says what was found once the walk ends.
void startToolFolderScan(bool showSummary);
// Whether the scan is still queued.
bool toolFolderScanRunning();
// Frees every folder document's tools (letting go of the last chosen
// custom tool when it is one of them) and the table; stops a running scan.
void freeToolFolderTools();

// A name ending in ".vqd" (any case) with something before the ending.
bool isToolFolderDocumentName(std::u16string_view name);
// The file name up to its last '.', cut to 35 characters.
std::u16string toolFolderDocumentTitle(std::u16string_view fileName);
// Reads the tools of the document at `path` into the table under `title`;
// documents without tools are passed over. False when the document could
// not be read (the scan tells the user which, once the walk ends).
bool addToolFolderDocument(std::u16string_view path, std::u16string_view title);
// The summary text for `documents` documents holding `tools` tools.
std::u16string toolFolderSummaryText(int documents, int tools);
// The text that names the folder's documents that could not be read.
std::u16string toolFolderUnreadText(const std::vector<std::u16string>& names);

}  // namespace trellion
