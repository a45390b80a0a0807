/*
 * Turns presses on the Toolbox buttons into tool choices and keeps the buttons in step with the
 * palette. A press starts a hold timer whose length the bar decides; a release inside before it
 * fires chooses the slot's tool, while the timer opens a strip or the Custom Tool menu instead.
 * Each choice goes to the palette or the custom tool code, and the bar then reads the palette
 * again, so images and checks come from there and not from the click. Slots and members count from
 * 1, the vectors from 0.
 */
#include "shell/bars/toolbox/vqd_tool_bar.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <algorithm>

#include "commands/rows/command_entries.h"
#include "model/update/command_groups.h"
#include "shell/app/art.h"
#include "shell/app/string_group_text.h"
#include "shell/bars/toolbox/custom_tool_popup.h"
#include "shell/bars/toolbox/tool_group_strip.h"
#include "shell/menus/held_press_menus.h"

namespace trellion {

namespace {
constexpr int kCustomTool = 14;
constexpr int kCustomToolInUse = 16;
// Item (tool - 1): the tool's status line, a line feed, its tooltip.
constexpr int kToolTextGroup = 34;

QString toolTipOf(int tool) {
    // Takes everything after the first line feed, so a tooltip of several lines stays whole and a
    // text without a line feed gives none.
    return groupText(kToolTextGroup, tool - 1).section(QLatin1Char('\n'), 1);
}
}  // namespace

ToolboxButton::ToolboxButton(VQDToolBar* bar, int slot) : QToolButton(bar), bar_(bar), slot_(slot) {
    setObjectName(QStringLiteral("toolSlot%1").arg(slot));
    setIconSize(QSize(kToolImageSize, kToolImageSize));
    setFixedSize(kToolButtonSize, kToolButtonSize);
    setCheckable(true);
    setAutoRaise(true);
    hold_.setSingleShot(true);
    connect(&hold_, &QTimer::timeout, this, [this] {
        if (!held_ || !inside_) return;
        // Set before the strip runs its own event loop, so that a release reaching the button
        // meanwhile does not also choose the slot's tool.
        popped_ = true;
        setDown(false);
        bar_->openStrip(this);
        held_ = false;
    });
}

void ToolboxButton::showTool(int tool, bool dropDown) {
    tool_ = tool;
    // Odd numbers carry the drop-down mark: tool 5 has image 9 with it and 8 without. Putting the
    // images in again reads the mark back from this parity.
    image_ = dropDown ? 2 * tool - 1 : 2 * tool - 2;
    setIcon(toolIcon(tool, dropDown));
    setToolTip(toolTipOf(tool));
}

void VQDToolBar::applyImageLists() {
    for (ToolboxButton* button : buttons_)
        if (button != nullptr && button->tool() > 0) button->showTool(button->tool(), button->imageIndex() % 2 == 1);
}

void VQDToolBar::openTheme() {
    setHighContrastImages(highContrastPalette(QGuiApplication::palette()));
}

void VQDToolBar::changeEvent(QEvent* event) {
    QToolBar::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // The contrast setting must be read first, as the icons made next depend on it.
        openTheme();
        applyImageLists();
    }
}

void ToolboxButton::enter() {
    inside_ = true;
    setDown(true);
    // A negative delay starts no timer. Zero still goes through the event loop, so the strip opens
    // after the press handler has returned. Coming back into the button starts the full wait
    // again.
    const int delay = bar_->holdDelay(slot_);
    if (delay >= 0) hold_.start(delay);
}

void ToolboxButton::leave() {
    inside_ = false;
    setDown(false);
    hold_.stop();
}

// The base class is not called, so a click does not toggle the check mark; only the bar sets it,
// from the palette. The keys are kept because the menu may open after they are let go.
void ToolboxButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    pressModifiers_ = event->modifiers();
    held_ = true;
    popped_ = false;
    enter();
}

