// The bottom strip of a document window: the page tabs beside the view's
// horizontal scroll bar, and the divider between them that widens, narrows,
// shows or hides the tabs. A document with one page shows no tabs.
#pragma once

#include <QTabBar>
#include <QWidget>
#include <functional>

namespace trellion {

// A tab's text as shown: an ampersand in a page name is shown, not taken as a mnemonic.
QString pageTabText(const QString& pageName);
// The window title: the document's title, ":n" for window n above 0, then the page part.
QString composeFrameTitle(const QString& title, int windowNumber, const QString& pagePart);
// " - name", or " - n" (from 1) for a page without a name when there are several pages.
QString pageTitlePart(const QString& pageName, int pageNumber, int pageCount);

class PageTabStrip : public QWidget {
  public:
    explicit PageTabStrip(QWidget* parent = nullptr);

    QTabBar* tabs() const { return tabs_; }
    int tabWidth() const { return tabWidth_; }
    void setPages(const QStringList& names, int current);
    // Shows (at the last tab's right edge + 8, within the room there is) or collapses the tabs.
    void showTabs(bool show);
    // The divider dragged to x (strip coordinates) and released there.
    void dragDivider(int x);
    void releaseDivider();
    // The room the view gives the strip and the scroll bar together.
    void setRoom(int width);
    // Called with the tab index the user picked.
    std::function<void(int)> pageChosen;
    // Called with whether the tabs stay shown after a release of the divider.
    std::function<void(bool)> tabsShownChanged;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void layoutStrip();
    // Widens the tabs to the last one's right edge + 8; false while that cannot be known.
    bool fitTabs();

    QTabBar* tabs_;
    QWidget* divider_;
    int tabWidth_;
    int room_ = 400;
    bool dragging_ = false;
    bool filling_ = false;
    // Shown tabs wait for their width.
    bool fitPending_ = false;
};

}  // namespace trellion
