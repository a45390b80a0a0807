#include "shell/printing/print_preview.h"

#include <QAction>
#include <QBoxLayout>
#include <QScreen>
#include <QStyle>
#include <QApplication>
#include <QCheckBox>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <cmath>

#include "mathtext/mathtext_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "shell/app/shell_state.h"
#include "shell/printing/sketch_printing.h"
#include "shell/view/sketch_view.h"
#include "shell/documents/vqd_app_doc.h"

namespace trellion {

namespace {

constexpr int kSmallestPercent = 1;
constexpr int kLargestPercent = 5000;
constexpr int kDefaultPercent = 100;
constexpr int kDeepestZoom = 2;

void beep() {
    if (mathTextState().beep != nullptr) mathTextState().beep();
}

int truncatedPercent(double percent) {
    return static_cast<int>(std::clamp(percent, 0.0, double(kLargestPercent)));
}

}  // namespace

CVqdPreview::CVqdPreview(CVQDView* view, QPrinter& printer, QWidget* parent)
    : QPrintPreviewDialog(&printer, parent),
      view_(view),
      sketch_(view->document()->sketch()),
      info_(view->printInfo()) {
    setWindowTitle(tr("Print Preview"));
    // The engine rests while the preview is open.
    savedPreviewFlag_ = shellState().printPreviewActive;
    shellState().printPreviewActive = true;
    preview_ = findChild<QPrintPreviewWidget*>();
    info_ = printInfoFor(printer, sketch_);
    {
        CurrentSketchScope scope(sketch_);
        computePrintBounds(info_.limitPlots);
        layOutPrintPages(info_, sketch_->printBounds, globalPreferences().liveResolution);
    }
    buildToolBar();
    fitToolBarToScreen();
    Rect16 full;
    Rect16 limited;
    largePlots_->setEnabled(!comparePrintBounds(sketch_, &full, &limited));
    largePlots_->setChecked(info_.limitPlots == 0);
    showPercent();
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { paintPages(target); });
    if (preview_ != nullptr) {
        if (auto* graphics = preview_->findChild<QGraphicsView*>()) graphics->viewport()->installEventFilter(this);
    }
}

CVqdPreview::~CVqdPreview() {
    // The box loses its focus while the dialog goes: that is no edit.
    if (scaleBox_ != nullptr) scaleBox_->blockSignals(true);
    shellState().printPreviewActive = savedPreviewFlag_;
}

