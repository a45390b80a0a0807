/*
 * Collects the givens of a tool that have a usable label but no match, turns them into one
 * formatted message and shows it modally. The message comes from a markup string whose
 * placeholders are filled during the parse by a callback, which reads the collected givens from
 * the options object handed to the parser. Lists go one level deeper: each entry is parsed through
 * a second markup string that gives it its style. Trees travel as raw pointers, so each step
 * either hands its tree on or frees it. The engine reaches the prompt through a hook in the
 * interact services, which has to be installed first.
 */
#include "dialogs/tools/missing_givens_prompt.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/text/string_groups.h"
#include "dialogs/framework/active_dialog_pause.h"
#include "dialogs/tools/tool_dialogs.h"
#include "interact/interact_services.h"
#include "interact/tools/tool_sketch.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/object_label.h"
#include "model/objects/queries/effective_genus.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

namespace {

constexpr int kMessageGroup = 13;
constexpr int kOneMissingItem = 176;
constexpr int kSeveralMissingItem = 177;
constexpr int kListedItemStyle = 178;
constexpr std::size_t kToolNameUnits = 255;
constexpr std::int32_t kLowestAssignedOrigin = 3;

// The parser hands the same object back to the placeholder callback as its base type, and the
// callback casts down to reach these fields. The genus has a meaning only once `missing` holds an
// entry.
struct MissingGivensOptions : MfsParseOptions {
    Sketch* tool = nullptr;
    std::vector<const GObj*> missing;
    GenusId genus = genus::No;
};

// The list item style's one placeholder takes the item.
struct ItemStyleOptions : MfsParseOptions {
    MfsNode* item = nullptr;
};

int itemPlaceholder(MfsNode** node, const char16_t*, int, MfsNode*, MfsParseOptions* parseOptions) {
    auto* options = static_cast<ItemStyleOptions*>(parseOptions);
    *node = options->item;
    // Clearing the pointer marks the item as handed over, so styledItem does not free it a second
    // time. A second placeholder in the style would find null here and fail the parse.
    options->item = nullptr;
    return *node != nullptr ? kMfsParseOk : kMfsParseSyntaxError;
}

// Wraps a list item in the coloured style of the message's lists.
MfsNode* styledItem(MfsNode* item) {
    if (item == nullptr) return nullptr;
    ItemStyleOptions options;
    options.placeholder = itemPlaceholder;
    options.item = item;
    MfsNode* tree = nullptr;
    const int result = parseMfsMarkup(&options, &tree, groupStringView(kMessageGroup, kListedItemStyle));
    // This is still set only when the parse never reached the placeholder; the item would
    // otherwise belong to nobody.
    freeMfsTree(options.item);
    if (result > kMfsParseTolerated) {
        freeMfsTree(tree);
        return nullptr;
    }
    return tree;
}

MfsNode* labelItem(int index, void* data) {
    const auto* options = static_cast<MissingGivensOptions*>(data);
    return styledItem(objectNameMfs(options->missing[static_cast<std::size_t>(index)]));
}

MfsNode* nameItem(int index, void* data) {
    const auto* options = static_cast<MissingGivensOptions*>(data);
    CurrentSketchScope scope(options->tool);
    return styledItem(buildObjectNameMfs(options->missing[static_cast<std::size_t>(index)], nullptr, kNoNounForm, false));
}

MfsNode* textNode(std::u16string_view text) {
    return newMfsText(nullptr, text.data(), static_cast<std::int32_t>(text.size()));
}

// %E the tool's name, %B the count, %A|x the kind noun in form x, %C the
// labels, %D the names.
int missingGivensPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode*,
                             MfsParseOptions* parseOptions) {
    auto* options = static_cast<MissingGivensOptions*>(parseOptions);
    // The count drives %B, the plural of %A and the length of the lists. With 3 missing givens %B
    // gives "3", and %A|b asks for the plural noun in form 1, from 'b' - 'a'.
    const int missing = static_cast<int>(options->missing.size());
    *node = nullptr;
    if (count == 1 && name[0] == u'E') {
        std::u16string tool = toolNameText(*options->tool);
        // The minimum keeps resize from padding: a name of 300 units is cut to 255, one of 10
        // stays at 10.
        tool.resize(std::min(tool.size(), kToolNameUnits));
        *node = textNode(tool);
    } else if (count == 1 && name[0] == u'B') {
        // The digits are plain ASCII, so widening each char gives the right UTF-16 text.
        const std::string digits = std::to_string(missing);
        *node = textNode(std::u16string(digits.begin(), digits.end()));
    } else if (count == 3 && name[0] == u'A' && name[1] == u'|' && name[2] >= u'a' && name[2] <= u'c') {
        *node = textNode(kindNounText(options->genus, missing > 1, name[2] - u'a'));
    } else if (count == 1 && (name[0] == u'C' || name[0] == u'D')) {
        *node = buildListMfs(name[0] == u'C' ? labelItem : nameItem, missing, std::numeric_limits<int>::max(), true,
                             options);
    } else {
        // An unknown placeholder is a syntax error, while a known one whose node could not be made
        // reports lack of memory.
        return kMfsParseSyntaxError;
    }
    return *node != nullptr ? kMfsParseOk : kMfsParseNoMemory;
}

