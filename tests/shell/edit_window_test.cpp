// Cut, Copy and Paste through the program's Edit menu and the system
// clipboard: a copied segment pasted three times cascades, pastes into a
// second document, and a cut is one undo step.
#include <QApplication>
#include <QColorDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <vector>

#include "actions/pictures/picture_creation.h"
#include "actions/pictures/picture_data.h"
#include "commands/command_entries.h"
#include "commands/edit/clipboard_state.h"
#include "commands/menu_builder.h"
#include "document/clipboard/clipboard_formats.h"
#include "document/clipboard/script_clip_data.h"
#include "draw/image_table.h"
#include "model/constraints/genus.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/sketch_view.h"
#include "shell/vqd_app.h"
#include "shell/vqd_app_doc.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

std::vector<GObj*> objectsOf(const Sketch* sketch) {
    std::vector<GObj*> objects;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        objects.push_back(obj);
    }
    return objects;
}

std::vector<GObj*> selectedOf(const Sketch* sketch) {
    std::vector<GObj*> objects;
    for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) {
        objects.push_back(obj);
    }
    return objects;
}

// The first point of the selection's segment.
DPoint selectedSegmentStart(const Sketch* sketch) {
    for (GObj* obj : selectedOf(sketch)) {
        if (obj->kind == kind::Straight) {
            return straightData(obj).line.p1;
        }
    }
    ADD_FAILURE() << "no segment selected";
    return {};
}

QAction* actionWithId(QMenu* menu, int id) {
    if (menu == nullptr) return nullptr;
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr) {
            if (QAction* found = actionWithId(action->menu(), id)) return found;
        } else if (action->data().toInt() == id) {
            return action;
        }
    }
    return nullptr;
}

class EditWindowTest : public testing::ProgramTest {
  protected:
    // The item whose text (before its shortcut) starts with `text`.
    QAction* item(const QString& text) {
        QAction* action = testing::menuItemStartingWith(frame, text);
        EXPECT_NE(action, nullptr) << text.toStdString();
        return action;
    }
    // Chooses the Edit menu's item, which must be enabled.
    void choose(const QString& text) {
        QAction* action = item(text);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << text.toStdString();
        action->trigger();
        QApplication::processEvents();
    }
};

TEST_F(EditWindowTest, CopyPasteThreeTimesIntoTwoDocumentsThenCutAndUndo) {
    const PlacedDocument first = newPlacedDocument();
    ASSERT_NE(first.sketch, nullptr);
    GObj* segment = nullptr;
    {
        CurrentSketchScope scope(first.sketch);
        const Rect16 seen = first.sketch->window;
        GObj* a = testing::freePointInSketch(seen.left + 100, seen.top + 100);
        GObj* b = testing::freePointInSketch(seen.left + 220, seen.top + 160);
        segment = testing::constructInSketch(constraint::Segment, {a, b});
        selectGObj(segment);
    }
    EXPECT_FALSE(item("&Paste")->isEnabled());
    choose("&Copy");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(kScriptFormatName));
    EXPECT_TRUE(clipboardState().objects);

    // Each paste selects what it made, 20 further down and right than the
    // last, starting from the copied segment.
    const DPoint original = straightData(segment).line.p1;
    for (int i = 1; i <= 3; ++i) {
        choose("&Paste");
        EXPECT_EQ(objectsOf(first.sketch).size(), 3u + 3u * i);
        const DPoint start = selectedSegmentStart(first.sketch);
        EXPECT_DOUBLE_EQ(start.x - original.x, 20.0 * i);
        EXPECT_DOUBLE_EQ(start.y - original.y, 20.0 * i);
    }

    // A second document takes the same copy.
    const PlacedDocument second = newPlacedDocument();
    ASSERT_NE(second.sketch, nullptr);
    ASSERT_EQ(frontSketch(), second.sketch);
    choose("&Paste");
    EXPECT_EQ(objectsOf(second.sketch).size(), 3u);

    // Back in the first, Cut takes the original segment out; Undo brings it back.
    frame->mdiArea()->setActiveSubWindow(first.window);
    testing::spinEventLoopUntil([&] { return frontSketch() == first.sketch; }, 2000);
    {
        CurrentSketchScope scope(first.sketch);
        deselectAll();
        selectGObj(segment);
    }
    const std::size_t before = objectsOf(first.sketch).size();
    choose("Cu&t");
    EXPECT_EQ(objectsOf(first.sketch).size(), before - 1);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(kScriptFormatName));
    QAction* undo = item("&Undo Delete Segment");
    ASSERT_NE(undo, nullptr);
    undo->trigger();
    EXPECT_EQ(objectsOf(first.sketch).size(), before);
}

