/*
 * Builds the bar of notation buttons and carries out notation commands on the caption being
 * edited. A button hands its command to sendCommand and does nothing else; runNotationCommand then
 * toggles an over-mark on the selected text or sends the editor a key, while runNotationSymbol
 * sends the key of a chosen symbol. Both of these return silently without a front sketch or an
 * open caption edit, and both make the front sketch current while they work.
 */
#include "shell/bars/text/notation_bar.h"

#include <QAction>
#include <QMoveEvent>

#include "mathtext/editor/in_place_edit.h"
#include "model/sketch/current_sketch.h"
#include "shell/app/art.h"

namespace trellion {

namespace {

constexpr int kButtonImage = 24;
constexpr int kButtonWidth = 31;
constexpr int kButtonHeight = 30;
constexpr int kOverMarkField = 5;

struct NotationKey {
    int command;
    int key;
};
// The editor's key of each command: templates, then Symbol-font characters
// (0x800 plus the character's code).
constexpr NotationKey kKeys[] = {
    {32804, 21}, {32805, 26},     {32806, 25},     {32807, 28},     {32808, 23},     {32809, 22},
    {32810, 24}, {32811, 27},     {32812, 0x8D0},  {32813, 0x870},  {32814, 0x840},  {32815, 0x8B0},
};

const char* tipOf(int command) {
    switch (command) {
        case 32800: return "Segment";
        case 32801: return "Ray";
        case 32802: return "Line";
        case 32803: return "Arc";
        case 32804: return "Fraction";
        case 32805: return "Square Root";
        case 32806: return "Exponent";
        case 32807: return "Subscript";
        case 32808: return "Parentheses";
        case 32809: return "Brackets";
        case 32810: return "Braces";
        case 32811: return "Absolute Value";
        case 32812: return "Angle";
        case 32813: return "Pi";
        case 32814: return "Congruent";
        case 32815: return "Degrees";
        default: return "Symbol";
    }
}

}  // namespace

// 32800 gives 2 and 32803 gives 5. Other commands leave the value untouched.
bool notationOverMark(int command, int* value) {
    if (command < 32800 || command > 32803) return false;
    *value = command - 32800 + 2;
    return true;
}

// A command without an entry, such as the Symbol button's 32819, returns false and leaves the key
// as it was.
bool notationEditorKey(int command, int* key) {
    for (const NotationKey& entry : kKeys) {
        if (entry.command == command) {
            *key = entry.key;
            return true;
        }
    }
    return false;
}

CMfsEditBar::CMfsEditBar(QWidget* frame) : QToolBar(frame) {
    setObjectName(QStringLiteral("CMfsEditBar"));
    setWindowTitle(QStringLiteral("Symbolic Notation"));
    setIconSize(QSize(kButtonImage, kButtonImage));
    for (int command : kNotationSlots) {
        if (command == 0) {
            addSeparator();
            continue;
        }
        auto* tool = new QToolButton(this);
        // The command number in decimal is the name by which button() finds the tool again, so the
        // two must stay in step.
        tool->setObjectName(QString::number(command));
        tool->setIcon(QIcon(artPixmap(QStringLiteral("notation-%1").arg(command), kButtonImage)));
        tool->setToolTip(QString::fromLatin1(tipOf(command)));
        tool->setFixedSize(kButtonWidth, kButtonHeight);
        tool->setAutoRaise(true);
        addWidget(tool);
        if (command == kNotationSymbolCommand) {
            // Its menu opens on the press, not the release.
            connect(tool, &QToolButton::pressed, this, [this, command] {
                // The callback is looked up at the press, so the owner may set or replace it after
                // the bar is built; while it is empty the press does nothing.
                if (sendCommand) sendCommand(command);
            });
        } else {
            connect(tool, &QToolButton::clicked, this, [this, command] {
                if (sendCommand) sendCommand(command);
            });
        }
    }
    resize(200, 40);
    hide();
}

QToolButton* CMfsEditBar::button(int command) const {
    // Null when no button carries the command, as for the separators' 0, so callers must test the
    // result.
    return findChild<QToolButton*>(QString::number(command), Qt::FindDirectChildrenOnly);
}

void CMfsEditBar::setButtonsEnabled(bool enabled) {
    for (int command : kNotationSlots)
        if (QToolButton* tool = button(command)) tool->setEnabled(enabled);
}

void CMfsEditBar::moveEvent(QMoveEvent* event) {
    QToolBar::moveEvent(event);
    // Any move event counts, whether the user or the program moved the bar, and the flag stays set
    // until clearMoved().
    moved_ = true;
}

bool notationEditOpen() {
    return isTextEditActive() && inPlaceEdit().mode == kEditingCaption;
}

void runNotationCommand(int command, bool shift) {
    Sketch* front = frontSketch();
    if (front == nullptr || !notationEditOpen()) return;
    CurrentSketchScope scope(front);
    int value = 0;
    // The over-marks and the key table share no command, so the order of the tests does not
    // matter; a command in neither has no effect.
    if (notationOverMark(command, &value)) {
        toggleSelectionTextStyle(static_cast<std::int16_t>(value), kOverMarkField);
    } else if (notationEditorKey(command, &value)) {
        textEditSpecialKey(value, shift ? kEditShiftModifier : 0);
    }
}

void runNotationSymbol(int code, bool shift) {
    Sketch* front = frontSketch();
    if (front == nullptr || !notationEditOpen()) return;
    CurrentSketchScope scope(front);
    // Symbol 0xB0 becomes key 0x8B0, the same key the Degrees button sends; glyph 0x102 becomes
    // 0x902.
    textEditSpecialKey(0x800 | code, shift ? kEditShiftModifier : 0);
}

}  // namespace trellion
