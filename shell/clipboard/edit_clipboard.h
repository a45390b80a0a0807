// The Edit commands on the program's clipboard: placing and reading data
// through QClipboard, telling the command states what the clipboard holds
// after every change, the in-place text edit's clipboard, the picture a
// paste takes, and the colour picker on the main window.
#pragma once

#include <QMimeData>
#include <cstdint>
#include <functional>

class QWidget;

namespace trellion {

struct Sketch;

// The clipboard-state flags and the picture genus code the data gives.
struct ClipboardSummary {
    std::uint32_t flags = 0;
    std::int32_t pictureCode = 0;
};
ClipboardSummary summarizeClipboard(const QMimeData* data);

void installEditClipboardServices(std::function<QWidget*()> colorDialogOwner,
                                  std::function<void(void (*)(Sketch*))> forEachOpenSketch);
void removeEditClipboardServices();

}  // namespace trellion
