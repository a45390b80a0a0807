// Printing through the main window: Page Setup, Print to a PDF printer (the
// print dialog answered without a user) and Print Preview with its tool bar.
// Printed pages are rendered back at 96 dpi and compared with reference
// pictures.
#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/pictures/images/picture_creation.h"
#include "actions/pictures/picture_data.h"
#include "document/clipboard/clipboard_formats.h"
#include "model/kinds/path_markers/path_marker_edits.h"
#include "support/picture_building.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include "compute/calculations/expression_object.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/tree/mfs_node.h"
#include "model/update/selection.h"
#include "compute/coordinates/coord_sys_commands.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/sampling/sampler_settings.h"
#include "core/memory/list_arena.h"
#include "model/constraints/genus.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/creation/new_gobj.h"
#include "model/model_services.h"
#include "model/update/propagation.h"
#include "core/alerts/alert_presenter.h"
#include "document/open_document/document_record.h"
#include "document/engine_startup.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/object_kind.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "shell/printing/embedding_picture.h"
#include "shell/frames/main_frame.h"
#include "shell/printing/print_preview.h"
#include "shell/app/desktop/shell_alert_presenter.h"
#include "shell/app/shell_state.h"
#include "shell/printing/sketch_printing.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/frames/child_frame.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "../shell_test_support.h"
#include "support/image_compare.h"
#include "support/run_tool.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

class PrintWindowTest : public testing::ProgramTest {
  protected:
    void beforeStart(CVQDApp& program) override {
        program.setProgramAlertBox([this](const AlertBox& box) {
            alerts << box.title + u'|' + box.text;
            return kAlertButtonOk;
        });
    }
    void SetUp() override {
        ProgramTest::SetUp();
        // A 96 dpi sketch, whatever the screen the tests run on.
        savedResolution = globalPreferences().liveResolution;
        globalPreferences().liveResolution = 96;
        placed = newActiveDocument();
        ASSERT_NE(placed.sketch, nullptr);
        pdf = dir.filePath(QStringLiteral("printed.pdf"));
        // A whole A4 page at 96 dpi: one device pixel is one sketch unit at
        // 100 %, and a rendering at 96 dpi lies pixel on pixel.
        QPrinter& printer = programPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(96);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setFullPage(true);
        printer.setPrintRange(QPrinter::AllPages);
        setPrintDialogRunner([](QPrinter&, int, QWidget*) { return true; });
    }
    void TearDown() override {
        setPrintDialogRunner(nullptr);
        globalPreferences().liveResolution = savedResolution;
        ProgramTest::TearDown();
    }
    // A segment across the sketch between (left, top) and (right, bottom).
    void drawSegment(double left, double top, double right, double bottom) {
        CurrentSketchScope scope(placed.sketch);
        GObj* a = testing::freePointInSketch(left, top);
        GObj* b = testing::freePointInSketch(right, bottom);
        testing::constructInSketch(constraint::Segment, {a, b});
    }
    // A caption holding the text, its top-left at (x, y).
    GObj* caption(const std::u16string& text, std::int16_t x, std::int16_t y) {
        CurrentSketchScope scope(placed.sketch);
        GObj* made = nullptr;
        if (createCaption(0, x, y, true, &made) != 0) return nullptr;
        typeIntoTextEdit(text.c_str(), static_cast<int>(text.size()));
        commitInPlaceEdit();
        deselectAll();
        return made;
    }
    // A picture (or a freehand drawing) of one solid colour, its top-left at the corner.
    GObj* solidPicture(GenusId genus, QColor colour, Point16 corner, QSize size) {
        CurrentSketchScope scope(placed.sketch);
        QImage ink(size, QImage::Format_ARGB32_Premultiplied);
        ink.fill(colour);
        PictureImageSource source;
        source.pixels = &ink;
        source.formatCode = genusStoredId(genus);
        constexpr int kTopLeftAtPosition = 3;
        if (newPictureFromImage(false, corner, source, kTopLeftAtPosition) != 1) return nullptr;
        GObj* made = nullptr;
        for (GObj* o = placed.sketch->firstObject; o != nullptr; o = o->next) made = o;
        deselectAll();
        return made;
    }
    QString pdfText() const {
        return QString::fromStdString(testing::runTool({"pdftotext", pdf.toStdString(), "-"}).output);
    }
    void choose(const QString& text) {
        QAction* item = menuBarItem(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        ASSERT_TRUE(item->isEnabled()) << text.toStdString();
        item->trigger();
    }
    int pdfPages() const {
        const QString info = QString::fromStdString(testing::runTool({"pdfinfo", pdf.toStdString()}).output);
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    QString pdfPageSize() const {
        const QString info = QString::fromStdString(testing::runTool({"pdfinfo", pdf.toStdString()}).output);
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Page size:\\s+([^\\n]+)")).match(info);
        return match.hasMatch() ? match.captured(1) : QString();
    }
    QImage pdfPage(int page) const {
        const QString prefix = dir.filePath(QStringLiteral("page"));
        const std::string number = std::to_string(page);
        testing::runTool({"pdftoppm", "-r", "96", "-f", number, "-l", number, "-png", "-singlefile", pdf.toStdString(),
                          prefix.toStdString()});
        return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_ARGB32);
    }
    void expectPageLike(int page, const QString& reference) {
        const QImage shot = pdfPage(page);
        ASSERT_FALSE(shot.isNull()) << "page " << page;
        shot.save(QDir::current().filePath(reference), "PNG");
        const QImage expected = testing::referenceImage("tests/shell/reference/" + reference, shot);
        ASSERT_FALSE(expected.isNull()) << "missing tests/shell/reference/" << reference.toStdString();
        ASSERT_EQ(shot.size(), expected.size()) << reference.toStdString();
        EXPECT_LE(testing::differingPixels(shot, expected, 24), shot.width() * shot.height() / 100)
            << "compare " << reference.toStdString() << " in the test's working directory with the reference";
    }
    // Runs `steps` on the preview once it has painted its pages, then closes it.
    void inPreview(const std::function<void(CVqdPreview&)>& steps) {
        bool ran = false;
        testing::closeWhen(
            frame,
            [] {
                auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                auto* ours = dynamic_cast<CVqdPreview*>(preview);
                return ours != nullptr && ours->pageCount() > 0;
            },
            [&] {
                auto* preview = dynamic_cast<CVqdPreview*>(QApplication::activeModalWidget());
                if (preview == nullptr) return;
                ran = true;
                steps(*preview);
                preview->reject();
            });
        choose(QStringLiteral("Print Pre&view"));
        EXPECT_TRUE(ran);
    }

    PlacedDocument placed;
    std::int32_t savedResolution = 0;
    QString pdf;
    QStringList alerts;
};

TEST_F(PrintWindowTest, AnEmptySketchIsNotPrintable) {
    for (const QString& item : {QStringLiteral("&Print…"), QStringLiteral("Print Pre&view")}) {
        alerts.clear();
        choose(item);
        EXPECT_EQ(alerts, QStringList{"Printing Problem|This sketch contains no printable objects."});
    }
    EXPECT_FALSE(QFile::exists(pdf));
}

// Pixels near the colour (each channel within 40).
int pixelsNear(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += std::abs(qRed(p) - colour.red()) < 40 && std::abs(qGreen(p) - colour.green()) < 40 &&
                 std::abs(qBlue(p) - colour.blue()) < 40;
        }
    }
    return n;
}

