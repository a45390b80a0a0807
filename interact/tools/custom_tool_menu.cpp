/*
 * Turns lists of tools into flat menu rows plus a table that maps command ids back to a tool or a
 * fixed command. buildCustomToolMenu drives a MenuBuilder through the fixed commands, the front
 * document's tools, then one submenu for each other document and folder source that has tools.
 * Rows and entries grow together, and ids run on in the order of the rows. A chosen id is resolved
 * with findToolMenuEntry against the same build, since another build may number its commands
 * differently.
 */
#include "interact/tools/custom_tool_menu.h"

#include <algorithm>

#include "core/text/string_groups.h"
#include "core/text/wide_text.h"
#include "interact/tools/selection_match.h"
#include "model/sketch/sketch.h"

namespace trellion {
namespace {

constexpr int kToolMenuGroup = 3;
constexpr int kCreateNewToolItem = 3;
constexpr int kToolOptionsItem = 4;
constexpr int kChooseToolFolderItem = 5;
constexpr int kForgetToolFolderItem = 6;
constexpr int kShowScriptViewItem = 7;
constexpr int kHideScriptViewItem = 8;
constexpr int kThisDocumentHeader = 13;
constexpr int kOtherDocumentsHeader = 14;
constexpr int kToolFolderHeader = 15;
constexpr int kFromOtherDocumentHeader = 16;
constexpr int kFromToolFolderHeader = 17;
constexpr int kNoToolsAvailableItem = 18;

constexpr std::size_t kMenuTextUnits = 255;
constexpr std::size_t kTitleTakenUnits = 39;
constexpr std::size_t kTitleUnits = 35;

std::u16string groupText(int item) {
    return std::u16string(groupStringView(kToolMenuGroup, item));
}

bool hasTools(const ToolMenuSource& source) {
    return source.tools != nullptr && !source.tools->empty();
}

// The build in progress: a header waits until something is listed under it.
class MenuBuilder {
  public:
    MenuBuilder(const ToolMenuInputs& inputs, int firstId) : inputs_(inputs), nextId_(firstId) {}

    // Takes the next id for each call, even for a disabled row. Text is escaped here, so callers
    // pass it unescaped. From firstId 3000 the three fixed commands at the top get 3000 to 3002
    // and the first tool 3003.
    int appendItem(std::u16string_view text, bool enabled, bool checked) {
        const int id = nextId_++;
        build_.rows.push_back({.kind = kMenuRowItem,
                               .text = escapeMenuText(text),
                               .enabled = enabled,
                               .checked = checked,
                               .id = id});
        return id;
    }
    // A null list marks the entry as a fixed command, and index then holds its code instead of a
    // position.
    void appendFixed(int item, int code, bool enabled) {
        build_.entries.push_back({.id = appendItem(groupText(item), enabled, false), .list = nullptr, .index = code});
    }
    void appendSeparator() { build_.rows.push_back({.kind = kMenuRowSeparator, .enabled = false}); }
    // Replaces a header still waiting, so the title of a section that listed nothing vanishes.
    void pendHeader(int item) { pendingHeader_ = item; }
    void appendTools(const ToolMenuSource& source) {
        for (std::size_t i = 0; i < source.tools->size(); ++i) {
            const Sketch* tool = (*source.tools)[i].sketch;
            int applications = 1;
            bool enabled = true;
            // With the apply mode a tool is enabled if the selection fits its givens at least
            // once. An element without a sketch can't be matched and stays enabled with a count of
            // 1.
            if (inputs_.mode == kToolMenuApply && tool != nullptr) {
                applications = matchSelectionToGivens(*tool);
                enabled = applications >= 1;
            }
            const int index = static_cast<int>(i);
            // The null test keeps a source without a list from matching a lastList that is null
            // because no custom tool was chosen yet.
            const bool checked = inputs_.mode == kToolMenuPlain && source.list != nullptr &&
                                 source.list == inputs_.lastList && index == inputs_.lastIndex;
            flushHeader();
            // A tool that doesn't fit is formatted with 1, so the text is not built from a count
            // below 1.
            const int id = appendItem(formatToolMenuText(enabled ? applications : 1, tool), enabled, checked);
            build_.entries.push_back({.id = id, .list = source.list, .index = index});
        }
    }
    void appendSubmenu(std::u16string_view title, const ToolMenuSource& source) {
        // The header is written before the submenu row opens, which puts it beside the submenu and
        // not inside it.
        flushHeader();
        build_.rows.push_back({.kind = kMenuRowSubmenu, .text = escapeMenuText(title)});
        appendTools(source);
        build_.rows.push_back({.kind = kMenuRowSubmenuEnd, .enabled = false});
    }
    ToolMenuBuild take() { return std::move(build_); }

