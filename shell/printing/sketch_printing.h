// Printing a sketch: the program's printer (which Page Setup changes and the
// next print uses), the print-info record laid out for it from the sketch's
// saved settings, and the page loop that draws each tile on its own page.
#pragma once

#include <QPrinter>

#include "document/printing/print_mode.h"

class QWidget;

namespace trellion {

class CVQDView;
struct Sketch;

// The one printer of the program: Page Setup edits it, Print and Print
// Preview print on it.
QPrinter& programPrinter();

// A new record for the printer: percentage 100, no fit, margins on, plots
// limited to the window, the printer's page in device pixels and its
// resolution; then the sketch's saved percentage, fit and limit-plots.
PrintInfo printInfoFor(const QPrinter& printer, const Sketch* sketch);

// Puts the engine in print mode for the record: the sketch's print bounds
// for the record's limit-plots flag, the printing flag, the page layout.
// The number of pages.
int setUpSketchPrint(Sketch* sketch, PrintInfo& info);

// Draws pages first to last (1-based, clipped to the grid) of the record's
// layout, one per printer page, through a copy of the view's port. False
// when the printer cannot be painted on. Print mode stays on.
bool printSketchPages(CVQDView* view, QPrinter& printer, PrintInfo& info, int first, int last);

// Leaves print mode for the sketch: every object laid out again at the
// screen scale, then the engine's own leave-print-mode step.
void finishSketchPrint(Sketch* sketch);

// The commands. An empty sketch gets the alert that nothing is printable.
void pageSetupCommand(QWidget* parent);
void printCommand(CVQDView* view);
void printPreviewCommand(CVQDView* view);

// How the print dialog is asked; tests answer it without a user. Null
// restores the system's dialog. True: print with the printer as set.
using PrintDialogRunner = bool (*)(QPrinter& printer, int pageCount, QWidget* parent);
void setPrintDialogRunner(PrintDialogRunner runner);

}  // namespace trellion