// Text, pictures and drawings are on the printed page and in the preview,
// not only the geometry: the page's text layer holds the caption.
TEST_F(PrintWindowTest, CaptionsPicturesAndDrawingsReachThePaper) {
    drawSegment(100, 300, 400, 300);
    ASSERT_NE(caption(u"Lesson three triangle", 100, 100), nullptr);
    const QColor green(0, 170, 0);
    const QColor violet(150, 0, 200);
    ASSERT_NE(solidPicture(genus::ImportedPicture, green, {120, 160}, QSize(80, 60)), nullptr);
    GObj* drawing = solidPicture(genus::Drawing, violet, {260, 160}, QSize(60, 40));
    ASSERT_NE(drawing, nullptr);
    ASSERT_EQ(drawing->genus, genus::Drawing);

    choose(QStringLiteral("&Print…"));
    ASSERT_EQ(pdfPages(), 1);
    EXPECT_TRUE(pdfText().contains(QStringLiteral("Lesson three triangle"))) << pdfText().toStdString();
    const QImage page = pdfPage(1);
    ASSERT_FALSE(page.isNull());
    // 80 by 60 and 60 by 40 pixels at 96 dpi, less their antialiased rims.
    EXPECT_GT(pixelsNear(page, green), 70 * 50);
    EXPECT_GT(pixelsNear(page, violet), 50 * 30);

    inPreview([&](CVqdPreview& preview) {
        auto* view = preview.previewWidget()->findChild<QGraphicsView*>();
        ASSERT_NE(view, nullptr);
        const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_GT(pixelsNear(shown, green), 20);
        EXPECT_GT(pixelsNear(shown, violet), 10);
    });
}

int inkedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 100;
    return n;
}

