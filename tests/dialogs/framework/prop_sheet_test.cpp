// A two-page sheet: the page that does not fit grows the sheet while it is
// shown, a bad field keeps its page, every save applies live, OK and Help
// trade places, and sheets remember their own place.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "../dialog_fixture.h"
#include "dialogs/framework/vqd_prop_page.h"
#include "dialogs/framework/vqd_prop_sheet.h"
#include "shell/app/shell_state.h"

namespace trellion {
namespace {

// The ids double as lookup keys: idFor hands them out for the records, and control() finds the
// widgets by them. SetUp also passes kLength and kWide to the page constructors as the control
// that marks each page's extent.
enum Id { kLength = 1100, kCount = 1101, kWide = 1102 };

// One object carries the data of both pages. The sheet is given its address as untyped data, and
// each page is given one of the arrays. Edits are written back into it, so it has to outlive the
// sheet.
struct Records {
    ControlRecord first[1] = {{.type = record_type::Real, .value = 2.5}};
    ControlRecord second[2] = {{.type = record_type::Integer, .value = std::int32_t{3}, .maximum = 9},
                               {.type = record_type::StaticText, .value = std::u16string(u"wide")}};
};

// Maps a page's row and a record's index in that page to a control id. Row 0 has a single record,
// so its index is ignored; in the other row, index 0 gives kCount and index 1 gives kWide. The
// order must match that of Records::second.
int idFor(int row, int index) {
    if (row == 0) return kLength;
    return index == 0 ? kCount : kWide;
}

DialogTemplate pageTemplate(const QString& caption, std::vector<TemplateControl> controls) {
    return {.caption = caption, .size = {}, .controls = std::move(controls)};
}

class SheetTest : public testing::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The callback gets back the same address the sheet was built with, which is why the cast
        // to Records holds. It notes the first page's value at each apply, so a test can count the
        // applies as well as check what they saw.
        sheet = std::make_unique<CVQDPropSheet>(QStringLiteral("Properties"), false, &records,
                                                [this](void* data) {
                                                    applied.push_back(static_cast<Records*>(data)->first[0].real());
                                                    return 0;
                                                });
        auto* first = new VQDPropPage(
            pageTemplate("Object", {{.id = kLength, .kind = ControlKind::Edit, .text = {}, .bounds = {4, 4, 50, 12}}}),
            kLength, records.first, nullptr, idFor, 0, 1);
        // The templates leave their size empty, so the pages are given one by hand.
        first->resize(200, 120);
        first->setHelpTopic(5);
        auto* second = new VQDPropPage(
            pageTemplate("Value", {{.id = kCount, .kind = ControlKind::Edit, .text = {}, .bounds = {4, 4, 50, 12}},
                                   {.id = kWide, .kind = ControlKind::Label, .text = {}, .bounds = {4, 20, 50, 12}}}),
            kWide, records.second, nullptr, idFor, 1, 2);
        second->resize(200, 120);
        sheet->addPage(first);
        sheet->addPage(second);
    }
    void TearDown() override {
        // The sheet goes first, while what the base fixture set up is still there.
        sheet.reset();
        DialogTest::TearDown();
    }
    QWidget* control(int page, int id) { return dialogControl(sheet->page(page), id); }

    Records records;
    std::vector<double> applied;
    std::unique_ptr<CVQDPropSheet> sheet;
};

TEST_F(SheetTest, APageThatDoesNotFitGrowsTheSheetWhileItIsShown) {
    sheet->show();
    ASSERT_EQ(sheet->activePage(), sheet->page(0));
    // The second page's extent control ends 10 pixels past the tab control.
    QWidget* wide = control(1, kWide);
    const QRect tabs = sheet->tabControl()->geometry();
    const QPoint pageAt = sheet->page(1)->pos();
    // setGeometry works in page coordinates, so the page's own position is taken off. With tabs
    // from 0 to right() 199 and the page at x = 4, x is 199 + 1 + 10 - 4 - 50 = 156, and the
    // control ends at 4 + 156 + 50 = 210, which is 10 past the edge at 200.
    wide->setGeometry(tabs.right() + 1 + 10 - pageAt.x() - 50, 20, 50, 12);
    const QSize before = sheet->size();
    const QPoint ok = dialogControl(sheet.get(), dialog_id::Ok)->pos();
    const QPoint help = dialogControl(sheet.get(), dialog_id::SheetHelp)->pos();

    ASSERT_TRUE(sheet->setActivePage(1));
    // The sheet widens by 24, the 10 pixels of overhang and 14 more; the height stays because the
    // control fits vertically.
    EXPECT_EQ(sheet->size(), before + QSize(24, 0));
    EXPECT_EQ(sheet->tabControl()->width(), tabs.width() + 24);
    EXPECT_EQ(dialogControl(sheet.get(), dialog_id::Ok)->pos(), ok + QPoint(24, 0));
    EXPECT_EQ(dialogControl(sheet.get(), dialog_id::SheetHelp)->pos(), help + QPoint(24, 0));

    ASSERT_TRUE(sheet->setActivePage(0));
    // Leaving the page gives back exactly what was added, so repeated switching does not add up.
    EXPECT_EQ(sheet->size(), before);
    EXPECT_EQ(dialogControl(sheet.get(), dialog_id::Ok)->pos(), ok);
    // A page whose extent control lies well inside changes nothing.
    ASSERT_TRUE(sheet->setActivePage(1));
    wide->setGeometry(10, 10, 20, 12);
    // The control was moved while its page was showing, so the sheet goes to the first page and
    // back to have the page shown afresh with the new extent.
    ASSERT_TRUE(sheet->setActivePage(0));
    ASSERT_TRUE(sheet->setActivePage(1));
    EXPECT_EQ(sheet->size(), before);
}

