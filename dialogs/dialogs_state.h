// The dialog framework's module-wide state in one record: the main window
// the dialogs open over, where the last dialog and the last sheet were left,
// the dialog that picks in the sketch, the sketch views, and the number
// edits' alert. Reset in one place.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QPointF>
#include <QRect>
#include <QWidget>
#include <functional>

#include "dialogs/framework/dialog_placement.h"


namespace trellion {

class SmartEdit;

// Control ids every dialog shares.
namespace dialog_id {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
inline constexpr int SheetHelp = 9;
inline constexpr int Help = 57670;
inline constexpr int SheetTabs = 12320;
}  // namespace dialog_id

// The answers of a modal run: the button's mask bit.
namespace dialog_result {
inline constexpr int Failed = -1;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 4;
inline constexpr int No = 8;
}  // namespace dialog_result

// Finds the sketch point under a screen point: true when `widget` is the
// active sketch view, with the point in sketch units. The sketch view fills
// it; tests give a fake.
using SketchViewLocator = std::function<bool(QWidget* widget, QPoint global, QPointF* sketch)>;

struct DialogsState {
    // The application's main window (null: none).
    std::function<QWidget*()> mainWindow;
    SketchViewLocator sketchView;
    // The screen rectangle dialogs are kept on (null: the primary screen's).
    std::function<QRect()> desktop;
    RememberedPosition dialogPosition;
    RememberedPosition sheetPosition;
    // The dialogs that keep a position of their own.
    RememberedPosition iteratePosition;
    RememberedPosition missingGivensPosition;
    RememberedPosition labelMultiplePosition;
    // Translate, Rotate and Dilate share one.
    RememberedPosition transformPosition;
    RememberedPosition fontDialogPosition;
    RememberedPosition textStylesPosition;
    RememberedPosition parameterPosition;
    RememberedPosition tableAddPosition;
    RememberedPosition tableRemovePosition;
    RememberedPosition plotDataPosition;
    RememberedPosition calculatorPosition;
    RememberedPosition plotPointsPosition;
    RememberedPosition plotValuePosition;
    RememberedPosition plotCurvePosition;
    // The dialog or sheet that lets the user work in the sketch now, for the
    // main frame; each one restores the one it displaced when it goes.
    QPointer<QWidget> sketchDialog;
    bool sketchDialogActive = false;
    // The dialog or sheet whose pick filter watches the mouse (one at a time).
    QWidget* pickOwner = nullptr;
    // The number edit whose alert is up, and whether an alert is showing.
    SmartEdit* alertEdit = nullptr;
    bool alertShowing = false;
    // Set while a label field's escapes are being expanded (its own text
    // change must not expand again).
    bool expandingLabelEscapes = false;
    // The row of the page whose records were exchanged last.
    int currentPageRow = 0;
    // The remote document browser while it runs (at most one).
    QPointer<QDialog> remoteBrowser;
};

DialogsState& dialogsState();
void resetDialogsState();

// The main window, or null.
QWidget* dialogMainWindow();
// The shell's one beep.
void dialogBeep();

}  // namespace trellion
