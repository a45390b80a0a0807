// The Link page: a page of the document (and a button on it that the link
// presses) or an address. The two menu buttons drop menus of the page's
// own; while a menu is open the document shows the page it is about, each
// page under the pointer in turn, and the button under the pointer is
// highlighted on its page.
#pragma once

#include <QMenu>
#include <functional>

#include "dialogs/button_pages/button_prop_page.h"

namespace trellion {

class CMenuButton;
struct DocumentRecord;

class PropLinkButtonPage : public ButtonPropPage {
  public:
    PropLinkButtonPage(ControlRecord* records, GObj* button);

    bool exchangeRecords(DataExchange& exchange) override;
    CMenuButton* pageButton() const { return pageButton_; }
    CMenuButton* targetButton() const { return targetButton_; }
    int chosenPage() const { return chosenPage_; }
    int chosenButton() const { return chosenButton_; }
    // How a menu is shown; answers the chosen action (replaceable in tests).
    std::function<QAction*(QMenu* menu, QPoint at)> execMenu;

    // The pressed menu buttons' commands (3213, 3214).
    void onCommand(int command);

  protected:
    void arrangeControls() override;

  private:
    void choosePage();
    void chooseTarget();
    // Shows the menu with its chosen item under the pointer; the command.
    int runMenu(QMenu* menu, CMenuButton* below, int chosenItem);
    void refreshButtonTexts();
    void enableByKind(bool toAddress);

    CMenuButton* pageButton_;
    CMenuButton* targetButton_;
    int chosenPage_ = 0;
    int chosenButton_ = 0;
    bool pageMenuOpen_ = false;
    bool targetMenuOpen_ = false;
};

}  // namespace trellion
