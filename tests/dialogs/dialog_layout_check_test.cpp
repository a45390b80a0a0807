// The gallery's checks of a dialog's look: each finds the fault a reader
// sees, and a sound dialog has none.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <functional>

#include "dialog_fixture.h"
#include "dialog_layout_check.h"

namespace trellion {
namespace {

using LayoutCheckTest = testing::DialogTest;

QLabel* label(QDialog* dialog, const QString& text, QRect at) {
    auto* made = new QLabel(text, dialog);
    made->setGeometry(at);
    return made;
}

// Two radio buttons in a box; `checked` of them on (-1: none).
void radios(QDialog* dialog, int checked) {
    auto* box = new QGroupBox(QStringLiteral("Style"), dialog);
    box->setGeometry(10, 60, 200, 80);
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(i == 0 ? QStringLiteral("Solid") : QStringLiteral("Dashed"), box);
        radio->setGeometry(10, 20 + 25 * i, 150, 20);
        // With -1 no index matches, so both buttons stay off; with 0 only Solid is on. The two sit
        // at y 20 and 45 inside the box, clear of each other.
        radio->setChecked(i == checked);
    }
}

TEST_F(LayoutCheckTest, EachFaultIsFoundAndASoundDialogHasNone) {
    struct Case {
        const char* fault;  // in the fault's line; null: no fault
        std::function<void(QDialog*)> build;
    } cases[] = {
        {nullptr,
         [](QDialog* d) {
             // A label reads "&" as a shortcut mark only when it has a buddy, so the setBuddy call
             // below keeps this case free of the raw "&" fault that the Samples label, which has
             // none, is built to show.
             QLabel* name = label(d, QStringLiteral("&Name:"), {10, 10, 80, 20});
             auto* box = new QCheckBox(QStringLiteral("Show"), d);
             box->setGeometry(100, 10, 100, 20);
             name->setBuddy(box);
             radios(d, 0);
         }},
        {"clips its text", [](QDialog* d) { label(d, QStringLiteral("A label far longer than its room"), {10, 10, 60, 20}); }},
        {"clips its text",
         [](QDialog* d) {
             auto* box = new QCheckBox(QStringLiteral("Show Arrowheads and Endpoints"), d);
             box->setGeometry(10, 10, 60, 20);
         }},
        {"none chosen", [](QDialog* d) { radios(d, -1); }},
        {"draws a raw &", [](QDialog* d) { label(d, QStringLiteral("Number of &Samples:"), {10, 10, 200, 20}); }},
        {"overlaps",
         [](QDialog* d) {
             // The two rectangles share an area 78 wide and 18 high: x from 12 to 89 and y from 12
             // to 29.
             label(d, QStringLiteral("One"), {10, 10, 80, 20});
             label(d, QStringLiteral("Two"), {12, 12, 80, 20});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault != nullptr ? c.fault : "sound");
        // A fresh dialog for each case keeps the controls of one case from adding faults to the
        // next.
        QDialog dialog(main.get());
        dialog.resize(300, 200);
        c.build(&dialog);
        const QStringList faults = testing::layoutFaults(&dialog);
        if (c.fault == nullptr) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        } else {
            // Exactly one line must contain the case's text, so a fault reported twice fails like
            // one that is missed. Lines about other faults are not counted, only printed on
            // failure.
            EXPECT_EQ(faults.filter(QString::fromUtf8(c.fault)).size(), 1) << faults.join(u'\n').toStdString();
        }
    }
}

}  // namespace
}  // namespace trellion
