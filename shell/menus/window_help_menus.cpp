/*
 * Fills the bar's Window and Help menus and runs their items. The constructor finds both menus by
 * title, and each one found is filled at once and again whenever it is about to show, so its items
 * follow the open windows and the services present at that moment. The Window menu keeps its first
 * items and replaces those after them, while the Help menu is cleared and built anew. Guarded
 * pointers let a chosen item do nothing once its window or the document area is gone.
 */
#include "shell/menus/window_help_menus.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "commands/command_services.h"
#include "commands/rows/command_execution.h"
#include "commands/rows/command_handlers.h"
#include "commands/rows/command_rows.h"
#include "core/text/string_groups.h"
#include "shell/app/string_group_text.h"

namespace trellion {

namespace {

// Items of the menu-title and menu-word groups.
constexpr int kWindowTitle = 10;
constexpr int kHelpTitle = 11;
constexpr int kCascadeWord = 4;
constexpr int kTileWord = 5;
constexpr int kWindowListWord = 6;
constexpr int kHelpTopicsWord = 7;
constexpr int kAboutText = 87;

// The whole text must match, any mnemonic ampersand included; null when no menu has the title, and
// the constructor then leaves that menu alone.
QMenu* barMenu(QMenuBar* bar, const QString& title) {
    for (QAction* action : bar->actions())
        if (action->menu() != nullptr && action->text() == title) return action->menu();
    return nullptr;
}

// Cascades the document windows so that each shows a good part of its
// figure: every window as large as the area allows once the steps of the
// windows in front of it are taken off, and never below two thirds of it;
// a row of steps that would leave the area starts again at the top.
void cascadeDocumentWindows(QMdiArea* area) {
    std::vector<QMdiSubWindow*> windows;
    // Stacking order runs from the back to the front, so the last window is the topmost one.
    for (QMdiSubWindow* window : area->subWindowList(QMdiArea::StackingOrder))
        if (window->isVisible() && !window->isMinimized()) windows.push_back(window);
    if (windows.empty()) return;
    const QSize room = area->viewport()->size();
    const int step = std::max(16, windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front()));
    const int count = static_cast<int>(windows.size());
    // In an area of 1200 by 900 with a step of 30, three windows get 1140 by 840. Twenty would get
    // 630 by 330, so the two thirds limit makes them 800 by 600.
    const QSize size(std::max(room.width() * 2 / 3, room.width() - (count - 1) * step),
                     std::max(room.height() * 2 / 3, room.height() - (count - 1) * step));
    // The added one counts the place at the corner. For the twenty windows above, min(400 / 30,
    // 300 / 30) + 1 is 11, so the twelfth starts at the corner again.
    const int steps = std::max(1, std::min((room.width() - size.width()) / step, (room.height() - size.height()) / step) + 1);
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[static_cast<std::size_t>(i)];
        if (window->isMaximized()) window->showNormal();
        const int at = (i % steps) * step;
        window->setGeometry(at, at, size.width(), size.height());
        // Raising from back to front keeps the stacking as it was, so the window activated at the
        // end is the one that was on top.
        window->raise();
    }
    area->setActiveSubWindow(windows.back());
}

bool helpPagesOpen() {
    return commandServices().openLocation != nullptr;
}

}  // namespace

// Only the first character is a marker, and just one is taken off: "1Samples" becomes five spaces
// and "Samples".
QString helpLinkTitle(std::u16string_view title) {
    const QString text = QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size()));
    if (text.startsWith(u'0')) return text.mid(1);
    if (text.startsWith(u'1')) return QString(5, u' ') + text.mid(1);
    return text;
}

std::vector<HelpLink> readHelpLinks() {
    std::vector<HelpLink> links;
    for (int i = 0; i < kMaxHelpLinks; ++i) {
        // Each link takes two strings of the group, the title at 2 * i and the location at 2 * i +
        // 1.
        const std::u16string_view title = groupStringView(kHelpMenuLinkGroup, 2 * i);
        if (title.empty() || title == u" ") break;
        // A separator uses up its pair too, so ids can have gaps but still lead back to the pair:
        // id 0xB003 is pair 3, with its location at item 7.
        if (title == u"-")
            links.push_back({});
        else
            links.push_back({helpLinkTitle(title), kFirstHelpLinkId + i});
    }
    return links;
}