TEST_F(SheetTest, AnEmptyRealFieldComplainsAndKeepsItsTab) {
    sheet->show();
    auto* length = qobject_cast<QLineEdit*>(control(0, kLength));
    EXPECT_EQ(length->text(), "2.5");
    length->setText("");
    // The tab bar has already moved its own index when it reports the change, so a refusal has to
    // set the bar back as well as keep the page; both are checked.
    sheet->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(sheet->activePage(), sheet->page(0));
    EXPECT_EQ(sheet->tabBar()->currentIndex(), 0);
    EXPECT_EQ(alertMessages(), std::vector<std::u16string>{u"Please type a valid number."});

    // A good value is saved and applied live when the page is left.
    length->setText("4");
    sheet->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(sheet->activePage(), sheet->page(1));
    EXPECT_EQ(records.first[0].real(), 4.0);
    // Exactly one entry: neither the refused switch nor setText on its own has applied anything.
    EXPECT_EQ(applied, std::vector<double>{4.0});
    EXPECT_EQ(dialogsState().currentPageRow, 1);
}

TEST_F(SheetTest, OkAndHelpTradePlacesAndSheetsRememberTheirOwnPlace) {
    QPoint okAt;
    QPoint helpAt;
    // doModal blocks, so the script is queued first and runs from the modal event loop, once the
    // sheet is up.
    QTimer::singleShot(0, sheet.get(), [&] {
        okAt = dialogControl(sheet.get(), dialog_id::Ok)->pos();
        helpAt = dialogControl(sheet.get(), dialog_id::SheetHelp)->pos();
        static_cast<QPushButton*>(dialogControl(sheet.get(), dialog_id::SheetHelp))->click();
        // The move comes before OK because the place is remembered as the sheet closes.
        sheet->move(30, 40);
        static_cast<QPushButton*>(dialogControl(sheet.get(), dialog_id::Ok))->click();
    });
    EXPECT_EQ(sheet->doModal(), 1);
    EXPECT_GT(okAt.x(), helpAt.x());  // OK now on the right
    // The topic is that of the page in front: SetUp gave 5 to the first page.
    EXPECT_EQ(shellState().lastHelpTopic, 5);
    EXPECT_TRUE(dialogsState().sheetPosition.valid);
    EXPECT_EQ(dialogsState().sheetPosition.point, QPoint(30, 40));
    EXPECT_FALSE(dialogsState().dialogPosition.valid);
}

// Clicking an object in the sketch while a sheet is open takes the pages
// down, runs the pick's operation on the sheet's data and builds them again.
class SwitchingSheet : public CVQDPropSheet {
  public:
    using CVQDPropSheet::CVQDPropSheet;
    std::vector<bool> rebuilds;
    // Only notes the argument and does not call the base, so this sheet can run without pages.
    void rebuildPages(bool tearDown) override { rebuilds.push_back(tearDown); }
};

TEST_F(SheetTest, APickInTheSketchSwitchesTheSheet) {
    QWidget view(main.get());
    view.setGeometry(10, 10, 300, 200);
    view.show();
    // Stands in for the sketch view: it says whether the widget is the view and, if so, turns the
    // global point into sketch coordinates, here one unit per pixel.
    dialogsState().sketchView = [&view](QWidget* widget, QPoint global, QPointF* sketch) {
        if (widget != &view) return false;
        *sketch = QPointF(view.mapFromGlobal(global));
        return true;
    };
    SwitchingSheet switching(QStringLiteral("Properties"), true, &records, nullptr);
    std::vector<QPointF> picked;
    // The commit step does not act itself but returns the operation to run later, so the point is
    // captured by value.
    switching.setObjectPicking({.track = nullptr, .commit = [&](QPointF p) -> ApplyCallback {
        return [&picked, p](void*) {
            picked.push_back(p);
            return 1;
        };
    }});
    QTimer::singleShot(0, &switching, [&] {
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(30, 40));
        switching.reject();
    });
    EXPECT_EQ(switching.doModal(), 2);
    EXPECT_EQ(picked, std::vector<QPointF>{QPointF(30, 40)});
    // True is the teardown before the operation, false the building after it.
    EXPECT_EQ(switching.rebuilds, (std::vector<bool>{true, false}));
    EXPECT_EQ(beeps(), 0);
}

}  // namespace
}  // namespace trellion