// Adapts the engine's pointers and count to spans. Both arrays must hold `count` entries; a
// negative count becomes 0, which shows nothing.
bool askFromEngine(Sketch* tool, const GObj* const* givens, GObj* const* resolution, int count) {
    const auto size = static_cast<std::size_t>(std::max(count, 0));
    return askForMissingGivens(tool, {givens, size}, {resolution, size});
}

}  // namespace

MfsNode* buildMissingGivensMessage(Sketch* tool, std::span<const GObj* const> givens,
                                   std::span<GObj* const> resolution) {
    if (tool == nullptr) return nullptr;
    MissingGivensOptions options;
    options.placeholder = missingGivensPlaceholder;
    options.tool = tool;
    for (std::size_t i = 0; i < givens.size(); ++i) {
        const GObj* given = givens[i];
        // A resolution list shorter than the givens leaves the rest unmatched: with 3 givens and 2
        // entries, the third given has no match.
        const bool matched = i < resolution.size() && resolution[i] != nullptr;
        // Automatic labels (origin below 3) are never looked up, so they do not count.
        if (given == nullptr || matched || given->label.originLevel < kLowestAssignedOrigin ||
            labelText(given->label).empty())
            continue;
        // The first given counted supplies the genus itself, and each later one is folded in
        // through commonGenus. This has to run before the push_back, because the empty list is
        // what tells the first one.
        options.genus = options.missing.empty() ? effectiveGenus(given)
                                                : commonGenus(options.genus, effectiveGenus(given));
        options.missing.push_back(given);
    }
    if (options.missing.empty()) return nullptr;
    const int item = options.missing.size() == 1 ? kOneMissingItem : kSeveralMissingItem;
    MfsNode* tree = nullptr;
    if (parseMfsMarkup(&options, &tree, groupStringView(kMessageGroup, item)) > kMfsParseTolerated) {
        freeMfsTree(tree);
        return nullptr;
    }
    return tree;
}

bool askForMissingGivens(Sketch* tool, std::span<const GObj* const> givens, std::span<GObj* const> resolution) {
    MfsNode* message = buildMissingGivensMessage(tool, givens, resolution);
    // Null stands for no tool, nothing missing and a failed parse alike, so the caller gets false
    // for all three.
    if (message == nullptr) return false;
    {
        // The block ends the pause as soon as the modal run returns. The answer of the run is
        // dropped, since true only tells that the message was shown.
        ActiveDialogPause pause;
        runMissingGivens(message);
    }
    freeMfsTree(message);
    return true;
}

void installMissingGivensPrompt() {
    interactServices().askForMissingGivens = askFromEngine;
}

void removeMissingGivensPrompt() {
    // The hook is cleared only while it still holds this function, so a handler installed since
    // then stays in place.
    if (interactServices().askForMissingGivens == askFromEngine) interactServices().askForMissingGivens = nullptr;
}

}  // namespace trellion
