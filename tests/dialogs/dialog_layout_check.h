// Looking at a dialog as a user sees it: its controls where they are drawn,
// the faults a reader notices (two controls drawn over each other, a
// drop-down taller than a field or showing no value, a set of radio buttons
// with none on, a "&" drawn as such,
// OK or Cancel covered so that a click misses them), and its picture kept as
// a reference.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace trellion::testing {

// The faults of the controls of `scope` (a dialog or one property page):
// each a line naming the controls by class and text. Controls inside a page
// of a property sheet are looked at with that page, not with the sheet.
QStringList layoutFaults(QWidget* scope);

// Whether a click at the centre of the dialog's button reading `text` (OK,
// Cancel) reaches that button.
bool buttonTakesClicks(QWidget* dialog, const QString& text);
// The same for the dialog's default button.
bool defaultButtonTakesClicks(QWidget* dialog);
// The visible push button of `dialog` reading `text`, "&" left out.
QWidget* dialogButton(QWidget* dialog, const QString& text);

// Every text a reader sees in `window`: its title, then the text of each
// visible control (labels, buttons, group titles, edits, drop-downs, tabs,
// formatted texts read as plain text), "&" left out and line breaks and runs
// of blanks read as one blank.
QStringList shownTexts(QWidget* window);

// `window` shows every text that tests/reference_pictures.txt quotes for the
// picture `picture` (its path below tests/), exactly; a picture without a
// line there fails, naming the texts the window shows.
void expectShowsClaimedTexts(QWidget* window, const QString& picture);

// Compares `widget`'s picture with tests/dialogs/reference/dialogs/`name`.png
// (saved in the working directory too), and reads the texts the list of
// reference pictures claims for it; a failure names the file.
void expectMatchesReference(QWidget* widget, const QString& name);

}  // namespace trellion::testing