  private:
    void flushHeader() {
        if (pendingHeader_ == 0) {
            return;
        }
        // A separator is set just when a command stands above. The copy menu has no fixed
        // commands, so its first header starts the menu without one.
        if (!build_.entries.empty()) {
            appendSeparator();
        }
        // The header row goes in directly, without appendItem, so it uses up no id and gets no
        // entry.
        build_.rows.push_back({.kind = kMenuRowItem, .text = escapeMenuText(groupText(pendingHeader_)), .enabled = false});
        pendingHeader_ = 0;
    }

    // Held by reference: the inputs have to outlive the builder.
    const ToolMenuInputs& inputs_;
    int nextId_;
    int pendingHeader_ = 0;
    ToolMenuBuild build_;
};

}  // namespace

bool anyToolsAvailable(const ToolMenuInputs& inputs) {
    return (inputs.mode == kToolMenuPlain && hasTools(inputs.front)) ||
           std::any_of(inputs.others.begin(), inputs.others.end(), hasTools) ||
           std::any_of(inputs.folder.begin(), inputs.folder.end(), hasTools);
}

ToolMenuBuild buildCustomToolMenu(const ToolMenuInputs& inputs, int firstId) {
    const bool available = anyToolsAvailable(inputs);
    const bool copying = inputs.mode == kToolMenuCopy;
    MenuBuilder builder(inputs, firstId);
    if (!copying) {
        builder.appendFixed(kCreateNewToolItem, kCreateNewToolCode, inputs.frontSelection);
        builder.appendFixed(kToolOptionsItem, kToolOptionsCode, available && inputs.frontSketch);
        builder.appendFixed(inputs.scriptViewShown ? kHideScriptViewItem : kShowScriptViewItem,
                            kScriptViewCode, available);
        builder.pendHeader(kThisDocumentHeader);
        if (hasTools(inputs.front)) {
            builder.appendTools(inputs.front);
        }
    }
    // The copy menu without tools shows a single disabled row. The other modes come through here
    // even then; their headers are simply not written.
    if (available || !copying) {
        builder.pendHeader(copying ? kFromOtherDocumentHeader : kOtherDocumentsHeader);
        for (const ToolMenuSource& other : inputs.others) {
            if (hasTools(other)) {
                builder.appendSubmenu(toolMenuDocumentTitle(other.title), other);
            }
        }
        builder.pendHeader(copying ? kFromToolFolderHeader : kToolFolderHeader);
        for (const ToolMenuSource& folder : inputs.folder) {
            if (hasTools(folder)) {
                builder.appendSubmenu(folder.title, folder);
            }
        }
    } else {
        builder.appendItem(groupText(kNoToolsAvailableItem), false, false);
    }
    if (!copying) {
        builder.appendSeparator();
        if (inputs.shiftHeld) {
            builder.appendFixed(kForgetToolFolderItem, kForgetToolFolderCode, true);
        } else {
            builder.appendFixed(kChooseToolFolderItem, kChooseToolFolderCode, true);
        }
    }
    return builder.take();
}

const ToolMenuEntry* findToolMenuEntry(const ToolMenuBuild& build, int id) {
    // The result points into build.entries and is good only while that vector is unchanged. The
    // disabled row for no tools has an id but no entry, so it gives null.
    const auto found = std::find_if(build.entries.begin(), build.entries.end(),
                                    [id](const ToolMenuEntry& entry) { return entry.id == id; });
    return found == build.entries.end() ? nullptr : &*found;
}

std::u16string toolMenuDocumentTitle(std::u16string_view title) {
    // 39 is 35 plus the 4 characters of the ending, so a 35-character name keeps all its letters
    // once the ending is off. With a 36-character name the cut leaves ".vq", which is not
    // recognized, and the last cut to 35 removes it.
    std::u16string text(title.substr(0, kTitleTakenUnits));
    if (!text.empty()) {
        text[0] = wideToUpper(text[0]);
    }
    constexpr std::u16string_view kEnding = u".vqd";
    if (text.size() >= kEnding.size()) {
        bool ends = true;
        for (std::size_t i = 0; i < kEnding.size(); ++i) {
            ends = ends && wideToLower(text[text.size() - kEnding.size() + i]) == kEnding[i];
        }
        if (ends) {
            text.resize(text.size() - kEnding.size());
        }
    }
    if (text.size() > kTitleUnits) {
        text.resize(kTitleUnits);
    }
    return text;
}

std::u16string escapeMenuText(std::u16string_view text) {
    std::u16string escaped;
    for (const char16_t unit : text) {
        // The limit counts the doubled character as two, and a pair is not split: with 254 units
        // written, an '&' would need 256 and ends the text there.
        const std::size_t needed = unit == u'&' ? 2 : 1;
        if (escaped.size() + needed > kMenuTextUnits) {
            break;
        }
        escaped.push_back(unit);
        if (unit == u'&') {
            escaped.push_back(u'&');
        }
    }
    return escaped;
}

}  // namespace trellion
