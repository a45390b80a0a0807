/*
 * Drives a property sheet from a test through simulated mouse and key events. A timer callback
 * finds the visible sheet and hands it to the test's action, which can then switch tabs, fill in
 * controls by id and press buttons.
 */
#include "property_sheet_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "dialogs/framework/dialog_template.h"
#include "dialogs/properties/prop_dlg.h"
#include "dialogs/framework/vqd_prop_page.h"

namespace trellion {

// Returns at once; the polling needs a running event loop, which may be the sheet's own modal one.
// With triesLeft 2 it looks three times, 10 ms apart, then gives up without calling act.
// Destroying owner cancels the pending look.
void whenSheet(QObject* owner, std::function<void(CPropDlg*)> act, int triesLeft) {
    QTimer::singleShot(10, owner, [owner, act, triesLeft] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* sheet = dynamic_cast<CPropDlg*>(window);
                sheet != nullptr && sheet->isVisible())
                return act(sheet);
        if (triesLeft > 0)
            whenSheet(owner, act, triesLeft - 1);
    });
}

QStringList tabTexts(CPropDlg* sheet) {
    QStringList texts;
    for (int i = 0; i < sheet->tabBar()->count(); ++i)
        texts << sheet->tabBar()->tabText(i);
    return texts;
}

QWidget* clickTab(CPropDlg* sheet, const QString& text) {
    for (int i = 0; i < sheet->tabBar()->count(); ++i)
        if (sheet->tabBar()->tabText(i) == text)
            QTest::mouseClick(sheet->tabBar(), Qt::LeftButton, {},
                              sheet->tabBar()->tabRect(i).center());
    // With no matching tab nothing is clicked, so this is the page that was already active.
    return sheet->activePage();
}

void press(CPropDlg* sheet, int id) {
    QTest::mouseClick(qobject_cast<QAbstractButton*>(dialogControl(sheet, id)), Qt::LeftButton);
}

void clickBox(QWidget* page, int id) {
    auto* box = qobject_cast<QAbstractButton*>(dialogControl(page, id));
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_NE(box, nullptr) << id;
    // Aims near the left edge because a check box wider than its label ignores clicks in the blank
    // space.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void typeInto(QWidget* page, int id, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(dialogControl(page, id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    // Selecting first makes the typed keys replace the old text; an empty string types nothing and
    // leaves it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

}  // namespace trellion