WindowHelpMenus::WindowHelpMenus(QMenuBar* bar, QMdiArea* documents)
    : QObject(bar), documents_(documents), window_(barMenu(bar, groupText(kMenuTitleGroup, kWindowTitle))),
      help_(barMenu(bar, groupText(kMenuTitleGroup, kHelpTitle))) {
    if (window_ != nullptr) {
        window_->setObjectName(QStringLiteral("windowMenu"));
        window_->clear();
        window_->addAction(groupText(kMenuWordGroup, kCascadeWord), this, [this] {
            if (documents_) cascadeDocumentWindows(documents_);
        });
        window_->addAction(groupText(kMenuWordGroup, kTileWord), this, [this] {
            if (documents_) documents_->tileSubWindows();
        });
        // Counted after the fixed items are added and before the first listing, because
        // listWindows deletes everything from this index on.
        fixedWindowItems_ = static_cast<int>(window_->actions().size());
        connect(window_, &QMenu::aboutToShow, this, [this] { listWindows(); });
        listWindows();
    }
    if (help_ != nullptr) {
        help_->setObjectName(QStringLiteral("helpMenu"));
        fillHelpMenu();
        connect(help_, &QMenu::aboutToShow, this, [this] { fillHelpMenu(); });
    }
}

void WindowHelpMenus::fillHelpMenu() {
    // The menu owns the actions it made, so clearing deletes them together with their connections.
    help_->clear();
    // Help pages open only where the program has a way to show them.
    const bool pages = helpPagesOpen();
    for (const HelpLink& link : readHelpLinks()) {
        if (link.title.isEmpty()) {
            help_->addSeparator();
            continue;
        }
        const int pair = link.id - kFirstHelpLinkId;
        // The item keeps only the pair number; the location and the service are looked up when it
        // is chosen.
        QAction* item = help_->addAction(link.title, this, [pair] {
            if (const auto open = commandServices().openLocation)
                open(std::u16string(groupStringView(kHelpMenuLinkGroup, 2 * pair + 1)));
        });
        item->setData(link.id);
        item->setEnabled(pages);
    }
    QAction* topics = help_->addAction(groupText(kMenuWordGroup, kHelpTopicsWord), this,
                                       [] { runCommandRow(kHelpCommandRow); });
    topics->setEnabled(pages);
    help_->addSeparator();
    QAction* about = help_->addAction(groupText(kCommandMenuTextGroup, kAboutText), this, [] {
        if (const CommandHandler handler = commandHandler(handler_slot::About)) handler(0);
    });
    // Tested again at each fill, so the item becomes available once a handler is there.
    about->setEnabled(commandHandler(handler_slot::About) != nullptr);
}

void WindowHelpMenus::listWindows() {
    // This list is a copy, so its indexes stay valid while actions are removed from the menu.
    const QList<QAction*> items = window_->actions();
    for (qsizetype i = fixedWindowItems_; i < items.size(); ++i) {
        window_->removeAction(items[i]);
        delete items[i];
    }
    QList<QMdiSubWindow*> windows;
    if (documents_)
        for (QMdiSubWindow* window : documents_->subWindowList())
            if (!window->isHidden()) windows.append(window);
    // Only later entries were deleted, so these pointers still stand. Cascade and Tile need at
    // least one window to work on.
    for (int i = 0; i < fixedWindowItems_; ++i) items[i]->setEnabled(!windows.isEmpty());
    if (windows.isEmpty()) return;
    window_->addSeparator();
    const QString format = groupText(kMenuWordGroup, kWindowListWord);
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        QString title = window->windowTitle();
        // The title goes in last, so a percent sign in it is not taken for a place marker. Its
        // ampersands are doubled to show as text instead of marking a mnemonic.
        QAction* item = window_->addAction(format.arg(++number).arg(title.replace(u'&', QStringLiteral("&&"))));
        // A mark on the active window; the others show none, not an empty box.
        const bool active = window == documents_->activeSubWindow();
        item->setCheckable(active);
        item->setChecked(active);
        connect(item, &QAction::triggered, this, [this, target = QPointer<QMdiSubWindow>(window)] {
            if (target == nullptr || documents_ == nullptr) return;
            // Activating alone would leave a minimized window as it is, so it is restored first.
            if (target->isMinimized()) target->showNormal();
            documents_->setActiveSubWindow(target);
        });
    }
}

}  // namespace trellion
