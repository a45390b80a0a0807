// What the document and the shell services need of a document's views. The
// sketch view implements it; until it exists, and in tests, a fake does.
#pragma once

#include <QPoint>
#include <QSize>
#include <functional>
#include <vector>

namespace trellion {

class DocumentView {
  public:
    virtual ~DocumentView() = default;
    // Renders the sketch's invalid rectangle into the view's back buffer,
    // painting at once with `now`.
    virtual void refresh(bool now) = 0;
    // Invalidates the whole visible area, without an immediate redraw.
    virtual void invalidateAll() = 0;
    // A point on the screen in the view's logical coordinates.
    virtual QPoint logicalPointFromGlobal(QPoint global) const = 0;
    // Whether the view's window lies under the screen point.
    virtual bool containsGlobal(QPoint global) const = 0;
};

// A document's views in order, with the one registered as its main view.
class DocumentViews {
  public:
    void add(DocumentView* view) { views_.push_back(view); }
    void remove(DocumentView* view);
    // Registers the main view (a view not among the document's is ignored later).
    void setMainView(DocumentView* view) { main_ = view; }
    // The registered main view when it is among the views, else the first; null without views.
    DocumentView* mainView() const;
    const std::vector<DocumentView*>& all() const { return views_; }

    // Set when the document became active: the activating click landed on
    // one of its views (swallowed), and the primary button was down then.
    bool swallowClick = false;
    bool activationClick = false;
    // The document's page list or current page changed (the window rebuilds its tabs and title).
    std::function<void()> pagesChanged;
    // The document took another name (Save As): the window's title follows.
    std::function<void()> titleChanged;
    // The window size, in sketch units, that a document read from a file
    // keeps: its window takes it when made (an empty size: none pending).
    QSize pendingFrameFit;

    void refreshAll(bool now) const;
    void invalidateAll() const;
    // The cursor point in the right view's logical coordinates: the view
    // under the cursor, else the main view. False without views.
    bool cursorPointInView(QPoint global, QPoint* point) const;
    bool anyViewContains(QPoint global) const;

  private:
    std::vector<DocumentView*> views_;
    DocumentView* main_ = nullptr;
};

}  // namespace trellion