// Other… runs the colour picker on the main window; the colour menu's items
// colour the selection at once.
TEST_F(EditWindowTest, TheColourPickerAndTheColourItemsColourTheSelection) {
    const PlacedDocument placed = newPlacedDocument();
    ASSERT_NE(placed.sketch, nullptr);
    GObj* point = nullptr;
    {
        CurrentSketchScope scope(placed.sketch);
        point = testing::freePointInSketch(placed.sketch->window.left + 50, placed.sketch->window.top + 50);
        selectGObj(point);
    }
    QAction* other = item("&Other…");
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->isEnabled());
    testing::closeWhen(
        frame, [] { return qobject_cast<QColorDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [] {
            if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
                dialog->setCurrentColor(QColor(10, 20, 30));
                dialog->accept();
            }
        });
    other->trigger();
    EXPECT_EQ(point->color, 0x001E140Au);

    flushCommandStates();
    QAction* colorItem = nullptr;
    for (QAction* top : frame->menuBar()->actions()) {
        if (colorItem == nullptr) colorItem = actionWithId(top->menu(), kFirstColorItemId + 2);
    }
    ASSERT_NE(colorItem, nullptr);
    ASSERT_TRUE(colorItem->isEnabled());
    colorItem->trigger();
    EXPECT_EQ(point->color, standardMenuColor(2));
}

// A copied drawing goes as its own pixels with its genus and no sketch
// data, and pastes back as a drawing of the same pixels.
TEST_F(EditWindowTest, ACopiedDrawingPastesBackAsADrawing) {
    const PlacedDocument placed = newPlacedDocument();
    ASSERT_NE(placed.sketch, nullptr);
    QImage ink(5, 3, QImage::Format_ARGB32);
    ink.fill(0x00000000);
    ink.setPixel(1, 1, 0xFF0000FF);
    ink.setPixel(4, 2, 0x800000FF);
    {
        CurrentSketchScope scope(placed.sketch);
        const Rect16& seen = placed.sketch->window;
        const PictureImageSource source{.pixels = &ink, .formatCode = genusStoredId(genus::Drawing)};
        ASSERT_EQ(newPictureFromImage(false, {static_cast<std::int16_t>(seen.left + 60),
                                              static_cast<std::int16_t>(seen.top + 40)},
                                      source, 3),
                  1);
    }
    choose("&Copy");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(kPngImageFormatName));
    EXPECT_TRUE(data->hasFormat(kDrawingGenusFormatName));
    EXPECT_FALSE(data->hasFormat(kScriptFormatName));

    {
        CurrentSketchScope scope(placed.sketch);
        deselectAll();
    }
    flushCommandStates();
    choose("&Paste Drawing");
    const std::vector<GObj*> objects = objectsOf(placed.sketch);
    ASSERT_EQ(objects.size(), 2u);
    GObj* pasted = objects.back();
    EXPECT_EQ(pasted->genus, genus::Drawing);
    const ImageRecord* image = imageFromStore(pictureData(pasted).imageIndex);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixels(), ink);
}

}  // namespace
}  // namespace trellion
