/*
 * Edits a document's tool list through a working copy that can be committed or undone. The copy's
 * records carry display order and titles, and each points by position to its entry in the
 * document; the document's entries carry flags for what is pending. While editing, renames and
 * removals only set flags and moves only reorder records, so positions stay valid. Commit applies
 * removals, then order, then names, while restore clears the flags and drops the added entries.
 * Both empty the records, so a new copy has to be begun before further editing.
 */
#include "commands/tools/tool_list_editing.h"

#include <algorithm>
#include <new>

#include "core/alerts/alerts.h"
#include "core/text/string_groups.h"
#include "document/open_document/document_record.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/tool_list.h"
#include "interact/tools/tool_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {
namespace {

constexpr int kToolMenuGroup = 3;
constexpr int kUnnamedToolItem = 1;
constexpr int kUnavailableToolItem = 2;

bool validRecord(const ToolWorkingCopy& copy, int i) {
    return i >= 0 && i < toolWorkingCount(copy);
}

// The position is used unchecked, so it must be in step with the document's list. The reference
// returned points into that vector and does not survive an erase or a reallocation.
ToolElement& entryOf(const ToolWorkingCopy& copy, const ToolTitleRecord& record) {
    return copy.document->tools[static_cast<std::size_t>(record.position)];
}

// Takes an entry out of the document and frees its tool; the Script View
// lets go of it first.
void dropToolEntry(DocumentRecord* document, int position) {
    Sketch* tool = document->tools[static_cast<std::size_t>(position)].sketch;
    document->tools.erase(document->tools.begin() + position);
    freeToolSketch(tool);
}

}  // namespace

std::u16string toolEntryTitle(const ToolElement& entry) {
    std::u16string title;
    if (entry.sketch == nullptr) {
        title = groupStringView(kToolMenuGroup, kUnavailableToolItem);
    } else {
        title = toolNameText(*entry.sketch);
        if (title.empty()) {
            title = groupStringView(kToolMenuGroup, kUnnamedToolItem);
        }
    }
    // The limit applies to the group texts as well as to stored names.
    if (title.size() > kToolTitleUnits) {
        title.resize(kToolTitleUnits);
    }
    return title;
}

int findToolByName(const DocumentRecord* document, std::u16string_view name) {
    if (document == nullptr) {
        return -1;
    }
    // The search runs from the back, so with the same title at 0 and 3 the result is 3. Titles are
    // compared, not stored names: a tool without a name is found under its substitute text, and a
    // name longer than the title limit matches nothing.
    for (int i = static_cast<int>(document->tools.size()) - 1; i >= 0; --i) {
        if (toolEntryTitle(document->tools[static_cast<std::size_t>(i)]) == name) {
            return i;
        }
    }
    return -1;
}

bool toolNameIsFree(std::u16string_view name, const DocumentRecord* document) {
    return findToolByName(document, name) < 0;
}

bool beginToolWorkingCopy(ToolWorkingCopy* copy, DocumentRecord* document) {
    copy->document = document;
    copy->records.clear();
    try {
        for (std::size_t i = 0; i < document->tools.size(); ++i) {
            copy->records.push_back({static_cast<int>(i), toolEntryTitle(document->tools[i])});
        }
    } catch (const std::bad_alloc&) {
        // A partly filled copy would pass for the whole list, and committing it would lose the
        // entries not yet recorded.
        copy->records.clear();
        return false;
    }
    return true;
}

int toolWorkingCount(const ToolWorkingCopy& copy) {
    return static_cast<int>(copy.records.size());
}

std::u16string getToolListTitle(const ToolWorkingCopy& copy, int i) {
    return validRecord(copy, i) ? copy.records[static_cast<std::size_t>(i)].title : std::u16string();
}

void setToolListTitle(ToolWorkingCopy& copy, int i, std::u16string_view name) {
    if (!validRecord(copy, i)) {
        return;
    }
    ToolTitleRecord& record = copy.records[static_cast<std::size_t>(i)];
    // The title is kept in the record alone; the flag set below tells commit to store it in the
    // tool, and restore to show the stored name again.
    record.title = name.substr(0, kToolTitleUnits);
    ToolElement& entry = entryOf(copy, record);
    entry.flags |= kToolEntryRenamed;
    updateScriptViewTitle(record.title.c_str(), entry.sketch);
}

void moveToolListEntry(ToolWorkingCopy& copy, int from, int to) {
    if (!validRecord(copy, from) || !validRecord(copy, to) || from == to) {
        return;
    }
    // The entries between the two places shift by one. In A B C D, moving 1 to 3 gives A C D B,
    // and moving 3 to 1 gives A D B C. Only records move, so each still holds its position in the
    // document.
    const auto first = copy.records.begin();
    if (from < to) {
        std::rotate(first + from, first + from + 1, first + to + 1);
    } else {
        std::rotate(first + to, first + from, first + from + 1);
    }
}

