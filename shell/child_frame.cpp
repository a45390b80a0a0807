/*
 * Holds one document's view in an MDI window and lets an optional hook refuse the close.
 */
#include "shell/child_frame.h"

#include <QCloseEvent>

#include "shell/sketch_view.h"
#include "shell/vqd_app_doc.h"

namespace trellion {

CChildFrame::CChildFrame(CVQDAppDoc* document, QWidget* parent)
    : QMdiSubWindow(parent), document_(document) {
    // Closing only hides the frame, so its owner decides when it is deleted.
    setAttribute(Qt::WA_DeleteOnClose, false);
    view_ = new CVQDView(document);
    setWidget(view_);
    updateTitle();
}

void CChildFrame::releaseView() {
    // A second call does nothing; the view is detached before it is deleted.
    if (view_ == nullptr) return;
    setWidget(nullptr);
    delete view_;
    view_ = nullptr;
}

void CChildFrame::updateTitle() {
    setWindowTitle(document_->title());
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    if (canClose && !canClose(document_)) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace trellion
