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

// Whether an open edit takes notation: a caption's text does, a parameter's
// value (a number) does not.
bool notationEditOpen();

// Runs a notation command on the front sketch's open editor, Shift as held.
void runNotationCommand(int command, bool shift);

// The symbols of the Symbol button's menu, in menu order: three glyphs of
// the formatted text (0x100 and up), the rest Symbol-font characters.
inline constexpr std::array<int, 32> kNotationSymbols{
    0x102, 0x100, 0x101, 0x5E, 0x7E, 0xBB, 0xBA, 0xB9, 0xB3, 0xA3, 0xB8, 0x103, 0xB1, 0xB7, 0xD7, 0xA5,
    0xF2,  0xE5,  0xD5,  0xAE, 0xDE, 0x5C, 0x24, 0x22, 0x61, 0x62, 0x67, 0x44, 0x64, 0x65, 0x71, 0x6A};
// A chosen symbol goes to the open editor as the key 0x800 | code.
void runNotationSymbol(int code, bool shift);

}  // namespace trellion