void CVqdPreview::buildToolBar() {
    auto* bar = findChild<QToolBar*>();
    if (bar == nullptr) {
        bar = new QToolBar(this);
    }
    bar->clear();
    bar->addAction(tr("&Print..."), this, [this] {
        QPointer<CVQDView> view = view_;
        accept();
        QMetaObject::invokeMethod(
            qApp, [view] { if (view) printCommand(view); }, Qt::QueuedConnection);
    });
    bar->addAction(tr("&Next Page"), this, [this] {
        if (preview_ != nullptr) preview_->setCurrentPage(preview_->currentPage() + 1);
    });
    bar->addAction(tr("Pre&v Page"), this, [this] {
        if (preview_ != nullptr) preview_->setCurrentPage(preview_->currentPage() - 1);
    });
    zoomIn_ = bar->addAction(tr("Zoom &In"), this, [this] { setZoom(std::min(zoom_ + 1, kDeepestZoom)); });
    zoomOut_ = bar->addAction(tr("Zoom &Out"), this, [this] { setZoom(std::max(zoom_ - 1, 0)); });
    bar->addWidget(new QLabel(tr("Scale:"), bar));
    scaleBox_ = new QLineEdit(bar);
    scaleBox_->setObjectName(QStringLiteral("scaleBox"));
    scaleBox_->setMaximumWidth(scaleBox_->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    bar->addWidget(scaleBox_);
    // Checked when the value is final, so clearing the box to type anew
    // does not snap it back at once.
    connect(scaleBox_, &QLineEdit::editingFinished, this, [this] { scaleEdited(); });
    bar->addAction(tr("&Close"), this, [this] { reject(); });
    largePlots_ = new QCheckBox(tr("Print &Large Plots"), bar);
    bar->addWidget(largePlots_);
    connect(largePlots_, &QCheckBox::clicked, this, [this](bool checked) { largePlotsToggled(checked); });
    fitToPage_ = bar->addAction(tr("&Fit To Page"), this, [this] { fitToPage(); });
}

void CVqdPreview::fitToolBarToScreen() {
    auto* bar = findChild<QToolBar*>();
    auto* rows = qobject_cast<QBoxLayout*>(layout());
    QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
    if (bar == nullptr || rows == nullptr || screen == nullptr) return;
    // The first size a new window takes (two thirds of the screen, or its
    // wish when larger), made wide enough for the whole bar: on a screen
    // scaled twice two thirds of it are narrower than the bar, which put its
    // last buttons away behind the overflow button.
    const QRect room = screen->availableGeometry();
    const QMargins margins = rows->contentsMargins();
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int roomForBar = room.width() - margins.left() - margins.right() - frame;
    // A screen too narrow even for that gets the bar in rows, each as wide
    // as the screen holds.
    int widest = bar->sizeHint().width();
    int added = 0;
    if (widest > roomForBar) {
        const int spacing = bar->layout() != nullptr ? bar->layout()->spacing() : 0;
        const int ends = bar->sizeHint().width() - [&] {
            int sum = 0;
            for (QAction* action : bar->actions())
                if (QWidget* shown = bar->widgetForAction(action)) sum += shown->sizeHint().width() + spacing;
            return sum;
        }();
        QToolBar* row = bar;
        int used = ends;
        // The bar sits in the tool bar area of a window inside the dialog:
        // the rows go below it there, in reading order; a bar of the
        // dialog's own layout gets them below it in that layout.
        auto* holder = qobject_cast<QMainWindow*>(bar->parentWidget());
        int index = rows->indexOf(bar);
        widest = 0;
        const QList<QAction*> actions = bar->actions();
        for (QAction* action : actions) {
            QWidget* shown = bar->widgetForAction(action);
            const int width = (shown != nullptr ? shown->sizeHint().width() : 0) + spacing;
            if (used + width > roomForBar && used > ends) {
                widest = std::max(widest, used);
                row = new QToolBar(this);
                row->setMovable(bar->isMovable());
                row->setFloatable(bar->isFloatable());
                if (holder != nullptr) {
                    holder->addToolBarBreak(Qt::TopToolBarArea);
                    holder->addToolBar(Qt::TopToolBarArea, row);
                } else {
                    rows->insertWidget(++index, row);
                }
                ++added;
                used = ends;
            }
            if (row != bar) {
                bar->removeAction(action);
                row->addAction(action);
            }
            used += width;
        }
        widest = std::max(widest, used);
    }
    const QSize wish = sizeHint();
    QSize size(std::max(wish.width(), room.width() * 2 / 3), std::max(wish.height(), room.height() * 2 / 3));
    // The rows the bar took more are added, so the pages keep their room.
    size.setHeight(size.height() + added * (bar->sizeHint().height() + rows->spacing()));
    size = size.boundedTo(room.size());
    size.setWidth(std::max(size.width(), std::min(widest + margins.left() + margins.right(), room.width() - frame)));
    resize(size);
}

void CVqdPreview::paintPages(QPrinter* printer) {
    if (view_ == nullptr || sketch_ == nullptr) return;
    // The page may have changed with the printer; the scale stays the record's.
    const PrintInfo fresh = printInfoFor(*printer, nullptr);
    info_.pageWidth = fresh.pageWidth;
    info_.pageHeight = fresh.pageHeight;
    info_.deviceResolution = fresh.deviceResolution;
    pages_ = setUpSketchPrint(sketch_, info_);
    printSketchPages(view_, *printer, info_, 1, pages_);
    finishSketchPrint(sketch_);
    showPageCount();
}

void CVqdPreview::scaleEdited() {
    info_.fitToPage = 0;
    info_.noMargin = 0;
    bool ok = false;
    int value = scaleBox_->text().trimmed().toInt(&ok);
    if (!ok || value < kSmallestPercent) {
        value = kDefaultPercent;
        beep();
        scaleBox_->setText(QString::number(value));
    } else if (value > kLargestPercent) {
        value = kLargestPercent;
        beep();
        scaleBox_->setText(QString::number(value));
    }
    info_.percent = value;
    sketch_->print.fitToPage = 0;
    sketch_->print.scalePercent = value;
    if (preview_ != nullptr) preview_->updatePreview();
}

void CVqdPreview::fitToPage() {
    info_.fitToPage = 1;
    info_.noMargin = 0;
    {
        CurrentSketchScope scope(sketch_);
        computePrintBounds(info_.limitPlots);
        layOutPrintPages(info_, sketch_->printBounds, globalPreferences().liveResolution);
    }
    const int percent = truncatedPercent(info_.percent);
    scaleBox_->setText(QString::number(percent));
    scaleEdited();
    sketch_->print.fitToPage = 1;
    sketch_->print.scalePercent = percent;
}

void CVqdPreview::largePlotsToggled(bool checked) {
    info_.limitPlots = checked ? 0 : 1;
    sketch_->print.limitPlots = info_.limitPlots;
    sketch_->print.scalePercent = truncatedPercent(info_.percent);
    if (preview_ != nullptr) preview_->updatePreview();
}

void CVqdPreview::setZoom(int zoom) {
    zoom_ = zoom;
    if (preview_ == nullptr) return;
    if (zoom_ == 0) {
        showPageCount();
        return;
    }
    // Magnified from the whole page: each step in doubles what the view
    // shows, whatever the size of the window.
    preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
    preview_->fitInView();
    const qreal whole = preview_->zoomFactor();
    preview_->setZoomFactor(whole * (zoom_ == 1 ? 2.0 : 4.0));
}

void CVqdPreview::showPageCount() {
    if (preview_ == nullptr || zoom_ != 0) return;
    // Two or more pages side by side in reading order, the first on the left
    // (the facing view would set the first page apart on the right, above
    // the second, as a book's cover).
    preview_->setViewMode(shownPages() == 2 ? QPrintPreviewWidget::AllPagesView
                                            : QPrintPreviewWidget::SinglePageView);
    preview_->fitInView();
}

void CVqdPreview::showPercent() {
    scaleBox_->setText(QString::number(truncatedPercent(info_.percent)));
}

bool CVqdPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            auto* graphics = preview_ != nullptr ? preview_->findChild<QGraphicsView*>() : nullptr;
            const QPointF at = graphics != nullptr ? graphics->mapToScene(mouse->position().toPoint()) : QPointF();
            setZoom(zoom_ == kDeepestZoom ? 0 : zoom_ + 1);
            if (graphics != nullptr && zoom_ != 0) graphics->centerOn(at);
            return true;
        }
    }
    return QPrintPreviewDialog::eventFilter(watched, event);
}

}  // namespace trellion