void ToolboxButton::mouseMoveEvent(QMouseEvent* event) {
    if (!held_) return;
    const bool in = rect().contains(event->position().toPoint());
    if (in && !inside_)
        enter();
    else if (!in && inside_)
        leave();
}

void ToolboxButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !held_) return;
    held_ = false;
    hold_.stop();
    // Worked out before the flags are cleared: a release outside the button, or after the strip
    // has opened, chooses nothing.
    const bool chosen = inside_ && !popped_;
    inside_ = false;
    setDown(false);
    if (chosen) bar_->chooseSlotTool(slot_);
}

VQDToolBar::VQDToolBar(ToolboxPalette* palette, QWidget* parent)
    : QToolBar(QStringLiteral("Toolbox"), parent), palette_(palette) {
    setObjectName(QStringLiteral("Toolbox"));
    setOrientation(Qt::Vertical);
    setMovable(false);
    setIconSize(QSize(kToolImageSize, kToolImageSize));
    runStrip = runToolGroupPopup;
    runCustomToolMenu = showCustomToolPopup;
    palette_->currentToolChanged = [this] { currentToolChanged(); };
    openTheme();
}

VQDToolBar::~VQDToolBar() {
    // The palette is not owned and must outlive the bar, because its callback is cleared here.
    palette_->currentToolChanged = nullptr;
}

void VQDToolBar::fillFromPalette() {
    const std::vector<ToolboxSlot> entries = palette_->entries();
    // A palette of another length replaces the buttons; an action takes its
    // button with it, later, as a press may still be running on it.
    for (QAction* action : buttonActions_) {
        removeAction(action);
        action->deleteLater();
    }
    buttonActions_.clear();
    buttons_.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* button = new ToolboxButton(this, static_cast<int>(i) + 1);
        buttonActions_.push_back(addWidget(button));
        buttons_.push_back(button);
    }
    // Gives the new buttons their images, checks and enabled state. The two methods call each
    // other, but the lengths now agree, so it ends after one round.
    currentToolChanged();
}

void VQDToolBar::currentToolChanged() {
    const std::vector<ToolboxSlot> entries = palette_->entries();
    if (entries.size() != buttons_.size()) {
        fillFromPalette();
        return;
    }
    const int current = palette_->currentTool();
    for (std::size_t i = 0; i < entries.size() && i < buttons_.size(); ++i) {
        const ToolboxSlot& slot = entries[i];
        ToolboxButton* button = buttons_[i];
        button->showTool(slot.tool, slot.isGroup() || slot.tool == kCustomTool);
        button->setEnabled(slot.enabled);
        // A custom tool in use is the Custom Tool button's.
        button->setChecked(slot.tool == current || (slot.tool == kCustomTool && current == kCustomToolInUse));
    }
    update();
}

// The Toolbox's menu item shows whether the bar is shown.
void VQDToolBar::showEvent(QShowEvent* event) {
    QToolBar::showEvent(event);
    invalidateCommandGroups(commandGroupBit(9));
}

void VQDToolBar::hideEvent(QHideEvent* event) {
    QToolBar::hideEvent(event);
    invalidateCommandGroups(commandGroupBit(9));
}

ToolboxButton* VQDToolBar::buttonOfSlot(int slot) const {
    return slot >= 1 && slot <= static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(slot - 1)]
                                                                    : nullptr;
}

// Answers the wait in milliseconds, or -1 when holding does nothing, as for a plain tool or a slot
// out of range. A group with members 3, 7 and 9 waits 400 while tool 5 is current and 0 while tool
// 7 is.
int VQDToolBar::holdDelay(int slot) const {
    const std::vector<ToolboxSlot> entries = palette_->entries();
    if (slot < 1 || slot > static_cast<int>(entries.size())) return -1;
    const ToolboxSlot& entry = entries[static_cast<std::size_t>(slot - 1)];
    if (entry.tool == kCustomTool) return hasRememberedCustomTool() ? kHoldDelayMs : 0;
    if (!entry.isGroup()) return -1;
    const auto& members = entry.members;
    const bool current = std::find(members.begin(), members.end(), palette_->currentTool()) != members.end();
    return current ? 0 : kHoldDelayMs;
}

