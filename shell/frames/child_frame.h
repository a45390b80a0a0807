// A document's window in the main window's MDI area. Its sketch view and
// page tabs come later; closing it asks the document to save changes.
#pragma once

#include <QMdiSubWindow>
#include <functional>

namespace trellion {

// The size a document window takes when it is not maximised: three quarters
// of the MDI area, and no less than the area allows up to 400 × 300.
QSize restoredDocumentWindowSize(QSize area);

class CVQDAppDoc;
class CVQDView;
class PageTabStrip;

class CChildFrame : public QMdiSubWindow {
  public:
    CChildFrame(CVQDAppDoc* document, QWidget* parent = nullptr);
    CVQDAppDoc* document() const { return document_; }
    CVQDView* view() const { return view_; }
    // The window was maximised (true) or restored (false).
    std::function<void(bool)> maximizedChanged;
    // Asked before the window closes; false keeps it.
    std::function<bool(CVQDAppDoc*)> canClose;
    // The document is going: its view goes at once, the frame later.
    void releaseView();
    // Recomputes the title from the document; a changed document's title
    // starts with "*".
    void updateTitle();
    // One tab per page, shown only with several pages and the document's tabs setting on.
    void rebuildPageTabs();
    PageTabStrip* pageTabs() const { return tabs_; }
    // Takes the window size the document keeps, once: the view shows that
    // much of the sketch at its zoom. Nothing when none is pending.
    void fitToDocumentWindow();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // Follows the document's changed state, looked at whenever the program
    // waits for input: changes come from everywhere in the engine.
    void followModified();

    CVQDAppDoc* document_;
    bool markedModified_ = false;
    CVQDView* view_;
    PageTabStrip* tabs_;
};

}  // namespace trellion
