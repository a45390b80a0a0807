/*
 * Keeps a document's views as plain pointers that it does not delete, and passes redraws and
 * cursor lookups on to them. A view must be removed before it is destroyed, since the loops here
 * call through the stored pointers.
 */
#include "shell/documents/document_view.h"

#include <algorithm>

namespace trellion {

void DocumentViews::remove(DocumentView* view) {
    // Drops every copy of the pointer, as add does not check for duplicates.
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
    if (main_ == view) main_ = nullptr;
}

DocumentView* DocumentViews::mainView() const {
    if (main_ != nullptr && std::find(views_.begin(), views_.end(), main_) != views_.end()) return main_;
    return views_.empty() ? nullptr : views_.front();
}

void DocumentViews::refreshAll(bool now) const {
    for (DocumentView* view : views_) view->refresh(now);
}

void DocumentViews::invalidateAll() const {
    for (DocumentView* view : views_) view->invalidateAll();
}

bool DocumentViews::cursorPointInView(QPoint global, QPoint* point) const {
    DocumentView* target = nullptr;
    for (DocumentView* view : views_)
        if (view->containsGlobal(global)) target = view;
    if (target == nullptr) target = mainView();
    if (target == nullptr) return false;
    *point = target->logicalPointFromGlobal(global);
    return true;
}

bool DocumentViews::anyViewContains(QPoint global) const {
    for (DocumentView* view : views_)
        if (view->containsGlobal(global)) return true;
    return false;
}

}  // namespace trellion
