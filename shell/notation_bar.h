// The Symbolic Notation bar: buttons that put notation (overbars, fractions,
// roots, scripts, brackets, symbols) into the text being edited. The bar only
// carries the buttons; whoever owns it runs their commands. The Symbol button
// acts on the press, so that its menu opens at once.
#pragma once

#include <QToolBar>
#include <QToolButton>
#include <array>
#include <functional>

namespace trellion {

inline constexpr int kNotationSymbolCommand = 32819;
inline constexpr int kNotationSlotCount = 20;
// The slots left to right; 0 is a separator.
inline constexpr std::array<int, kNotationSlotCount> kNotationSlots{
    32800, 32801, 32802, 32803, 0, 32804, 32805, 32806, 32807, 0,
    32808, 32809, 32810, 32811, 0, 32812, 32815, 32813, 32814, 32819};

// What a command does to the open editor: an over-mark value (2 to 5) for
// the overbars, else the key sent to the editor; false for other commands.
bool notationOverMark(int command, int* value);
bool notationEditorKey(int command, int* key);

class CMfsEditBar : public QToolBar {
  public:
    explicit CMfsEditBar(QWidget* frame);

    QToolButton* button(int command) const;
    bool moved() const { return moved_; }
    void clearMoved() { moved_ = false; }
    // Enables every button by the flag (an editor that takes notation).
    void setButtonsEnabled(bool enabled);

    std::function<void(int command)> sendCommand;

  protected:
    void moveEvent(QMoveEvent* event) override;

  private:
    bool moved_ = false;
};

// Runs a notation command on the front sketch's open editor, Shift as held.
void runNotationCommand(int command, bool shift);

}  // namespace trellion
