// The tabs that list a document's pages beside the view's scroll bar: a
// selected tab looks like a white sheet pushed forward, the others take the
// dialog face colour, and ampersands in page names show as typed (the owner
// stores them replaced, with a mask of where they were, so that they are not
// taken for mnemonics).
#pragma once

#include <QTabBar>
#include <cstdint>

namespace trellion {

struct StoredTabText {
    QString text;
    // Bit k set: character k of the name is an ampersand.
    std::uint64_t mask = 0;
};

// The owner's side: the name with its ampersands replaced, and the mask.
StoredTabText storePageTabText(const QString& name);
// The drawing side: at most 40 characters, the masked ones ampersands again.
QString pageTabDisplayText(const QString& stored, std::uint64_t mask);

class CPageTabCtrl : public QTabBar {
  public:
    explicit CPageTabCtrl(QWidget* parent = nullptr);

    // Adds a tab for a page name; its index.
    int addPageTab(const QString& name);
    // The horizontal scroll bar's height; at 11 pixels or less the text sits
    // one pixel higher.
    void setScrollBarHeight(int height) { scrollBarHeight_ = height; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int scrollBarHeight_;
};

}  // namespace trellion
