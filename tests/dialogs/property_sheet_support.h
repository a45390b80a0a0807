// Driving the Properties sheet from window tests: waiting for it to show,
// reading and clicking its tabs, pressing its buttons and typing into pages.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace trellion {

class CPropDlg;

// Calls `act` with the sheet once it shows; the waiting ends with `owner`.
void whenSheet(QObject* owner, std::function<void(CPropDlg*)> act, int triesLeft = 500);

QStringList tabTexts(CPropDlg* sheet);

// Clicks the tab reading `text` (if any) and returns the page then shown.
QWidget* clickTab(CPropDlg* sheet, const QString& text);

// Clicks the sheet's button `id` (OK, Cancel, ...).
void press(CPropDlg* sheet, int id);

// Clicks check box or radio button `id` of `page` on its box.
void clickBox(QWidget* page, int id);

// Replaces the text of edit `id` of `page` by typing `text`.
void typeInto(QWidget* page, int id, const QString& text);

}  // namespace trellion
