// The tabs that list a document's pages. The child frame makes them through
// makePageTabs, which the program points at its own owner-drawn tabs; a
// plain tab bar stands in until then. Page names keep their ampersands as
// typed: the owner stores them replaced, with a mask of where they were.
#pragma once

#include <QString>
#include <cstdint>

class QTabBar;
class QWidget;

namespace trellion {

struct StoredTabText {
    QString text;
    // Bit k set: character k of the name is an ampersand.
    std::uint64_t mask = 0;
};

// The property by which owner-drawn page tabs say that they draw the masked
// texts themselves.
inline constexpr char kOwnerDrawnPageTabs[] = "ownerDrawnPageTabs";

// The owner's side: the name with its ampersands replaced, and the mask.
StoredTabText storePageTabText(const QString& name);
// Adds a tab for a page name (text and mask as tab data; a plain tab bar
// gets the text with its ampersands doubled); its index.
int addPageTab(QTabBar* tabs, const QString& name);

using PageTabsFactory = QTabBar* (*)(QWidget* parent);
void setPageTabsFactory(PageTabsFactory factory);
QTabBar* makePageTabs(QWidget* parent);

}  // namespace trellion