// The sheets of the preview as the printer's own pages: the page items of
// the preview's scene, left to right and top to bottom.
std::vector<QRectF> previewSheets(QGraphicsView* view) {
    std::vector<QRectF> sheets;
    for (QGraphicsItem* item : view->scene()->items()) {
        // The paper in the middle of its item, without the shadow about it.
        const QRectF r = item->sceneBoundingRect();
        QRectF paper(QPointF(), programPrinter().paperRect(QPrinter::DevicePixel).size());
        paper.moveCenter(r.center());
        if (r.contains(paper)) sheets.push_back(paper);
    }
    std::sort(sheets.begin(), sheets.end(), [](const QRectF& a, const QRectF& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return sheets;
}

// The part of the view's window that shows the scene rectangle, as the
// window draws it.
QImage shownPart(QGraphicsView* view, const QRectF& source) {
    const QRect shown = view->mapFromScene(source).boundingRect();
    const QImage window = view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const double ratio = window.devicePixelRatio();
    return window.copy(QRect((QPointF(shown.topLeft()) * ratio).toPoint(), (QSizeF(shown.size()) * ratio).toSize()));
}

// Zoom In magnifies the pages shown and leaves the print scale alone; Fit To
// Page changes the print scale and the pages show it.
TEST_F(PrintWindowTest, PreviewZoomMagnifiesAndFitToPageRescalesThePages) {
    drawSegment(100, 100, 260, 200);
    drawSegment(100, 200, 260, 200);
    inPreview([&](CVqdPreview& preview) {
        // A large window: its whole page is shown larger than life.
        preview.resize(1500, 1900);
        preview.zoomOutAction()->trigger();
        QApplication::processEvents();
        auto* view = preview.previewWidget()->findChild<QGraphicsView*>();
        ASSERT_NE(view, nullptr);
        // The paper alone, not the frame and shadow about it.
        const auto shot = [view] {
            QApplication::processEvents();
            const std::vector<QRectF> sheets = previewSheets(view);
            if (sheets.size() != 1) return QImage();
            const QImage paper = shownPart(view, sheets[0]);
            return paper.copy(paper.rect().adjusted(4, 4, -4, -4));
        };
        const double whole = view->transform().m11();
        preview.zoomInAction()->trigger();
        const double middle = view->transform().m11();
        EXPECT_GT(middle, whole * 1.5);
        preview.zoomInAction()->trigger();
        EXPECT_GT(view->transform().m11(), middle * 1.5);
        EXPECT_EQ(preview.scaleBox()->text(), QStringLiteral("100"));
        preview.zoomOutAction()->trigger();
        preview.zoomOutAction()->trigger();
        EXPECT_NEAR(view->transform().m11(), whole, whole * 0.01);

        const int before = inkedPixels(shot());
        ASSERT_GT(before, 0);
        preview.fitToPageAction()->trigger();
        EXPECT_GT(preview.scaleBox()->text().toInt(), 200);
        // The page is painted again at the new scale: the strokes grow.
        testing::spinEventLoopUntil([&] { return inkedPixels(shot()) > 3 * before / 2; });
        EXPECT_GT(inkedPixels(shot()), 3 * before / 2);
    });
}

// At the printer's own resolution and a scale that spreads the figure over
// two sheets side by side, each sheet of the preview shows what its page
// prints: the second one its part of the sides, the picture and the
// freehand stroke, and nothing of the first runs off its paper into the gap.
TEST_F(PrintWindowTest, EachPreviewSheetIsItsPrintedPage) {
    programPrinter().setResolution(1200);
    drawSegment(100, 120, 600, 280);
    drawSegment(600, 280, 200, 290);
    drawSegment(200, 290, 100, 120);
    ASSERT_NE(solidPicture(genus::ImportedPicture, QColor(0, 170, 0), {430, 130}, QSize(80, 60)), nullptr);
    ASSERT_NE(solidPicture(genus::Drawing, QColor(150, 0, 200), {520, 180}, QSize(50, 30)), nullptr);
    placed.sketch->print.scalePercent = 250;
    choose(QStringLiteral("&Print…"));
    ASSERT_EQ(pdfPages(), 2);
    const QImage printed[] = {pdfPage(1), pdfPage(2)};
    ASSERT_FALSE(printed[1].isNull());
    inPreview([&](CVqdPreview& preview) {
        ASSERT_EQ(preview.pageCount(), 2);
        auto* view = preview.previewWidget()->findChild<QGraphicsView*>();
        ASSERT_NE(view, nullptr);
        const std::vector<QRectF> sheets = previewSheets(view);
        ASSERT_EQ(sheets.size(), 2u);
        for (int page = 0; page < 2; ++page) {
            SCOPED_TRACE(page + 1);
            // The printed page brought down to the size the preview shows it
            // at; inside the paper's edge, which the preview draws with a
            // frame and a shadow.
            QImage shown = shownPart(view, sheets[page]);
            ASSERT_GT(shown.width(), 100);
            const QImage whole = printed[page].scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QRect within(shown.width() / 40, shown.height() / 40, shown.width() * 19 / 20, shown.height() * 19 / 20);
            const QImage expected = whole.copy(within);
            shown = shown.copy(within);
            shown.save(QDir::current().filePath(QStringLiteral("preview_sheet%1.png").arg(page + 1)), "PNG");
            expected.save(QDir::current().filePath(QStringLiteral("printed_sheet%1.png").arg(page + 1)), "PNG");
            // The same sides, picture and stroke: each colour covers about as much of the sheet.
            for (const QColor colour : {QColor(0, 170, 0), QColor(150, 0, 200), QColor(0, 0, 128)}) {
                const int want = pixelsNear(expected, colour);
                EXPECT_NEAR(pixelsNear(shown, colour), want, want / 4 + 8)
                    << colour.name().toStdString() << ": compare preview_sheet" << page + 1
                    << ".png in the test's working directory with printed_sheet" << page + 1 << ".png";
            }
        }
        // The second sheet holds the picture and the stroke.
        EXPECT_GT(pixelsNear(printed[1], QColor(0, 170, 0)), 60 * 60);
        EXPECT_GT(pixelsNear(printed[1], QColor(150, 0, 200)), 40 * 20);
        // The middle of the gap between the sheets is bare.
        const double gapWidth = sheets[1].left() - sheets[0].right();
        ASSERT_GT(gapWidth, 0);
        const QRectF gap(sheets[0].right() + gapWidth / 4, sheets[0].top(), gapWidth / 2, sheets[0].height());
        EXPECT_EQ(inkedPixels(shownPart(view, gap)), 0);
    });
}

// The bar over a measured segment's name is a line one stroke high on the
// preview's sheet as on the printed page, at the printer's own resolution:
// about as much of the sheet is inked in both.
TEST_F(PrintWindowTest, TheOverlineOfAMeasuredSegmentIsALineInThePreview) {
    programPrinter().setResolution(1200);
    GObj* measure = nullptr;
    {
        CurrentSketchScope scope(placed.sketch);
        GObj* a = testing::freePointInSketch(100, 200);
        GObj* b = testing::freePointInSketch(160, 200);
        GObj* side = testing::constructInSketch(constraint::Segment, {a, b});
        measure = testing::constructInSketch(constraint::MeasurementLength, {side});
    }
    ASSERT_NE(measure, nullptr);
    // Large, so that the bar is many printer pixels high.
    placed.sketch->print.scalePercent = 300;
    choose(QStringLiteral("&Print…"));
    ASSERT_EQ(pdfPages(), 1);
    const QImage printed = pdfPage(1);
    ASSERT_FALSE(printed.isNull());
    inPreview([&](CVqdPreview& preview) {
        preview.resize(900, 1200);
        QApplication::processEvents();
        auto* view = preview.previewWidget()->findChild<QGraphicsView*>();
        ASSERT_NE(view, nullptr);
        const std::vector<QRectF> sheets = previewSheets(view);
        ASSERT_EQ(sheets.size(), 1u);
        const QImage shown = shownPart(view, sheets[0]);
        ASSERT_GT(shown.width(), 100);
        const QImage expected = printed.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        shown.save(QDir::current().filePath(QStringLiteral("preview_overline.png")), "PNG");
        expected.save(QDir::current().filePath(QStringLiteral("printed_overline.png")), "PNG");
        const int want = inkedPixels(expected);
        ASSERT_GT(want, 0);
        EXPECT_NEAR(inkedPixels(shown), want, want / 3 + 8)
            << "compare preview_overline.png in the test's working directory with printed_overline.png";
    });
}

struct PrintedCase {
    const char* name;
    double right;  // the segment runs from (100, 100) to (right, 300)
    double percent;
    std::int32_t fit;
    int pages;
    const char* reference;  // of the first page
};

TEST_F(PrintWindowTest, PrintsTheTilesOfTheSketchOnePerPage) {
    const PrintedCase cases[] = {
        {"one page", 400, 100, 0, 1, "print_one_page.png"},
        // 1600 units and a quarter inch either side on 794-unit pages.
        {"three tiles", 1700, 100, 0, 3, "print_three_tiles.png"},
        {"fit", 1700, 100, 1, 1, "print_fit.png"},
    };
    for (const PrintedCase& c : cases) {
        SCOPED_TRACE(c.name);
        placed = newActiveDocument();
        ASSERT_NE(placed.sketch, nullptr);
        drawSegment(100, 100, c.right, 300);
        placed.sketch->print.scalePercent = c.percent;
        placed.sketch->print.fitToPage = c.fit;
        QFile::remove(pdf);
        choose(QStringLiteral("&Print…"));
        ASSERT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(pdfPages(), c.pages);
        expectPageLike(1, QString::fromUtf8(c.reference));
        // Print mode is left: the screen scale and metrics are back.
        EXPECT_FALSE(drawingState().print.printing);
        EXPECT_DOUBLE_EQ(drawingState().print.scale, 1.0);
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
}

TEST_F(PrintWindowTest, ASketchWithOnlyACoordinateSystemPrintsItsItems) {
    {
        CurrentSketchScope scope(placed.sketch);
        ASSERT_NE(defineCoordSysCommand(0), nullptr);
    }
    choose(QStringLiteral("&Print…"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
    ASSERT_GE(pdfPages(), 1);
    // The axes are on the page: whole rows and columns of ink.
    const QImage page = pdfPage(1);
    ASSERT_FALSE(page.isNull());
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            inked += qGray(page.pixel(x, y)) < 160 ? 1 : 0;
    EXPECT_GT(inked, 400) << "the printed page is blank";
}

// What leaving print mode after a print saw: the program's hook and each
// point's relayout, the scale each found and whether the pages were out.
struct LeftPrintMode {
    int hookRuns = 0;
    int pointRelayouts = 0;
    double scaleSeen = 0;
    bool pagesOut = false;
    QString pdf;
    void (*hook)() = nullptr;
};
LeftPrintMode leftPrintMode;

TEST_F(PrintWindowTest, LeavingPrintModeRunsTheHookAndEachObjectsRelayout) {
    drawSegment(100, 100, 400, 300);
    leftPrintMode = {.pdf = pdf, .hook = engineStartHooks().leavePrintMode};
    const EngineStartHooks savedHooks = engineStartHooks();
    EngineStartHooks spy = savedHooks;
    spy.leavePrintMode = [] {
        ++leftPrintMode.hookRuns;
        leftPrintMode.scaleSeen = drawingState().print.scale;
        leftPrintMode.pagesOut = QFile::exists(leftPrintMode.pdf);
        if (leftPrintMode.hook != nullptr)
            leftPrintMode.hook();
    };
    setEngineStartHooks(spy);
    KindClass& points = kindClassForSetup(kind::Point);
    void (*const savedRelayout)(GObj*) = points.leavePrintMode;
    points.leavePrintMode = [](GObj*) {
        ++leftPrintMode.pointRelayouts;
        leftPrintMode.scaleSeen = drawingState().print.scale;
    };
    choose(QStringLiteral("&Print…"));
    points.leavePrintMode = savedRelayout;
    setEngineStartHooks(savedHooks);

    ASSERT_EQ(pdfPages(), 1);
    EXPECT_GE(leftPrintMode.hookRuns, 1);
    EXPECT_TRUE(leftPrintMode.pagesOut) << "the last leave comes after the pages were printed";
    // Both ends of the segment, at least once per leave.
    EXPECT_GE(leftPrintMode.pointRelayouts, 2 * leftPrintMode.hookRuns);
    EXPECT_DOUBLE_EQ(leftPrintMode.scaleSeen, 1.0);
}

TEST_F(PrintWindowTest, PageSetupPaperReachesTheNextPrint) {
    drawSegment(100, 100, 400, 300);
    bool shown = false;
    testing::closeWhen(
        frame, [] { return qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [&] {
            auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            shown = dialog->printer() == &programPrinter();
            // The paper chosen in the dialog.
            for (QComboBox* box : dialog->findChildren<QComboBox*>()) {
                const int a5 = box->findText(QStringLiteral("A5"), Qt::MatchStartsWith);
                if (a5 >= 0) box->setCurrentIndex(a5);
            }
            dialog->accept();
        });
    choose(QStringLiteral("Pa&ge Setup…"));
    EXPECT_TRUE(shown);
    choose(QStringLiteral("&Print…"));
    EXPECT_TRUE(pdfPageSize().contains(QStringLiteral("A5"))) << pdfPageSize().toStdString();
}

TEST_F(PrintWindowTest, PreviewScaleFitLargePlotsAndZoom) {
    drawSegment(100, 100, 1700, 300);
    inPreview([&](CVqdPreview& preview) {
        EXPECT_TRUE(shellState().printPreviewActive);
        EXPECT_EQ(preview.pageCount(), 3);
        EXPECT_EQ(preview.shownPages(), 2);
        EXPECT_EQ(preview.scaleBox()->text(), QStringLiteral("100"));
        // Nothing reaches past the window: the check box is greyed.
        EXPECT_FALSE(preview.largePlotsBox()->isEnabled());
        EXPECT_FALSE(preview.largePlotsBox()->isChecked());

        // Out-of-range scales are replaced, each with a beep.
        struct ScaleCase {
            const char* typed;
            const char* shown;
            int beeps;
        };
        for (const ScaleCase& s : {ScaleCase{"0", "100", 1}, ScaleCase{"6000", "5000", 1}, ScaleCase{"50", "50", 0}}) {
            SCOPED_TRACE(s.typed);
            const int before = beeps();
            preview.scaleBox()->setText(QString::fromUtf8(s.typed));
            Q_EMIT preview.scaleBox()->editingFinished();
            EXPECT_EQ(preview.scaleBox()->text(), QString::fromUtf8(s.shown));
            EXPECT_EQ(beeps() - before, s.beeps);
            EXPECT_EQ(placed.sketch->print.scalePercent, QString::fromUtf8(s.shown).toDouble());
            EXPECT_EQ(placed.sketch->print.fitToPage, 0);
        }
        testing::spinEventLoopUntil([&] { return preview.pageCount() == 2; });
        EXPECT_EQ(preview.pageCount(), 2);  // 50 %: the strip fits two pages

        preview.fitToPageAction()->trigger();
        // (794 - 48) / 1600 of the size, truncated.
        EXPECT_EQ(preview.scaleBox()->text(), QStringLiteral("46"));
        EXPECT_EQ(placed.sketch->print.fitToPage, 1);
        EXPECT_EQ(placed.sketch->print.scalePercent, 46.0);
        testing::spinEventLoopUntil([&] { return preview.pageCount() == 1; });
        EXPECT_EQ(preview.shownPages(), 1);

        // Zoom in and out stop at their ends; a click on the page cycles.
        preview.zoomOutAction()->trigger();
        EXPECT_EQ(preview.zoomState(), 0);
        preview.zoomInAction()->trigger();
        preview.zoomInAction()->trigger();
        preview.zoomInAction()->trigger();
        EXPECT_EQ(preview.zoomState(), 2);
        preview.zoomOutAction()->trigger();
        preview.zoomOutAction()->trigger();
        EXPECT_EQ(preview.zoomState(), 0);
        auto* view = preview.previewWidget()->findChild<QGraphicsView*>();
        ASSERT_NE(view, nullptr);
        for (int expected : {1, 2, 0}) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
            EXPECT_EQ(preview.zoomState(), expected);
        }
    });
    EXPECT_FALSE(shellState().printPreviewActive);
}

TEST_F(PrintWindowTest, PrintSettingsSurviveSaveAndReopen) {
    drawSegment(100, 100, 400, 300);
    placed.sketch->print.scalePercent = 250;
    placed.sketch->print.fitToPage = 1;
    placed.sketch->print.limitPlots = 0;
    const QString path = dir.filePath(QStringLiteral("settings.vqd"));
    CVQDAppDoc* document = app->activeDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->doSave(path, false));
    document->setModified(false);
    placed.window->close();
    testing::spinEventLoopUntil([&] { return app->activeDocument() == nullptr; });
    CVQDAppDoc* reopened = app->openDocumentFile(path);
    ASSERT_NE(reopened, nullptr);
    const Sketch* sketch = reopened->sketch();
    ASSERT_NE(sketch, nullptr);
    EXPECT_EQ(sketch->print.scalePercent, 250.0);
    EXPECT_EQ(sketch->print.fitToPage, 1);
    EXPECT_EQ(sketch->print.limitPlots, 0);
}

// What another program shows for an embedded sketch: the visible rectangle
// as printing draws it at 96 dpi and 100 %.
TEST_F(PrintWindowTest, TheEmbeddingPictureIsTheVisibleRectangleAt96Dpi) {
    const Rect16 visible = placed.sketch->window;
    drawSegment(visible.left + 40, visible.top + 30, visible.left + 300, visible.top + 200);
    {
        CurrentSketchScope scope(placed.sketch);
        testing::constructInSketch(constraint::CircleFromTwoPoints,
                                   {testing::freePointInSketch(visible.left + 200, visible.top + 150),
                                    testing::freePointInSketch(visible.left + 240, visible.top + 150)});
    }
    const QImage picture = embeddingPicture(placed.sketch, *placed.view->port()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), QSize(visible.right - visible.left, visible.bottom - visible.top));
    picture.save(QDir::current().filePath(QStringLiteral("embedding_picture.png")), "PNG");
    const QImage expected = testing::referenceImage("tests/shell/reference/embedding_picture.png", picture);
    ASSERT_FALSE(expected.isNull()) << "missing tests/shell/reference/embedding_picture.png";
    EXPECT_LE(testing::differingPixels(picture, expected, 24), picture.width() * picture.height() / 100);
    EXPECT_FALSE(drawingState().print.printing);
}

// A plot of y = x² far past the window: limited to the window it prints on
// fewer pages than at its full extent, which the preview's Print Large
// Plots box selects.
TEST_F(PrintWindowTest, LargePlotsPrintAtTheirFullExtent) {
    // The program's start-up gave the cell by which a plot counts as oversized.
    ASSERT_NE(modelServices().samplerCellMetric, nullptr);
    EXPECT_EQ(modelServices().samplerCellMetric(), 35);
    {
        CurrentSketchScope scope(placed.sketch);
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
        ASSERT_NE(system, nullptr);
        ExprToken row[] = {kTokenVariable, kOpMultiply, kTokenVariable};
        StagedExpression staged;
        staged.tokens = {kFormYOfX, 3, row};
        GObj* function = createExpressionObject(constraint::Function, genus::Function, &staged, 0);
        ASSERT_NE(function, nullptr);
        recomputeGObj(function, nullptr, false);
        SamplerSettings settings;
        settings.domainMin = -12;
        settings.domainMax = 12;
        settings.sampleCount = 400;
        ListRef parents = 0;
        listAppendPointer(&parents, function);
        listAppendPointer(&parents, system);
        std::int16_t status = 0;
        GObj* plot = newGObjOfConstraint(kShown, parents, constraint::FunctionPlot, &settings, 0, true, false, &status);
        ASSERT_NE(plot, nullptr);
        recomputeGObj(plot, nullptr, false);
    }
    Rect16 full;
    Rect16 limited;
    EXPECT_FALSE(comparePrintBounds(placed.sketch, &full, &limited));
    EXPECT_GT(full.bottom - full.top, limited.bottom - limited.top);

    int pages[2] = {};
    for (const std::int32_t limit : {1, 0}) {
        placed.sketch->print.limitPlots = limit;
        QFile::remove(pdf);
        choose(QStringLiteral("&Print…"));
        pages[limit] = pdfPages();
    }
    EXPECT_GT(pages[0], pages[1]);
    expectPageLike(1, QStringLiteral("print_large_plots.png"));

    placed.sketch->print.limitPlots = 1;
    inPreview([&](CVqdPreview& preview) {
        EXPECT_TRUE(preview.largePlotsBox()->isEnabled());
        EXPECT_FALSE(preview.largePlotsBox()->isChecked());
        EXPECT_EQ(preview.pageCount(), pages[1]);
        preview.largePlotsBox()->click();
        EXPECT_EQ(placed.sketch->print.limitPlots, 0);
        testing::spinEventLoopUntil([&] { return preview.pageCount() == pages[0]; });
        EXPECT_EQ(preview.pageCount(), pages[0]);
    });
    // The sketch keeps the choice: the next preview opens with the box ticked.
    inPreview([&](CVqdPreview& preview) {
        EXPECT_TRUE(preview.largePlotsBox()->isChecked());
        EXPECT_EQ(preview.pageCount(), pages[0]);
    });
}

int nodesOfKind(const MfsNode* node, int kind) {
    int count = 0;
    for (; node != nullptr; node = node->nextSibling) {
        count += (node->kind == kind ? 1 : 0) + nodesOfKind(node->firstChild, kind);
    }
    return count;
}

// A worksheet as a teacher makes it: a triangle with a caption, a measure of
// one side, a picture across three points, a freehand stroke, an angle
// marker, a tick mark and three buttons. Printed, its text can be read back
// from the file and its page looks as it should; saved as a metafile it
// keeps its text as text; copied, the picture for other programs is the
// selection and nothing else.
TEST_F(PrintWindowTest, AWorksheetPrintsExportsAndCopiesWhole) {
    // A printer's resolution, finer than the screen's: text is laid out at
    // the print scale, yet its lines break where they do on screen.
    programPrinter().setResolution(600);
    // Room for all of it in the visible area, which a copied picture is cut to.
    frame->resize(1400, 1000);
    placed.window->resize(900, 700);
    testing::spinEventLoopUntil([&] { return placed.sketch->window.bottom - placed.sketch->window.top >= 300; });
    ASSERT_GE(placed.sketch->window.bottom - placed.sketch->window.top, 300);
    GObj* side = nullptr;
    GObj* measure = nullptr;
    std::vector<GObj*> buttons;
    {
        CurrentSketchScope scope(placed.sketch);
        // Within the visible area, which a copied picture is cut to.
        GObj* a = testing::freePointInSketch(40, 150);
        GObj* b = testing::freePointInSketch(240, 150);
        GObj* c = testing::freePointInSketch(110, 40);
        side = testing::constructInSketch(constraint::Segment, {a, b});
        testing::constructInSketch(constraint::Segment, {b, c});
        testing::constructInSketch(constraint::Segment, {c, a});
        measure = testing::constructInSketch(constraint::MeasurementLength, {side});
        ASSERT_NE(measure, nullptr);
        testing::constructInSketch(constraint::AngleMarker_Simple, {b, a, c});
        ASSERT_NE(placePathMarker(side, Point16{140, 150}, 0), nullptr);
        // Top-left, bottom-right, bottom-left.
        GObj* p = testing::freePointInSketch(300, 60);
        GObj* q = testing::freePointInSketch(380, 120);
        GObj* r = testing::freePointInSketch(300, 120);
        ASSERT_NE(testing::pictureInSketch(constraint::PictureAcrossThreePoints, {p, q, r}, 50, 40, 0, 0, 0xFF00AA00),
                  nullptr);
        for (int i = 0; i < 3; ++i) {
            ListRef targets = 0;
            listAppendPointer(&targets, i == 0 ? a : (i == 1 ? b : c));
            GObj* button = createActionButton(i == 2 ? button_type::Show : button_type::Hide, targets, 0, nullptr, false);
            ASSERT_NE(button, nullptr);
            buttonData(button).x = 420;
            buttonData(button).y = static_cast<std::int16_t>(30 + 30 * i);
            layoutButtonFrame(button);
            buttons.push_back(button);
        }
    }
    // The caption's math typed as the notation bar's buttons type it: a
    // fraction (numerator, then down to the denominator) and a power.
    {
        CurrentSketchScope scope(placed.sketch);
        GObj* made = nullptr;
        ASSERT_EQ(createCaption(0, 40, 175, true, &made), 0);
        const auto type = [](const std::u16string& text) {
            typeIntoTextEdit(text.c_str(), static_cast<int>(text.size()));
        };
        type(u"Worksheet: angles of a triangle, area ");
        textEditSpecialKey(kMfsKeyFraction, 0);
        type(u"bh");
        textEditSpecialKey(kMfsKeyDown, 0);
        type(u"2");
        textEditSpecialKey(kMfsKeyRight, 0);
        type(u" and c");
        textEditSpecialKey(kMfsKeySuperscript, 0);
        type(u"2");
        textEditSpecialKey(kMfsKeyRight, 0);
        type(u" = a");
        commitInPlaceEdit();
        deselectAll();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(nodesOfKind(textData(made).tree, kMfsFraction), 1);
        EXPECT_EQ(nodesOfKind(textData(made).tree, kMfsSuperscript), 1);
    }
    ASSERT_NE(solidPicture(genus::Drawing, QColor(150, 0, 200), {420, 140}, QSize(40, 10)), nullptr);

    choose(QStringLiteral("&Print…"));
    ASSERT_EQ(pdfPages(), 1);
    const QString printed = pdfText();
    EXPECT_TRUE(printed.contains(QStringLiteral("angles of a triangle"))) << printed.toStdString();
    // The fraction's and the power's parts are text on the page too.
    for (const char* part : {"bh", "c2 = a"}) {
        EXPECT_TRUE(printed.contains(QString::fromUtf8(part))) << part << " in " << printed.toStdString();
    }
    // The measure's "… = 7.94 cm" (whatever the units).
    EXPECT_TRUE(printed.contains(QRegularExpression(QStringLiteral("=\\s*[0-9]+[.,][0-9]+")))) << printed.toStdString();
    expectPageLike(1, QStringLiteral("print_worksheet.png"));

    // Saved as a metafile: its text goes as text records.
    CVQDAppDoc* document = app->activeDocument();
    ASSERT_NE(document, nullptr);
    const QString emf = dir.filePath(QStringLiteral("worksheet.emf"));
    document->setSaveFormat(kSavePicture);
    ASSERT_TRUE(document->doSave(emf, false));
    QFile file(emf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    int textRecords = 0;
    for (qsizetype at = 0; at + 8 <= bytes.size();) {
        const auto u32 = [&bytes](qsizetype i) {
            return std::uint32_t(std::uint8_t(bytes[i])) | std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 |
                   std::uint32_t(std::uint8_t(bytes[i + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[i + 3])) << 24;
        };
        const std::uint32_t size = u32(at + 4);
        ASSERT_GE(size, 8u);
        textRecords += u32(at) == 84;
        at += size;
    }
    EXPECT_GE(textRecords, 2) << "the caption and the measure";

    // Copied: the triangle's sides and the caption, nothing else.
    {
        CurrentSketchScope scope(placed.sketch);
        deselectAll();
        selectGObj(side);
    }
    QAction* copy = testing::menuItemStartingWith(frame, QStringLiteral("&Copy"));
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    QApplication::processEvents();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QImage copied = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(copied.isNull());
    // The side alone: 200 long, a few pixels high; its ends, its tick mark
    // and its measure are not in it.
    EXPECT_NEAR(copied.width(), 200, 10);
    EXPECT_LE(copied.height(), 10);
}

// Every button of the preview's tool bar shows in the dialog's own size,
// none of them put away behind a bar's overflow button: the dialog is made
// wide enough for the bar, or the bar goes in rows on a screen too narrow
// for it (a screen scaled twice, shell_print_scaled), each row below the
// one before, so that the buttons read in the bar's order.
TEST_F(PrintWindowTest, ThePreviewShowsEveryButtonOfItsBar) {
    drawSegment(100, 100, 700, 300);
    inPreview([&](CVqdPreview& preview) {
        const QList<QToolBar*> bars = preview.findChildren<QToolBar*>();
        ASSERT_FALSE(bars.isEmpty());
        testing::spinEventLoopUntil([&] { return bars.front()->isVisible() && bars.front()->width() > 0; });
        QApplication::processEvents();
        QStringList shown;
        QStringList missing;
        QList<QPoint> places;
        for (QToolBar* bar : bars) {
            for (QToolButton* overflow : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
                EXPECT_FALSE(overflow->isVisible()) << "an overflow button shows";
            for (QAction* action : bar->actions()) {
                if (action->isSeparator()) continue;
                QWidget* button = bar->widgetForAction(action);
                const QString name = action->text().isEmpty() && button != nullptr ? button->objectName() : action->text();
                const bool whole = button != nullptr && button->isVisible() &&
                                   preview.rect().contains(QRect(button->mapTo(&preview, QPoint(0, 0)), button->size()));
                (whole ? shown : missing) << name;
                if (whole) places << button->mapTo(&preview, button->rect().center());
            }
        }
        EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
        for (qsizetype i = 1; i < places.size(); ++i) {
            const QPoint before = places[i - 1];
            const QPoint after = places[i];
            // Centres of one row differ by a pixel or two between kinds of button.
            const bool sameRow = std::abs(after.y() - before.y()) < 8;
            EXPECT_TRUE(sameRow ? after.x() > before.x() : after.y() > before.y())
                << shown[i].toStdString() << " comes before " << shown[i - 1].toStdString();
        }
        for (const QString& expected : {QStringLiteral("&Print..."), QStringLiteral("Zoom &Out"), QStringLiteral("&Close"),
                                        QStringLiteral("scaleBox"), QStringLiteral("&Fit To Page")})
            EXPECT_TRUE(shown.contains(expected)) << expected.toStdString();
    });
}

}  // namespace
}  // namespace trellion