void removeToolListEntry(ToolWorkingCopy& copy, int i) {
    if (!validRecord(copy, i)) {
        return;
    }
    // The flag is set while the record still exists to lead to its entry. The entry itself stays
    // in the document, so the other records' positions remain right and restore has only to clear
    // the flag.
    entryOf(copy, copy.records[static_cast<std::size_t>(i)]).flags |= kToolEntryRemoved;
    copy.records.erase(copy.records.begin() + i);
}

void addToolListEntry(ToolWorkingCopy& copy) {
    std::vector<ToolElement>& tools = copy.document->tools;
    if (tools.empty()) {
        return;
    }
    // The new entry is taken to be the last one. The added flag is what lets restore find and free
    // it again.
    tools.back().flags |= kToolEntryAdded | 0x01;
    copy.records.push_back({static_cast<int>(tools.size()) - 1, toolEntryTitle(tools.back())});
}

VqdErrTag commitToolWorkingCopy(ToolWorkingCopy& copy) {
    DocumentRecord* document = copy.document;
    bool changed = false;
    // Removals, from the back so that the positions before stay put.
    for (int position = static_cast<int>(document->tools.size()) - 1; position >= 0; --position) {
        if ((document->tools[static_cast<std::size_t>(position)].flags & kToolEntryRemoved) == 0) {
            continue;
        }
        dropToolEntry(document, position);
        changed = true;
        // Records behind the erased entry follow it down: after removing position 1, a record at 3
        // points to 2. Without this, entryOf would reach the wrong tool or run past the end.
        for (ToolTitleRecord& record : copy.records) {
            if (record.position > position) {
                --record.position;
            }
        }
    }
    // The added entries now belong to the document, so a later cancel must not drop them.
    for (ToolElement& entry : document->tools) {
        entry.flags &= static_cast<std::uint8_t>(~kToolEntryAdded);
    }
    // The records' order.
    std::vector<ToolElement> ordered;
    ordered.reserve(copy.records.size());
    for (std::size_t i = 0; i < copy.records.size(); ++i) {
        // Entries are copied from the list in its old order, which stays untouched until the loop
        // ends. With records at positions 2, 0, 1 every entry has moved; each record is then given
        // its new index.
        ToolElement entry = entryOf(copy, copy.records[i]);
        if (copy.records[i].position != static_cast<int>(i)) {
            entry.flags |= kToolEntryMoved;
            changed = true;
        }
        ordered.push_back(entry);
        copy.records[i].position = static_cast<int>(i);
    }
    document->tools = std::move(ordered);
    // The new names. A failure stops here; the tools not renamed show the
    // names they keep, and the failure is said rather than passed over.
    VqdErrTag failure = 0;
    for (const ToolTitleRecord& record : copy.records) {
        ToolElement& entry = entryOf(copy, record);
        if ((entry.flags & kToolEntryRenamed) == 0) {
            continue;
        }
        // The flag is cleared even when an earlier name failed, so no rename stays pending after
        // commit.
        entry.flags &= static_cast<std::uint8_t>(~kToolEntryRenamed);
        if (failure == 0 && entry.sketch != nullptr) {
            // A name that cannot be stored must not cost the tool its old one.
            const std::u16string kept = toolNameText(*entry.sketch);
            failure = setSketchName(record.title.c_str(), entry.sketch);
            if (failure != 0) {
                // A tool that had no name is given null again, not an empty string.
                setSketchName(kept.empty() ? nullptr : kept.c_str(), entry.sketch);
            }
            changed = true;
        }
        // After the first failure this also runs for each later renamed entry, whose new title is
        // showing but will not be stored.
        if (failure != 0 || entry.sketch == nullptr) {
            updateScriptViewTitle(nullptr, entry.sketch);
        }
    }
    if (changed) {
        setDocumentModified(document, true);
    }
    copy.records.clear();
    if (failure != 0) {
        alertError(failure, 0);
    }
    return failure;
}

void restoreToolWorkingCopy(ToolWorkingCopy& copy) {
    DocumentRecord* document = copy.document;
    for (ToolElement& entry : document->tools) {
        // Moves need no undoing, since they changed only the records, which are discarded below.
        if ((entry.flags & kToolEntryRenamed) != 0) {
            entry.flags &= static_cast<std::uint8_t>(~kToolEntryRenamed);
            updateScriptViewTitle(nullptr, entry.sketch);
        }
        entry.flags &= static_cast<std::uint8_t>(~kToolEntryRemoved);
    }
    // Going from the back keeps the positions still to be visited valid while entries are erased.
    for (int position = static_cast<int>(document->tools.size()) - 1; position >= 0; --position) {
        if ((document->tools[static_cast<std::size_t>(position)].flags & kToolEntryAdded) != 0) {
            dropToolEntry(document, position);
        }
    }
    copy.records.clear();
}

}  // namespace trellion
