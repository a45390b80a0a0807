// The Translate, Rotate, Dilate and Reflect commands (handler 4, argument 0
// to 3). The first three run their dialog on the current sketch's transform
// options, showing the images as a live preview that follows every edit and
// every mark the user clicks; Reflect reflects in the marked mirror at once.
#pragma once

#include <cstdint>
#include <vector>

#include "model/sketch/transform_options.h"

namespace trellion {

struct GObj;

// The transform dialogs as the engine sees them; the dialog layer installs
// them at start-up. With none installed Translate, Rotate and Dilate do
// nothing (and their items stay disabled).
class TransformDialogs {
  public:
    virtual ~TransformDialogs() = default;
    // Runs dialog `kind` (0 Translate, 1 Rotate, 2 Dilate) modally over the
    // options, calling transformPreview after each edit and letting the user
    // mark objects through transformPickAccept and markTransformObject.
    // 1 for OK.
    virtual int runTransform(int kind, TransformOptions& options, int helpTopic) = 0;
};

void setTransformDialogs(TransformDialogs* dialogs);
TransformDialogs* transformDialogs();

// Handler 4.
std::int32_t transformCommand(std::int32_t type);
void runTransformDialog(int type, int transformation);

// The dialogs' apply callback: the preview images follow the options.
// Answers 0.
int transformPreview(TransformOptions& options);

// While a dialog runs: the status hint (string group 16) of an object the
// user may click to mark, or 0 when the dialog does not take it.
int transformPickAccept(const TransformOptions& options, GObj* obj);
// Marks a clicked object for the dialog's transformation and previews.
// Answers 1 (the dialog shows the options again).
int markTransformObject(TransformOptions& options, GObj* obj);

// The objects the preview was made for (in selection order) and whether
// preview images exist; for tests and the benchmark.
struct TransformPreviewState {
    std::vector<GObj*> objects;
    bool imagesExist = false;
    std::uint32_t generation = 0;
    // The distance slot a clicked distance measurement goes to next.
    int nextDistance = 22;
};
TransformPreviewState& transformPreviewState();

}  // namespace trellion
