// Printing the Script View's script: the title, on page 1 the comment, then
// every row, paginated so that no row splits across pages. Lengths given in
// points follow the printer's resolution; earlier pages are laid out again
// without drawing so that every page starts at its own row.
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>

#include "document/printing/print_mode.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/port/draw_port.h"
#include "draw/port/surface.h"
#include "model/objects/color_ref.h"
#include "interact/tools/current_script_tool.h"
#include "model/sketch/current_sketch.h"
#include "shell/bars/script_view/script_view.h"

namespace trellion {

namespace {

constexpr int kRowPoints = 14;
constexpr int kFirstTitlePoints = 12;
constexpr int kLaterTitlePoints = 10;
constexpr int kCommentPoints = 10;
constexpr int kCommentGapPoints = 10;
constexpr int kRowsGapPoints = 12;
constexpr int kSeparatorPoints = 6;
constexpr int kRowGapPoints = 3;

struct PageMetrics {
    int resolution;
    int width;
    int height;
    int points(int value) const { return value * resolution / 72; }
    int inch() const { return resolution; }
};

QFont printFont(QFont::StyleHint hint, int points, const PageMetrics& page, bool bold) {
    QFont font(hint == QFont::Serif ? QStringLiteral("serif") : QStringLiteral("sans-serif"));
    font.setStyleHint(hint);
    font.setFixedPitch(false);
    font.setPixelSize(page.points(points));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// Lays page `page` out (1-based) from its first row and draws it when a
// painter is given; answers the first row of the next page.
int layOutPage(QPainter* painter, DrawPort* port, const PageMetrics& page, int pageNumber, int firstRow,
               const QString& title, const QString& comment, const ScriptRowTexts& rows) {
    int y = page.inch();
    const int textWidth = page.width - 2 * page.inch();
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    if (!title.isEmpty()) {
        const QFont font = printFont(QFont::Serif, pageNumber == 1 ? kFirstTitlePoints : kLaterTitlePoints, page, true);
        const QRect box(page.inch(), y, textWidth, page.height);
        const QRect used = QFontMetrics(font).boundingRect(box, flags, title);
        if (painter != nullptr) {
            painter->save();
            painter->setFont(font);
            painter->setPen(Qt::black);
            painter->drawText(box, flags, title);
            painter->restore();
        }
        y += used.height();
    }
    if (pageNumber == 1 && !comment.isEmpty()) {
        y += page.points(kCommentGapPoints);
        const QFont font = printFont(QFont::SansSerif, kCommentPoints, page, false);
        const QRect box(page.inch(), y, textWidth, page.height);
        const QRect used = QFontMetrics(font).boundingRect(box, flags, comment);
        if (painter != nullptr) {
            painter->save();
            painter->setFont(font);
            painter->setPen(Qt::black);
            painter->drawText(box, flags, comment);
            painter->restore();
        }
        y += used.height();
    }
    y += page.points(kRowsGapPoints);
    const int bottom = page.height - page.inch();
    int row = firstRow;
    for (; row < rows.count(); ++row) {
        const ScriptRow& r = rows.row(row);
        if (r.kind == ScriptRowKind::DottedLine || r.kind == ScriptRowKind::SolidLine) {
            y += page.points(kSeparatorPoints);
            continue;
        }
        const QSize size = rows.size(row);
        const int next = y + size.height() + page.points(kRowGapPoints);
        // A row that would pass the bottom margin starts the next page;
        // a page takes at least one row.
        if (next > bottom && row > firstRow) {
            break;
        }
        if (painter != nullptr) {
            rows.draw(port, row, page.inch(), y + rows.ascent(row));
        }
        y = next;
    }
    return row;
}

}  // namespace

void CScriptView::printScript(QPrinter* printer) {
    Sketch* tool = currentScriptTool();
    if (tool == nullptr || printer == nullptr) {
        return;
    }
    printer->setFullPage(true);
    const QString title = windowTitle();
    const QString comment = comment_->toPlainText();
    const int resolution = printer->resolution();
    const QRect paper = printer->pageLayout().fullRectPixels(resolution);
    const PageMetrics page{resolution, paper.width(), paper.height()};
    // Everything goes through one painter on the printer: ending it ends the
    // print job. The rows are laid out and drawn in the engine's print mode
    // on a port over the printer, so that their sizes are the printer's.
    auto surface = std::make_shared<Surface>(static_cast<QPaintDevice*>(printer));
    auto dc = std::make_unique<DeviceContext>(surface);
    DrawPort port{};
    openPortOnDC(&port, dc.get());
    port.pageRect = {0, 0, paper.width(), paper.height()};
    port.backgroundColor = makeColorRef(255, 255, 255);
    PrintInfo info;
    info.pageWidth = static_cast<std::int16_t>(std::min(paper.width(), 32767));
    info.pageHeight = static_cast<std::int16_t>(std::min(paper.height(), 32767));
    info.deviceResolution = resolution;
    info.percent = 100.0;
    CurrentSketchScope scope(tool);
    setPrintScale(&info);
    QPainter* painter = surface->painterFor(*dc);
    if (painter != nullptr) {
        ScriptRowTexts rows;
        rows.fill(tool, kRowPoints, &port);
        int first = 0;
        for (int pageNumber = 1; pageNumber == 1 || first < rows.count(); ++pageNumber) {
            if (pageNumber > 1) {
                printer->newPage();
            }
            first = layOutPage(painter, &port, page, pageNumber, first, title, comment, rows);
        }
    }
    closePortGraphics(&port);
    surface->finish();
    setPrintScale(nullptr);
    endPrintMode(tool);
}

void printScriptWithDialog(CScriptView* view) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, view);
    if (dialog.exec() == QDialog::Accepted) {
        view->printScript(&printer);
    }
}

}  // namespace trellion
