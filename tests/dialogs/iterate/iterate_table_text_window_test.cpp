// The Iterate dialog's table draws its cells as formatted text in the
// table's text style: a pre-image labelled P[1] shows as P with a subscript
// 1 (not the label's plain characters), in the first font of the font list.
// The picture is kept as a reference.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <utility>

#include "compute/iteration/iterate_setup.h"
#include "dialogs/framework/dialog_template.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/iterate/iterate_dialog.h"
#include "dialogs/iterate/iterate_table_painter.h"
#include "../dialogs_program_test.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/current_sketch.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/view/view_mapping.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell_test_support.h"
#include "support/image_compare.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

class IterateTableTextWindowTest : public testing::DialogsProgramTest {};

TEST_F(IterateTableTextWindowTest, ALabelWithASubscriptShowsAsFormattedTextInTheTablesStyle) {
    CChildFrame* window = newDocumentWindow(600, 420);
    ASSERT_NE(window, nullptr);
    CVQDView* view = window->view();
    Sketch* sketch = window->document()->sketch();
    GObj* p = nullptr;
    GObj* image = nullptr;
    {
        CurrentSketchScope scope(sketch);
        p = testing::freePointInSketch(100, 100);
        GObj* q = testing::freePointInSketch(220, 100);
        image = testing::constructInSketch(constraint::Midpoint, {testing::constructInSketch(constraint::Segment, {p, q})});
        // Typed, as a user names them: a label still at its numbered origin
        // is a stand-in the table settles before showing it.
        for (const auto& [obj, label] : {std::pair{p, u"P[1]"}, std::pair{q, u"Q"}, std::pair{image, u"M[22]"}}) {
            storeLabelText(&obj->label, label, false);
            obj->label.originLevel = label_origin::Typed;
        }
        deselectAll();
        selectGObj(p);
    }
    QApplication::processEvents();
    actOn<CIterateDlg>(menuBarItem(QStringLiteral("&Iterate…")), [&](CIterateDlg* dialog) {
        const DPoint at = pointData(image).location;
        const QPoint pixel = sketchPointToViewPoint(
            view->mapping(), {static_cast<std::int16_t>(at.x), static_cast<std::int16_t>(at.y)});
        QTest::mouseMove(view->viewport(), pixel);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, pixel);
        QApplication::processEvents();
        IterateSetup& setup = dialog->setup();
        ASSERT_EQ(setup.maps[0][0], image);
        dialog->table()->repaint();
        ASSERT_TRUE(setup.table.valid);
        const int columns = setup.table.visibleColumns;
        // The label's brackets are markup, never drawn: its cell is narrower
        // than the label's plain characters in the same style.
        IterateTableMeasurer measurer;
        auto plainWidth = [&](std::u16string_view text) {
            MfsNode* run = newMfsText(text);
            const int width = measurer.measureText(run, 13).width;
            freeMfsTree(run);
            return width;
        };
        const IterateCell& preImage = setup.table.cells[static_cast<std::size_t>(columns)];
        EXPECT_GT(preImage.width, plainWidth(u"P"));
        EXPECT_LT(preImage.width, plainWidth(u"P[1]"));
        const IterateCell& assigned = setup.table.cells[static_cast<std::size_t>(columns + 2)];
        EXPECT_LT(assigned.width, plainWidth(u"M[22]") + 5) << "5 is the image cell's padding";

        const QImage shot = dialog->table()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        shot.save(QDir::current().filePath("iterate_table_formatted.png"), "PNG");
        const QImage expected = testing::referenceImage("tests/dialogs/reference/iterate_table_formatted.png", shot);
        ASSERT_FALSE(expected.isNull()) << "missing tests/dialogs/reference/iterate_table_formatted.png";
        EXPECT_LE(testing::differingPixels(shot, expected, 8), 20)
            << "compare iterate_table_formatted.png in the test's working directory with the reference";
        QTest::mouseClick(static_cast<QPushButton*>(dialogControl(dialog, dialog_id::Cancel)), Qt::LeftButton);
    });
}

}  // namespace
}  // namespace trellion
