// Small text services for dialog controls: the mnemonic test of typed keys,
// label escapes expanded as the user types, reading the font size field, and
// moving a child window within its parent.
#pragma once

#include <QPoint>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace trellion {

struct DataExchange;

// A typed character without Shift, Ctrl or Alt that is the mnemonic of
// control `id` (the character after its first "&"; a final "&" is none).
bool isMnemonicKey(QWidget* dialog, const QKeyEvent& key, int id);

// Replaces a "{name}" just typed by its character (kept as the escape when
// the edit's font lacks it) and puts the caret where
// the user expects it: after a closing brace by the change of length, one
// before an opening brace, else at the end.
void expandLabelEscapesInEdit(QLineEdit* edit);

// Reads control 1122 as a number; a bad text with an exchange says "You must
// enter a valid number." and fails it.
bool readFontSizeField(DataExchange* exchange, QWidget* dialog, float* value);

// Writes the characters of the window's text that its font has no glyph for
// back as their escapes ("{alpha}").
void substituteMissingGlyphsInWindow(QWidget* window);

void offsetChildWindow(QWidget* child, QPoint offset);

}  // namespace trellion
