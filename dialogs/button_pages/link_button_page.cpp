/*
 * Lets the user link a button to a page, and to a button on that page, or to an address. The menu
 * choices are kept as numbers from 1, with 0 for a missing page or no target button. A load copies
 * them from records 1 and 2 and a save copies them back, while record 0 tells the kind. The menus
 * turn the document to the pages they offer and afterwards back to the one shown before. A target
 * number counts within the chosen page's list, so a new page clears it.
 */
#include "dialogs/button_pages/link_button_page.h"

#include <QAbstractButton>
#include <QCursor>
#include <QLineEdit>
#include <QScopeGuard>

#include "dialogs/button_pages/button_page_records.h"
#include "dialogs/button_pages/button_page_templates.h"
#include "dialogs/button_pages/button_page_texts.h"
#include "dialogs/button_pages/property_rows.h"
#include "document/open_document/document_record.h"
#include "document/open_document/page_switching.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/menus/menu_button.h"

namespace trellion {

namespace {

constexpr int kPageChoice = 1203;
constexpr int kAddressChoice = 1204;
constexpr int kPageButton = 1213;
constexpr int kTargetButton = 1214;
constexpr int kAddress = 1153;
constexpr int kOnePageNote = 1212;
constexpr int kTargetLabel = 1364;
// Item data for Missing and None. It differs from 0, which runMenu returns for a dismissed menu.
constexpr int kNoChoice = 9999;
constexpr int kTitleLimit = 40;
// Where the pointer sits on the menu's chosen item, from its left edge.
constexpr int kPointerInset = 10;

QString pageName(const DocumentRecord* document, int number) {
    const Sketch* page = pageAt(number - 1, document);
    // The name is cut before its ampersands are doubled, so a pair is never split.
    if (page != nullptr && page->name != nullptr && page->name[0] != 0)
        return literalMenuText(QString::fromUtf16(page->name).left(kTitleLimit));
    return buttonPageText(page_text::PageNumber)
        .replace(QStringLiteral("%d"), QString::number(number));
}

QString buttonLabel(GObj* target) {
    const std::u16string_view label = getObjectLabel(target, label_origin::SequenceWanted);
    return literalMenuText(QString::fromUtf16(label.data(), static_cast<qsizetype>(label.size())));
}

int pageCount(const DocumentRecord* document) {
    return document != nullptr ? static_cast<int>(document->pages.size()) : 0;
}

}  // namespace

PropLinkButtonPage::PropLinkButtonPage(ControlRecord* records, GObj* button)
    : ButtonPropPage(property_row::Link, records, button),
      pageButton_(new CMenuButton({}, kPageButton, this)),
      targetButton_(new CMenuButton({}, kTargetButton, this)) {
    execMenu = [](QMenu* menu, QPoint at) { return menu->exec(at); };
    for (auto [menuButton, id, place] :
         {std::tuple{pageButton_, kPageButton, menu_button_place::LinkPage},
          std::tuple{targetButton_, kTargetButton, menu_button_place::LinkButton}}) {
        // The template holds no menu buttons, so they get their ids here; showControl and
        // enableControl look them up by id.
        setControlId(menuButton, id);
        menuButton->setGeometry(dialogUnitsToPixels(place, font()));
        menuButton->sendCommand = [this](int command) { onCommand(command); };
    }
    if (auto* page = qobject_cast<QAbstractButton*>(control(kPageChoice)))
        connect(page, &QAbstractButton::clicked, this, [this] { enableByKind(false); });
    if (auto* address = qobject_cast<QAbstractButton*>(control(kAddressChoice)))
        connect(address, &QAbstractButton::clicked, this, [this] { enableByKind(true); });
    if (auto* edit = qobject_cast<QLineEdit*>(control(kAddress)))
        connect(edit, &QLineEdit::textEdited, this, [this] {
            // Read before enableByKind clears it. The handler runs when the user edits the text,
            // not when code sets it.
            const bool wasPage = isChecked(kPageChoice);
            enableByKind(true);
            if (wasPage) {
                DataExchange save{.save = true};
                doDataExchange(save);
            }
        });
    // Without a document the count is 0, and the page side is closed as for a single page. The
    // address choice stays usable.
    if (pageCount(currentDocument()) >= 2) {
        showControl(kOnePageNote, false);
    } else {
        for (int id : {kPageButton, kTargetButton, kTargetLabel})
            showControl(id, false);
        enableControl(kPageChoice, false);
    }
}

bool PropLinkButtonPage::exchangeRecords(DataExchange& exchange) {
    if (exchange.save) {
        // The menu buttons only show their choices as text, so the numbers go into the records
        // before the base exchange saves.
        records_[1].value = std::int32_t{chosenPage_};
        records_[2].value = std::int32_t{chosenButton_};
    }
    return ButtonPropPage::exchangeRecords(exchange);
}

void PropLinkButtonPage::arrangeControls() {
    // A load replaces menu choices that have not been saved yet.
    chosenPage_ = records_[1].integer();
    chosenButton_ = records_[2].integer();
    refreshButtonTexts();
    enableByKind(records_[0].integer() == 1);
}

void PropLinkButtonPage::refreshButtonTexts() {
    const DocumentRecord* document = currentDocument();
    pageButton_->setText(chosenPage_ == 0 ? buttonPageText(page_text::Missing)
                                          : pageName(document, chosenPage_));
    Sketch* page = chosenPage_ > 0 ? pageAt(chosenPage_ - 1, document) : nullptr;
    const std::vector<GObj*> targets = linkTargetButtons(page);
    // A number past the end of the list, such as 4 with three buttons, shows None, but
    // chosenButton_ keeps it.
    if (chosenButton_ < 1 || chosenButton_ > static_cast<int>(targets.size())) {
        targetButton_->setText(buttonPageText(page_text::None));
        return;
    }
    // The label is looked up with the target's own page as the current sketch.
    CurrentSketchScope scope(page);
    targetButton_->setText(buttonLabel(targets[static_cast<std::size_t>(chosenButton_ - 1)]));
}

void PropLinkButtonPage::enableByKind(bool toAddress) {
    const bool severalPages = pageCount(currentDocument()) >= 2;
    // setChecked does not emit clicked, so the handlers connected in the constructor are not run
    // again.
    if (auto* address = qobject_cast<QAbstractButton*>(control(kAddressChoice)))
        address->setChecked(toAddress);
    if (auto* page = qobject_cast<QAbstractButton*>(control(kPageChoice)))
        page->setChecked(!toAddress);
    enableControl(kAddress, toAddress);
    enableControl(kPageButton, !toAddress);
    enableControl(kTargetButton, !toAddress);
    if (!severalPages)
        enableControl(kPageChoice, false);
}

void PropLinkButtonPage::onCommand(int command) {
    if (command == kPageButton + kMenuButtonCommandOffset)
        choosePage();
    else if (command == kTargetButton + kMenuButtonCommandOffset)
        chooseTarget();
}

// Places the menu so that the chosen item lies over the button: for position 3 and items 20 pixels
// high, the menu starts 60 pixels above the button's top. This takes the items before it to be as
// high as the first.
int PropLinkButtonPage::runMenu(QMenu* menu, CMenuButton* below, int chosenItem) {
    const QList<QAction*> items = menu->actions();
    const int position = std::max(0, static_cast<int>(chosenItem));
    const int itemHeight = items.isEmpty() ? 0 : menu->actionGeometry(items.first()).height();
    const QPoint at(QCursor::pos().x() - kPointerInset,
                    below->mapToGlobal(QPoint()).y() - itemHeight * position);
    QAction* chosen = execMenu(menu, at);
    // 0 stands for a dismissed menu, so no item may carry 0 as its data.
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

void PropLinkButtonPage::choosePage() {
    DocumentRecord* document = currentDocument();
    if (document == nullptr)
        return;
    const int shownBefore = currentPageIndex(document);
    QMenu menu(this);
    int chosenItem = 0;
    if (chosenPage_ == 0)
        menu.addAction(buttonPageText(page_text::Missing))->setData(kNoChoice);
    for (int number = 1; number <= pageCount(document); ++number) {
        // The page on show is left out, so positions differ from page numbers: with page 2 of 4 on
        // show, page 3 is at position 1.
        if (number - 1 == shownBefore)
            continue;
        if (number == chosenPage_)
            chosenItem = static_cast<int>(menu.actions().size());
        menu.addAction(pageName(document, number))->setData(number);
    }
    // Browsing shows each page but leaves no trail in the history.
    if (chosenPage_ > 0)
        goToPage(chosenPage_ - 1, document, false);
    connect(&menu, &QMenu::hovered, this, [document](QAction* item) {
        const int number = item->data().toInt();
        if (number != kNoChoice && number > 0)
            goToPage(number - 1, document, false);
    });
    pageMenuOpen_ = true;
    const int command = runMenu(&menu, pageButton_, chosenItem);
    pageMenuOpen_ = false;
    // Hovering may have turned to another page, so the earlier one is restored whether or not
    // something was chosen.
    goToPage(shownBefore, document, false);
    if (command <= 0 || command == kNoChoice || command == chosenPage_)
        return;
    chosenPage_ = command;
    // The old target number counted the buttons of the previous page.
    chosenButton_ = 0;
    refreshButtonTexts();
}

void PropLinkButtonPage::chooseTarget() {
    DocumentRecord* document = currentDocument();
    Sketch* page = chosenPage_ > 0 ? pageAt(chosenPage_ - 1, document) : nullptr;
    if (page == nullptr)
        return;
    const int shownBefore = currentPageIndex(document);
    // Declared before the menu, so the list outlives it: the hover handler holds a reference to
    // the list.
    std::vector<GObj*> targets;
    QMenu menu(this);
    // None takes position 0, so a button's number is also its position and can go to runMenu
    // unchanged.
    menu.addAction(buttonPageText(page_text::None))->setData(kNoChoice);
    {
        CurrentSketchScope scope(page);
        targets = linkTargetButtons(page);
        for (std::size_t i = 0; i < targets.size(); ++i)
            menu.addAction(buttonLabel(targets[i]))->setData(static_cast<int>(i) + 1);
    }
    goToPage(chosenPage_ - 1, document, false);
    connect(&menu, &QMenu::hovered, this, [this, &targets, page](QAction* item) {
        const int number = item->data().toInt();
        CurrentSketchScope scope(page);
        highlightInSketch(number >= 1 && number <= static_cast<int>(targets.size())
                              ? targets[static_cast<std::size_t>(number - 1)]
                              : nullptr);
    });
    targetMenuOpen_ = true;
    const int command = runMenu(&menu, targetButton_, chosenButton_);
    targetMenuOpen_ = false;
    {
        // The highlight is dropped before the document turns away from the target's page.
        CurrentSketchScope scope(page);
        highlightInSketch(nullptr);
    }
    goToPage(shownBefore, document, false);
    // A dismissed menu keeps the old target, while None sets it to 0.
    if (command <= 0)
        return;
    chosenButton_ = command == kNoChoice ? 0 : command;
    refreshButtonTexts();
}

}  // namespace trellion
