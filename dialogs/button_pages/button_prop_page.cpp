/*
 * Gives the button pages their common behaviour and creates the page for a row. Records pass
 * through the base exchange, and a load is followed by a step in which a page sets up what its
 * records do not cover. A page holds at most one highlight in the sketch and drops it when it is
 * destroyed.
 */
#include "dialogs/button_pages/button_prop_page.h"

#include <QAbstractButton>

#include "dialogs/button_pages/animation_page.h"
#include "dialogs/button_pages/button_page_templates.h"
#include "dialogs/button_pages/hide_show_button_page.h"
#include "dialogs/button_pages/link_button_page.h"
#include "dialogs/button_pages/move_button_page.h"
#include "dialogs/button_pages/present_button_page.h"
#include "dialogs/button_pages/property_rows.h"
#include "draw/render/view_redraw.h"
#include "interact/picking/object_pick.h"

namespace trellion {

ButtonPropPage::ButtonPropPage(int row, ControlRecord* records, GObj* button)
    : VQDPropPage(buttonPageTemplate(row), buttonPageExtentControl(row), records, button,
                  controlIdForRecord, row, propertyRowRecordCount(row)),
      records_(records),
      button_(button) {
    setHelpTopic(propertyRowHelpTopic(row));
}

ButtonPropPage::~ButtonPropPage() {
    highlightInSketch(nullptr);
}

void ButtonPropPage::highlightInSketch(GObj* target) {
    // Naming the same object again, as repeated hovering can, costs no redraw.
    if (target == highlighted_)
        return;
    // The one highlighted object: a hidden target shows while highlighted.
    highlighted_ = target;
    setHighlightedObject(target);
    requestViewRedraw(false);
}

bool ButtonPropPage::exchangeRecords(DataExchange& exchange) {
    const bool ok = VQDPropPage::exchangeRecords(exchange);
    // Arranging comes after the base load, so a page sees controls that have been through the
    // exchange.
    if (!exchange.save)
        arrangeControls();
    return ok;
}

void ButtonPropPage::saveAndReload() {
    DataExchange save{.save = true};
    // A save that fails stops here, so the load does not overwrite what the user entered.
    if (!doDataExchange(save))
        return;
    DataExchange load{.save = false};
    exchangeRecords(load);
}

void ButtonPropPage::showControl(int id, bool shown) {
    if (QWidget* widget = control(id))
        widget->setVisible(shown);
}

void ButtonPropPage::enableControl(int id, bool enabled) {
    if (QWidget* widget = control(id))
        widget->setEnabled(enabled);
}

bool ButtonPropPage::isChecked(int id) {
    // A missing control stays null through the cast and counts as unchecked.
    auto* button = qobject_cast<QAbstractButton*>(control(id));
    return button != nullptr && button->isChecked();
}

// The page keeps the raw records pointer, so the records must outlive it. Scroll needs no
// arranging and uses the base class itself.
ButtonPropPage* makeButtonPage(int row, ControlRecord* records, GObj* button) {
    switch (row) {
        case property_row::Animate:
            return new PropAnimationPage(records, button);
        case property_row::HideShow:
            return new PropHideShowButtonPage(records, button);
        case property_row::Move:
            return new PropMoveButtonPage(records, button);
        case property_row::Scroll:
            return new ButtonPropPage(property_row::Scroll, records, button);
        case property_row::Link:
            return new PropLinkButtonPage(records, button);
        case property_row::Presentation:
            return new PropPresentButtonPage(records, button);
        default:
            return nullptr;
    }
}

}  // namespace trellion
