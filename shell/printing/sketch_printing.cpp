/*
 * Prints and previews sketches on the one printer that the whole program shares. A print builds a
 * record from the printer and the sketch, enters print mode with it, paints the pages and leaves
 * print mode again. Each setUpSketchPrint in printCommand is paired with a finishSketchPrint, on a
 * failed print too.
 */
#include "shell/printing/sketch_printing.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <algorithm>

#include "core/alerts/alerts.h"
#include "core/result_codes.h"
#include "document/engine_startup.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/printing/print_preview.h"
#include "shell/view/sketch_view.h"
#include "shell/documents/vqd_app_doc.h"

namespace trellion {

namespace {

PrintDialogRunner dialogRunner = nullptr;

// Clamps before the cast, because a double outside the 16-bit range has no defined conversion:
// 40000 becomes 32767, and a negative size 0. Fractions are dropped.
std::int16_t devicePixels(double v) {
    return static_cast<std::int16_t>(std::clamp(v, 0.0, 32767.0));
}

bool askPrintDialog(QPrinter& printer, int pageCount, QWidget* parent) {
    if (dialogRunner != nullptr) return dialogRunner(printer, pageCount, parent);
    QPrintDialog dialog(&printer, parent);
    // With a count of 0 the dialog still gets the valid range 1 to 1.
    dialog.setMinMax(1, std::max(1, pageCount));
    return dialog.exec() == QDialog::Accepted;
}

Sketch* sketchOf(CVQDView* view) {
    return view != nullptr && view->document() != nullptr ? view->document()->sketch() : nullptr;
}

// With the sketch current: whether anything of it would print; alert 438 when not.
bool somethingPrintable(Sketch* sketch) {
    // A null sketch ends in the alert as well, so the commands can pass the result of sketchOf on
    // unchecked and use the view only after this test.
    CurrentSketchScope scope(sketch);
    if (sketch != nullptr && computePrintBounds(0)) return true;
    alertError(kResultNothingPrintable, 0);
    return false;
}

}  // namespace

QPrinter& programPrinter() {
    // Made on the first call, which must come after the application object exists. It then lives
    // until the program ends, so Page Setup's choices last from print to print.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

PrintInfo printInfoFor(const QPrinter& printer, const Sketch* sketch) {
    PrintInfo info;
    // The page rectangle is the area inside the margins, not the whole sheet.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    info.pageWidth = devicePixels(page.width());
    info.pageHeight = devicePixels(page.height());
    info.deviceResolution = printer.resolution();
    info.percent = 100;
    info.fitToPage = 0;
    info.noMargin = 0;
    info.limitPlots = 1;
    if (sketch != nullptr) {
        info.percent = sketch->print.scalePercent;
        info.fitToPage = sketch->print.fitToPage;
        info.limitPlots = sketch->print.limitPlots;
    }
    return info;
}

int setUpSketchPrint(Sketch* sketch, PrintInfo& info) {
    CurrentSketchScope scope(sketch);
    computePrintBounds(info.limitPlots);
    drawingState().print.printing = true;
    // The page count is read from the record after this call has had it to work on, so the two
    // lines must stay in this order.
    setUpPrintScale(&info, sketch);
    return pageCount(sketch, info);
}

bool printSketchPages(CVQDView* view, QPrinter& printer, PrintInfo& info, int first, int last) {
    Sketch* sketch = sketchOf(view);
    if (sketch == nullptr) return false;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // The page loop asks for each new sheet through the callback and so needs to know nothing of
    // QPrinter.
    printPagesWithPainter(sketch, *view->port(), painter, [&printer] { return printer.newPage(); }, info, first,
                          last);
    painter.end();
    return true;
}

void finishSketchPrint(Sketch* sketch) {
    endPrintMode(sketch);
    if (engineStartHooks().leavePrintMode != nullptr) engineStartHooks().leavePrintMode();
}

void pageSetupCommand(QWidget* parent) {
    QPageSetupDialog dialog(&programPrinter(), parent);
    dialog.exec();
}

void printCommand(CVQDView* view) {
    Sketch* sketch = sketchOf(view);
    if (!somethingPrintable(sketch)) return;
    QPrinter& printer = programPrinter();
    view->printInfo().percent = 0;  // set up again for the printer chosen
    PrintInfo asked = printInfoFor(printer, sketch);
    // This first layout only gives the dialog its page count. It works on a separate record, and
    // print mode is left before the dialog opens, so a cancelled dialog has nothing to undo.
    const int pages = setUpSketchPrint(sketch, asked);
    finishSketchPrint(sketch);
    if (!askPrintDialog(printer, pages, view->window())) return;
    PrintInfo& info = view->printInfo();
    // The dialog may have changed the printer, paper or resolution, so the record and the page
    // count are made anew.
    info = printInfoFor(printer, sketch);
    const int count = setUpSketchPrint(sketch, info);
    // Without a page range everything prints: 3 pages give 1 to 3. A range of 2 to 5 is passed on
    // as it is, and printSketchPages clips it to the grid.
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    const int first = range ? printer.fromPage() : 1;
    const int last = range && printer.toPage() > 0 ? printer.toPage() : count;
    const bool printed = printSketchPages(view, printer, info, first, last);
    finishSketchPrint(sketch);
    if (!printed) alertError(kResultPrintFailed, 0);
}

void printPreviewCommand(CVQDView* view) {
    Sketch* sketch = sketchOf(view);
    if (!somethingPrintable(sketch)) return;
    view->printInfo().percent = 0;
    CVqdPreview preview(view, programPrinter(), view->window());
    preview.exec();
}

void setPrintDialogRunner(PrintDialogRunner runner) {
    dialogRunner = runner;
}

}  // namespace trellion
