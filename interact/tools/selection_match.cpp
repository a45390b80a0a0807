/*
 * Pairs the selected objects with a tool's givens in one pass over the selection, and turns the
 * resulting count into menu text. An object takes a free given if one suits it; otherwise it must
 * be a further candidate for one repeated given. A pairing once made is not reconsidered.
 */
#include "interact/tools/selection_match.h"

#include "core/text/string_groups.h"
#include "interact/tools/tool_sketch.h"
#include "mathtext/object_text/object_descriptions.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
constexpr int kToolTextGroup = 13;
constexpr int kOneApplicationItem = 174;
constexpr int kApplicationsItem = 175;
constexpr int kToolMenuGroup = 3;
constexpr int kNoToolItem = 1;
constexpr std::size_t kMenuTextUnits = 256;
}  // namespace

// With givens point and circle and a selection of P1, C1, P2, P3, the first two bind, P2 and P3
// become extras for given 0, and the result is 3. With two point givens a third point fits both,
// so the repeated given is ambiguous and the result is 0.
int matchSelectionToGivens(const Sketch& tool, SelectionMatch* match) {
    const std::span<const ToolGivenGenus> givens = toolGivenList(tool);
    const Sketch* sketch = currentSketch();
    if (givens.size() > kMostMatchableGivens || sketch == nullptr) {
        return 0;
    }
    std::vector<GObj*> bound(givens.size(), nullptr);
    std::vector<bool> done(givens.size(), false);
    // Assumed givens count as filled from the start, so no selected object is spent on them and
    // their bound entry stays null.
    for (std::size_t i = 0; i < givens.size(); ++i) {
        done[i] = isAssumedGiven(givens[i].given);
    }
    std::vector<GObj*> extras;
    int repeated = -1;
    for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked;
         obj = obj->nextSelected) {
        int slot = -1;
        // Searched from the last given to the first: of two point givens, the first selected point
        // takes the second.
        for (std::size_t i = givens.size(); i-- > 0;) {
            if (!done[i] && genusIsA(obj->genus, givens[i].genus)) {
                slot = static_cast<int>(i);
                break;
            }
        }
        if (slot >= 0) {
            bound[static_cast<std::size_t>(slot)] = obj;
            done[static_cast<std::size_t>(slot)] = true;
            continue;
        }
        // An extra object: every given it could stand for must be the one
        // that all extras stand for.
        int fits = 0;
        for (std::size_t i = 0; i < givens.size(); ++i) {
            if (isAssumedGiven(givens[i].given) || !genusIsA(obj->genus, givens[i].genus)) {
                continue;
            }
            ++fits;
            if (repeated >= 0 && repeated != static_cast<int>(i)) {
                return 0;
            }
            repeated = static_cast<int>(i);
        }
        // An object that suits no given at all spoils the whole match; it is not ignored.
        if (fits == 0) {
            return 0;
        }
        extras.insert(extras.begin(), obj);
    }
    for (bool given : done) {
        if (!given) {
            return 0;
        }
    }
    // The caller's record is written just on success and keeps its old contents when the result is
    // 0.
    if (match != nullptr) {
        match->bound = std::move(bound);
        match->repeatedGiven = repeated;
        match->extras = std::move(extras);
    }
    // The extras may have been moved into the record above, so they are counted wherever they now
    // are.
    return 1 + static_cast<int>(match != nullptr ? match->extras.size() : extras.size());
}

std::u16string formatToolMenuText(int applications, const Sketch* tool) {
    if (tool == nullptr) {
        return std::u16string(groupStringView(kToolMenuGroup, kNoToolItem));
    }
    // The argument below holds a raw pointer into this string, so it must live until the expansion
    // is done.
    const std::u16string name = toolNameText(*tool);
    const CaretArg args[2] = {
        {.type = 6, .value = reinterpret_cast<std::intptr_t>(name.c_str()), .extra = 0},
        {.type = 0, .value = applications, .extra = 0}};
    const std::u16string templ(
        groupStringView(kToolTextGroup, applications == 1 ? kOneApplicationItem : kApplicationsItem));
    std::u16string text(kMenuTextUnits, u'\0');
    const std::size_t length =
        expandCaretMarkers(text.data(), args, templ.c_str(), 2, kMenuTextUnits - 1);
    text.resize(length);
    return text;
}

}  // namespace trellion
