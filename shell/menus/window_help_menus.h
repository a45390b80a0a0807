// The menu bar's Window and Help menus. The engine's menus leave them empty
// (they belong to the frame): the Window menu arranges the document windows
// and lists them, the Help menu carries the help links of its string group,
// Help Topics and the About item. An item whose work the program does not
// have yet stays disabled.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <string_view>
#include <vector>

class QMdiArea;
class QMenu;
class QMenuBar;

namespace trellion {

inline constexpr int kFirstHelpLinkId = 0xB000;
inline constexpr int kMaxHelpLinks = 64;

struct HelpLink {
    // Empty for a separator.
    QString title;
    int id = 0;
};

// The Help menu's links from their title-and-location pairs: "-" is a
// separator, a leading "0" is dropped, a leading "1" becomes five spaces; the
// list ends at an empty title, a title of one space or after 64 links.
std::vector<HelpLink> readHelpLinks();
QString helpLinkTitle(std::u16string_view title);

class WindowHelpMenus : public QObject {
  public:
    // Fills the bar's Window and Help menus, found by their titles.
    WindowHelpMenus(QMenuBar* bar, QMdiArea* documents);
    QMenu* windowMenu() const { return window_; }
    QMenu* helpMenu() const { return help_; }

  private:
    void fillHelpMenu();
    void listWindows();

    QPointer<QMdiArea> documents_;
    QPointer<QMenu> window_;
    QPointer<QMenu> help_;
    // The Window menu's items above the window list.
    int fixedWindowItems_ = 0;
};

}  // namespace trellion