void VQDToolBar::openStrip(ToolboxButton* button) {
    // This is a copy, so the entry below stays valid while the strip's loop runs, even if the
    // palette changes. The button's slot must still exist in it.
    const std::vector<ToolboxSlot> entries = palette_->entries();
    const ToolboxSlot& entry = entries[static_cast<std::size_t>(button->slot() - 1)];
    if (entry.tool == kCustomTool) {
        // The press that opened the menu is still held: its release chooses.
        HeldPressMenus held;
        openCustomToolMenu(button);
        return;
    }
    std::vector<int> tools{entry.tool};
    tools.insert(tools.end(), entry.members.begin(), entry.members.end());
    int direction = kStripBelow;
    if (orientation() == Qt::Vertical) {
        direction = kStripRight;
        if (QWidget* frame = window()) {
            const int middle = frame->width() / 2;
            // The strip opens towards the window's middle: in a window 1000 wide, a bar at x = 500
            // opens to the right and one at 501 to the left.
            if (mapTo(frame, QPoint(0, 0)).x() > middle) direction = kStripLeft;
        }
    }
    const int cell = runStrip(button, tools, direction);
    if (cell < 0) return;
    // Cells from 1 on are member numbers already, but cell 0 repeats the shown tool and has to be
    // looked up. With members 3, 7, 9 and 7 shown, the strip lists 7, 3, 7, 9, and cell 0 becomes
    // member 2.
    int member = cell;
    if (cell == 0) {
        const auto found = std::find(entry.members.begin(), entry.members.end(), entry.tool);
        member = static_cast<int>(found - entry.members.begin()) + 1;
    }
    palette_->selectSlot(button->slot(), member);
    currentToolChanged();
}

void VQDToolBar::openCustomToolMenu(ToolboxButton* button) {
    QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
    QPoint corner = at.bottomLeft();
    if (orientation() == Qt::Vertical) {
        corner = at.topRight();
        if (QWidget* frame = window(); frame != nullptr && mapTo(frame, QPoint(0, 0)).x() > frame->width() / 2)
            corner = at.topLeft();
    }
    const Qt::KeyboardModifiers keys = button->pressModifiers();
    if (runCustomToolMenu) runCustomToolMenu(corner, (keys & Qt::ShiftModifier) != 0, (keys & Qt::AltModifier) != 0);
    // The main window is made active again after the menu, and the buttons are refreshed whether
    // or not a tool was chosen.
    if (QWidget* frame = window()) frame->activateWindow();
    currentToolChanged();
}

void VQDToolBar::chooseSlotTool(int slot) {
    const std::vector<ToolboxSlot> entries = palette_->entries();
    if (slot < 1 || slot > static_cast<int>(entries.size())) return;
    const ToolboxSlot& entry = entries[static_cast<std::size_t>(slot - 1)];
    // The Custom Tool button stands for the custom tool chosen last; with
    // none chosen yet a click opens the menu of tools, as holding it does.
    if (entry.tool == kCustomTool) {
        if (!chooseLastCustomTool()) {
            if (ToolboxButton* button = buttonOfSlot(slot)) openCustomToolMenu(button);
            return;
        }
        currentToolChanged();
        return;
    }
    const auto found = std::find(entry.members.begin(), entry.members.end(), entry.tool);
    // A click on a group chooses the member it shows, by its place in the group; a plain slot
    // passes 0.
    palette_->selectSlot(slot, entry.isGroup() ? static_cast<int>(found - entry.members.begin()) + 1 : 0);
    currentToolChanged();
}

}  // namespace trellion
