/*
 * Shows one document in an MDI sub-window, with its view, page tabs and title kept in step with
 * the document record. Page and title changes arrive through callbacks set in the document's
 * views(), while the modified mark is compared each time the event loop is about to wait. In the
 * other direction, the window size and the tabs' visibility are written back to the record.
 * releaseView() has to run while the document is alive, since it clears those callbacks; a null
 * view_ afterwards stops resizing, fitting and the modified check.
 */
#include "shell/frames/child_frame.h"

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "document/open_document/document_record.h"
#include "document/open_document/page_switching.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/app/art.h"
#include "shell/frames/page_tabs.h"

#include "shell/view/sketch_view.h"
#include "shell/documents/vqd_app_doc.h"

namespace trellion {

// Three quarters of the area, but at least 400 by 300 as far as the area allows. An area of 1000
// by 360 gives 750 by 300, and one of 300 by 200 is filled whole.
QSize restoredDocumentWindowSize(QSize area) {
    return {std::max(area.width() * 3 / 4, std::min(area.width(), 400)),
            std::max(area.height() * 3 / 4, std::min(area.height(), 300))};
}

CChildFrame::CChildFrame(CVQDAppDoc* document, QWidget* parent)
    : QMdiSubWindow(parent), document_(document) {
    // Closing must not delete the frame, which can outlive its view and its document.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowIcon(programIcon());
    view_ = new CVQDView(document);
    setWidget(view_);
    tabs_ = new PageTabStrip;
    view_->addScrollBarWidget(tabs_, Qt::AlignLeft);
    tabs_->pageChosen = [this](int index) {
        DocumentRecord* record = document_->record();
        // A click on the tab of the page already shown must not start a page switch.
        if (record == nullptr || index == currentPageIndex(record)) return;
        CurrentSketchScope scope(document_->sketch());
        goToPage(index, record, true);
    };
    tabs_->tabsShownChanged = [this](bool shown) {
        if (DocumentRecord* record = document_->record()) record->pageTabsShown = shown ? 1 : 0;
    };
    document_->views().pagesChanged = [this] {
        rebuildPageTabs();
        updateTitle();
    };
    document_->views().titleChanged = [this] { updateTitle(); };
    rebuildPageTabs();
    updateTitle();
    // aboutToBlock comes when the loop has run out of work, so a change made by any command shows
    // in the title soon after it.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { followModified(); });
}

void CChildFrame::releaseView() {
    if (view_ == nullptr) return;
    // The tab strip belongs to the view's scroll bar and is deleted with it, so the callbacks that
    // would rebuild the tabs go first.
    document_->views().pagesChanged = nullptr;
    document_->views().titleChanged = nullptr;
    // Taking the view out of the window does not delete it, hence the delete that follows.
    setWidget(nullptr);
    delete view_;
    view_ = nullptr;
}

void CChildFrame::updateTitle() {
    QString pagePart;
    if (DocumentRecord* record = document_->record(); record != nullptr && record->currentPage) {
        const Sketch* page = record->currentPage;
        const QString name = page->name ? QString::fromUtf16(page->name) : QString();
        // Pages are shown counted from 1: index 1 of 3 pages is passed as 2 and 3.
        pagePart = pageTitlePart(name, currentPageIndex(record) + 1, static_cast<int>(record->pages.size()));
    }
    // Remembers the mark the title now carries, which followModified() compares with the document.
    markedModified_ = document_->isModified();
    const QString mark = markedModified_ ? QStringLiteral("*") : QString();
    setWindowTitle(mark + composeFrameTitle(document_->title(), 0, pagePart));
}

void CChildFrame::followModified() {
    // A frame whose view went outlives its document.
    if (view_ == nullptr) return;
    if (document_->isModified() != markedModified_) updateTitle();
}

void CChildFrame::rebuildPageTabs() {
    DocumentRecord* record = document_->record();
    if (record == nullptr) return;
    QStringList names;
    for (std::size_t i = 0; i < record->pages.size(); ++i) {
        const Sketch* page = record->pages[i];
        // A page without a name shows its number, so the one at index 2 reads "3".
        names.append(page->name ? QString::fromUtf16(page->name) : QString::number(i + 1));
    }
    tabs_->setPages(names, currentPageIndex(record));
    // A single page shows no tabs, whatever the record asks for.
    tabs_->showTabs(record->pageTabsShown != 0 && names.size() > 1);
}

void CChildFrame::changeEvent(QEvent* event) {
    QMdiSubWindow::changeEvent(event);
    // Minimizing is not reported, so the listener keeps the last maximized or normal state.
    if (event->type() != QEvent::WindowStateChange || isMinimized() || !maximizedChanged) return;
    maximizedChanged(isMaximized());
}

void CChildFrame::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    if (view_ == nullptr) return;
    tabs_->setRoom(view_->width() - view_->verticalScrollBar()->width());
    // The document's window size in sketch units; a zoom not taken yet counts as 1.
    if (DocumentRecord* record = document_->record()) {
        const ViewMapping mapping = view_->mapping();
        // The record's fields are 16 bits wide, so a size too large for them is clamped instead of
        // wrapping round.
        record->window.width = clampToInt16(windowSizeInSketch(view_->width(), view_->verticalScrollBar()->width(), mapping.zx));
        record->window.height = clampToInt16(
            windowSizeInSketch(view_->height(), view_->horizontalScrollBar()->height(), mapping.zy));
    }
}

void CChildFrame::fitToDocumentWindow() {
    QSize& pending = document_->views().pendingFrameFit;
    if (view_ == nullptr || pending.isEmpty()) return;
    const QSize sketchSize = pending;
    // Cleared before the maximized test, so a request is used up once and not applied later when
    // the window is restored.
    pending = QSize();
    if (isMaximized()) return;
    const ViewMapping mapping = view_->mapping();
    const double zx = mapping.zx != 0.0 ? mapping.zx : 1.0;
    const double zy = mapping.zy != 0.0 ? mapping.zy : 1.0;
    // The inverse of what resizing stores as the document's window size.
    const QSize viewSize(static_cast<int>(std::lround(sketchSize.width() * zx)) + view_->verticalScrollBar()->width(),
                         static_cast<int>(std::lround(sketchSize.height() * zy)) +
                             view_->horizontalScrollBar()->height());
    // Resizes the frame by what the view lacks, which leaves title bar and borders their room. A
    // sketch width of 200 at zoom 2 with a 15 pixel scroll bar needs a view of 415; if the view is
    // 500 and the frame 520, the frame becomes 435.
    resize(size() + (viewSize - view_->size()));
    if (Sketch* sketch = document_->sketch()) view_->scrollToSketchOrigin(sketch, false);
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    // The close box ends what the pointer is doing (motions go on) before the document is asked.
    if (auto endModes = modelServices().endActiveModesExcept) {
        CurrentSketchScope scope(frontSketch());
        endModes(6);
    }
    // Without a canClose callback the window closes unasked; a refusal ignores the event, which
    // keeps it open.
    if (canClose && !canClose(document_)) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace trellion
