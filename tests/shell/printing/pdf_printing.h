// The program's printer made to print whole A4 pages to a PDF file at a
// chosen resolution, its print dialog answered without a user, and the
// printed pages read back as pictures at that resolution: a device pixel
// of the print is a pixel of the picture.
#pragma once

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRect>
#include <QString>
#include <string>

#include "shell/printing/sketch_printing.h"
#include "support/run_tool.h"

namespace trellion::testing {

inline void printWholePagesToPdf(const QString& pdf, int dpi) {
    QPrinter& printer = programPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(dpi);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setPrintRange(QPrinter::AllPages);
    setPrintDialogRunner([](QPrinter&, int, QWidget*) { return true; });
}

// The area of the first page, in device pixels at `dpi`; the whole page
// when the area is empty.
inline QImage pdfFirstPage(const QString& pdf, int dpi, const QString& prefix, const QRect& area = {}) {
    std::vector<std::string> command{"pdftoppm", "-r", std::to_string(dpi), "-f", "1", "-l", "1"};
    if (!area.isEmpty()) {
        for (const auto& [option, value] : {std::pair{"-x", area.x()}, std::pair{"-y", area.y()},
                                            std::pair{"-W", area.width()}, std::pair{"-H", area.height()}}) {
            command.push_back(option);
            command.push_back(std::to_string(value));
        }
    }
    for (const std::string& rest : {std::string("-png"), std::string("-singlefile"), pdf.toStdString(),
                                    prefix.toStdString()})
        command.push_back(rest);
    runTool(command);
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace trellion::testing
