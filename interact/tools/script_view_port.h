// The Script View window as the custom tools see it: the shell registers its
// bar here when the main window is built. Without one every call does
// nothing and the tool state goes on by itself.
#pragma once

#include <string>

namespace trellion {

class ScriptViewPort {
  public:
    virtual ~ScriptViewPort() = default;
    // Fills the list with that many rows and the comment (the tool layout),
    // or with none (the no-tool layout, which hides a bar that had rows).
    virtual void showToolState(int rows, const std::u16string& comment) = 0;
    virtual void setTitle(const std::u16string& title) = 0;
    // The row states or texts changed: the list and the bottom line redraw.
    virtual void refreshRows() = 0;
    // Brings the row (from 0) into sight.
    virtual void scrollToRow(int row) = 0;
    virtual void show(bool shown) = 0;
    virtual bool shown() const = 0;
};

void setScriptViewPort(ScriptViewPort* port);
ScriptViewPort* scriptViewPort();

// Shows or hides the bar; nothing when it is already so or there is none.
void showScriptView(bool show);
// The bar exists and is visible.
bool isScriptViewShown();
// Redraws the rows and the bottom line (nothing without a bar).
void refreshScriptView();

}  // namespace trellion
