// The print preview: the printer's pages as they will print, with a tool bar
// for the scale in percent, Fit To Page, Print Large Plots and a three-step
// zoom. Every change is kept with the sketch, so the next print and the next
// save take it.
#pragma once

#include <QPointer>
#include <QPrintPreviewDialog>

#include "core/rect16.h"
#include "document/printing/print_mode.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QPrintPreviewWidget;

namespace trellion {

class CVQDView;
struct Sketch;

class CVqdPreview : public QPrintPreviewDialog {
  public:
    CVqdPreview(CVQDView* view, QPrinter& printer, QWidget* parent);
    ~CVqdPreview() override;

    QLineEdit* scaleBox() const { return scaleBox_; }
    QCheckBox* largePlotsBox() const { return largePlots_; }
    QAction* fitToPageAction() const { return fitToPage_; }
    QAction* zoomInAction() const { return zoomIn_; }
    QAction* zoomOutAction() const { return zoomOut_; }
    QPrintPreviewWidget* previewWidget() const { return preview_; }
    // 0 the whole page, 1 and 2 closer.
    int zoomState() const { return zoom_; }
    // The pages the sketch prints on, and how many are shown at once.
    int pageCount() const { return pages_; }
    int shownPages() const { return zoom_ == 0 && pages_ > 1 ? 2 : 1; }
    const PrintInfo& printInfo() const { return info_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildToolBar();
    void fitToolBarToScreen();
    void paintPages(QPrinter* printer);
    void scaleEdited();
    void fitToPage();
    void largePlotsToggled(bool checked);
    void setZoom(int zoom);
    void showPageCount();
    void showPercent();

    QPointer<CVQDView> view_;
    Sketch* sketch_ = nullptr;
    PrintInfo& info_;
    QPrintPreviewWidget* preview_ = nullptr;
    QLineEdit* scaleBox_ = nullptr;
    QCheckBox* largePlots_ = nullptr;
    QAction* fitToPage_ = nullptr;
    QAction* zoomIn_ = nullptr;
    QAction* zoomOut_ = nullptr;
    int zoom_ = 0;
    int pages_ = 0;
    bool savedPreviewFlag_ = false;
};

}  // namespace trellion
