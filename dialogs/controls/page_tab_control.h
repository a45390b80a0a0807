// The tabs that list a document's pages beside the view's scroll bar: a
// selected tab looks like a white sheet pushed forward, the others take the
// dialog face colour, and ampersands in page names show as typed (the owner
// adds them with addPageTab, replaced and masked, so that they are not taken
// for mnemonics). The program makes the child frames' tabs with it.
#pragma once

#include <QTabBar>
#include <cstdint>

#include "shell/frames/page_tab_factory.h"

namespace trellion {

// The drawing side: at most 40 characters, the masked ones ampersands again.
QString pageTabDisplayText(const QString& stored, std::uint64_t mask);
// The tab font's pixel height beside a scroll bar of that height.
int pageTabFontPixels(int scrollBarHeight);

// Each tab is as high as the scroll bar beside it and at least 20 pixels
// wide; a click selects a tab, and arrows scroll tabs that do not fit.
class CPageTabCtrl : public QTabBar {
  public:
    explicit CPageTabCtrl(QWidget* parent = nullptr);

    // The horizontal scroll bar's height; at 11 pixels or less the text sits
    // one pixel higher.
    void setScrollBarHeight(int height);

  protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void applyTabFont();
    QString displayText(int index) const;

    int scrollBarHeight_;
};

}  // namespace trellion
