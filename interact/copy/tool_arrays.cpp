/*
 * Copies records from a page into a tool sketch through one copy context: givens as free objects,
 * then steps with their constructions. The page carries a copying mode meanwhile, and the tool is
 * the current sketch inside a scope. In tool mode the givens are labelled before any step is
 * copied, since both draw labels from the same sequences, and the given list and object array are
 * installed last. The first failing copy stops the loop, and what was already copied stays in the
 * tool for the caller to free.
 */
#include "interact/copy/tool_arrays.h"

#include <algorithm>

#include "interact/copy/copy_context.h"
#include "interact/tools/tool_sketch.h"
#include "mathtext/labels/label_sequences.h"
#include "mathtext/labels/object_labels.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr std::int32_t kTypedLabelLevel = 7;
// A label at this level or above is kept and blocks its text for others. Labels made here get
// level 7, so they block it too as soon as they are set.
constexpr std::int32_t kKeptLabelLevel = 6;

// Labels every given that has no label of its own with the next label of
// its sequence that no kept label uses; the first coordinate system met
// (from the last given back) becomes assumed.
void labelToolGivens(const std::vector<GObj*>& givens) {
    bool systemMet = false;
    for (auto at = givens.rbegin(); at != givens.rend(); ++at) {
        GObj* given = *at;
        if (!systemMet && given->kind == kind::CoordSys) {
            systemMet = true;
            setAssumedGiven(given, true);
        }
        if (given->label.originLevel >= kKeptLabelLevel) {
            continue;
        }
        std::u16string label = nextAutoLabel(labelSequenceOf(given));
        // If kept givens hold A and B and the sequence yields A, B, C, this given becomes C. The
        // guard only bounds the search.
        for (int guard = 0; guard < 100000; ++guard) {
            bool taken = false;
            for (GObj* other : givens) {
                if (other != given && other->label.originLevel >= kKeptLabelLevel &&
                    labelText(other->label) == label) {
                    taken = true;
                    break;
                }
            }
            if (!taken) {
                break;
            }
            label = nextAutoLabel(labelSequenceOf(given));
        }
        setUserLabel(given, label, false);
        given->label.originLevel = kTypedLabelLevel;
    }
    // The steps take their labels from the same sequences after the givens:
    // a sequence whose next labels the givens already hold moves past them,
    // so that no step is named like a given.
    for (GObj* given : givens) {
        const int sequence = labelSequenceOf(given);
        for (int guard = 0; guard < 1000; ++guard) {
            // Peeking does not use the label up, so the first free one is left for the first step:
            // with A and B held, the sequence stops before C.
            const std::u16string next = peekAutoLabel(sequence);
            const bool held = std::any_of(givens.begin(), givens.end(),
                                          [&next](const GObj* other) { return labelText(other->label) == next; });
            if (!held) break;
            nextAutoLabel(sequence);
        }
    }
}

}  // namespace

int setToolArrays(Sketch* page, Sketch* tool, const std::vector<ToolArrayRecord>& records,
                  int givenCount, ToolArraysMode mode) {
    std::vector<GObj*> sources;
    sources.reserve(records.size());
    for (const ToolArrayRecord& record : records) {
        sources.push_back(record.object);
    }
    CopyContext context;
    if (beginGObjCopyOf(page, sources, givenCount, context) == 0) {
        return kResultOutOfMemory;
    }
    const std::int32_t modeWas = page->mode;
    page->mode = mode == ToolArraysMode::Tool ? kSketchCopyingTool : kSketchCopyingClipboard;
    std::vector<GObj*> copies;
    copies.reserve(records.size());
    int code = 0;
    {
        CurrentSketchScope scope(tool);
        for (std::size_t i = 0; i < records.size() && code == 0; ++i) {
            // This is reached only if a step follows the givens; a tool made of givens alone is
            // labelled after the loop instead.
            if (mode == ToolArraysMode::Tool && static_cast<int>(i) == givenCount) {
                labelToolGivens(copies);
            }
            GObj* made = nullptr;
            GObj* source = records[i].object;
            if (static_cast<int>(i) < givenCount) {
                code = copyGObjByIndex(context, &made, static_cast<int>(i), true);
                if (made != nullptr && mode == ToolArraysMode::Tool) {
                    context.map[i].flags |= kCopyMatched;
                }
            } else {
                // The step is copied with the record's hidden value, so the source on the page
                // carries it for the length of the call and gets its own back even when the copy
                // fails.
                const std::int32_t hiddenWas = source->hidden;
                source->hidden = records[i].hidden;
                code = copyGObjToSketch(context, source, &made, false);
                source->hidden = hiddenWas;
            }
            if (made != nullptr) {
                made->genus = records[i].genus;
                copies.push_back(made);
            }
        }
        if (code == 0 && mode == ToolArraysMode::Tool &&
            static_cast<int>(records.size()) == givenCount) {
            labelToolGivens(copies);
        }
        // A clipboard copy is written with its free objects as the givens,
        // in construction order, as pastes expect.
        if (code == 0 && mode == ToolArraysMode::Tool) {
            std::vector<ToolGivenGenus> givens;
            // The index is tested before it is lowered: three givens are visited as 2, 1, 0, and
            // none when the count is 0. The copies are indexed like the records, which relies on
            // each successful copy having yielded an object.
            for (int i = givenCount; i-- > 0;) {
                givens.push_back({copies[static_cast<std::size_t>(i)],
                                  records[static_cast<std::size_t>(i)].genus});
            }
            code = installToolArrays(tool, copies, givens);
            if (code == 0) {
                // Ordering works on the installed given list, so it must follow a successful
                // install.
                orderToolGivens(tool);
            }
        }
    }
    // Both the mode and the context are put back on the failure path too, since a failing copy
    // leaves the loop rather than the function.
    page->mode = modeWas;
    endGObjCopy(context);
    return code;
}

}  // namespace trellion
