// The engine's menus on Qt: built menus are QMenus in the window's
// QMenuBar, items are QActions addressed by position, and the engine's
// shortcut records become QShortcuts on the window plus a key filter for
// the keys that have no accelerator (Shift+Ctrl letters, Alt keys). Holding
// Shift switches the menus to their Shift variants.
#pragma once

#include <QObject>
#include <QPointer>
#include <QShortcut>
#include <functional>
#include <vector>

#include "commands/menus/menu_bar_host.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace trellion {

class QtMenuHost : public QObject, public MenuBarHost {
  public:
    // Builds into the bar; shortcuts and keys act on the window.
    QtMenuHost(QWidget* window, QMenuBar* bar);
    ~QtMenuHost() override;

    void setItem(std::uintptr_t menu, std::uint16_t position, const MenuItemWrite& item) override;
    void setItemState(std::uintptr_t menu, std::uint16_t position, bool enabled, bool checked) override;
    void setTextStyleControlEnabled(bool enabled) override;
    std::function<void(bool enabled)> textStyleControl;
    // Whether text styles can be applied, as last written.
    bool textStylesApplicable() const { return textStylesApplicable_; }
    // Called as a pop-up is about to show, after the states are brought up to date.
    std::function<void(std::uintptr_t popup)> beforeShow;
    void setCustomTransformItemsEnabled(bool enabled) override;

    std::uintptr_t menuBar() override;
    std::uintptr_t newPopup() override;
    void destroyPopup(std::uintptr_t popup) override;
    int itemCount(std::uintptr_t menu) override;
    MenuItem itemAt(std::uintptr_t menu, int position) override;
    void insertItem(std::uintptr_t menu, int position, const MenuItem& item) override;
    void removeItem(std::uintptr_t menu, int position) override;
    void setAccelerators(std::span<const Accelerator> accelerators) override;
    std::int32_t trackPopup(std::uintptr_t popup, int x, int y) override;
    int menuTextHeight() override;
    int workAreaBottom(int x, int y) override;

    // The action at a position of a menu (null when none).
    QAction* actionAt(std::uintptr_t menu, int position);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* widgetOf(std::uintptr_t menu) const;
    // `source`: a menu or a key (the main window's routing rule).
    void run(std::int32_t id, int source);
    void followShift(bool held);
    // The id when that custom transformation item exists and is enabled, else 0.
    std::int32_t enabledCustomTransformItem(std::int32_t id) const;

    QPointer<QWidget> window_;
    QPointer<QMenuBar> bar_;
    // Owned by the window, which may go first.
    std::vector<QPointer<QShortcut>> shortcuts_;
    bool tracking_ = false;
    bool textStylesApplicable_ = false;
};

}  // namespace trellion
