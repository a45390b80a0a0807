// The tabs that list a document's pages beside the view's scroll bar: a
// selected tab looks like a white sheet pushed forward, the others take the
// dialog face colour, and ampersands in page names show as typed (the owner
// adds them with addPageTab, replaced and masked, so that they are not taken
// for mnemonics). The program makes the child frames' tabs with it.
#pragma once

#include <QTabBar>
#include <cstdint>

#include "shell/page_tab_factory.h"

namespace trellion {

// The drawing side: at most 40 characters, the masked ones ampersands again.
QString pageTabDisplayText(const QString& stored, std::uint64_t mask);

class CPageTabCtrl : public QTabBar {
  public:
    explicit CPageTabCtrl(QWidget* parent = nullptr);

    // The horizontal scroll bar's height; at 11 pixels or less the text sits
    // one pixel higher.
    void setScrollBarHeight(int height) { scrollBarHeight_ = height; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int scrollBarHeight_;
};

}  // namespace trellion
