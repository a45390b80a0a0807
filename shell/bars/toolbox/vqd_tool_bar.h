// The Toolbox: one button per palette slot, docked at the left of the main
// window. A button carries command 34007 + t and image 2t - 2, or 2t - 1
// (with the drop-down mark) for a group or the Custom Tool. Holding a group's
// button opens the group's strip: after 400 ms, or at once when the group is
// the current one; a timer drives it, nothing polls. The Custom Tool button
// opens the Custom Tool menu the same way, at once when no custom tool was
// chosen before; a click on it chooses that tool again.
#pragma once

#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <vector>

#include "shell/bars/toolbox/toolbox_palette.h"

namespace trellion {

inline constexpr int kToolCommandBase = 34007;
inline constexpr int kHoldDelayMs = 400;

class VQDToolBar;

class ToolboxButton : public QToolButton {
  public:
    ToolboxButton(VQDToolBar* bar, int slot);
    int slot() const { return slot_; }
    int tool() const { return tool_; }
    int command() const { return kToolCommandBase + tool_; }
    int imageIndex() const { return image_; }
    const QTimer& holdTimer() const { return hold_; }
    // The keys held when the button was pressed (Shift and Alt reach the
    // Custom Tool menu).
    Qt::KeyboardModifiers pressModifiers() const { return pressModifiers_; }
    void showTool(int tool, bool dropDown);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void enter();
    void leave();

    VQDToolBar* bar_;
    int slot_;
    int tool_ = 0;
    int image_ = 0;
    QTimer hold_;
    bool held_ = false;
    bool inside_ = false;
    bool popped_ = false;
    Qt::KeyboardModifiers pressModifiers_;
};

class VQDToolBar : public QToolBar {
  public:
    explicit VQDToolBar(ToolboxPalette* palette, QWidget* parent = nullptr);
    ~VQDToolBar() override;

    // Builds one button per slot.
    void fillFromPalette();
    // The current tool or the palette changed: a group's button shows its
    // member, checks follow, a palette of another length gets new buttons.
    void currentToolChanged();
    ToolboxButton* buttonOfSlot(int slot) const;
    ToolboxPalette* palette() const { return palette_; }
    // Reads the system's contrast setting (art.h).
    static void openTheme();
    // Puts the images in again for the current contrast setting, keeping the buttons.
    void applyImageLists();

    // The strip runner, replaceable in tests; answers the chosen cell.
    std::function<int(QWidget* button, const std::vector<int>& tools, int direction)> runStrip;

    // The Custom Tool menu at a screen point, with Shift and Alt (the menu
    // of the program unless replaced); 1 when a tool became current.
    std::function<int(QPoint at, bool shift, bool alt)> runCustomToolMenu;

    // The button's handling: how long a hold waits, the strip (the Custom
    // Tool menu for its button), a plain click.
    int holdDelay(int slot) const;
    void openStrip(ToolboxButton* button);
    void openCustomToolMenu(ToolboxButton* button);
    void chooseSlotTool(int slot);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // System colours or the style changed.
    void changeEvent(QEvent* event) override;

  private:
    ToolboxPalette* palette_;
    std::vector<ToolboxButton*> buttons_;
    std::vector<QAction*> buttonActions_;
};

}  // namespace trellion
