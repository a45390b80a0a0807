/*
 * Drives the program's window with synthetic mouse and menu input, then reads from the sketch what
 * that input made. Everything acts on the window, view and sketch that useDocument stores; SetUp
 * and saveAndReopen both go through it, so object pointers taken before a reopening belong to the
 * closed document. Objects come from picking a tool and clicking, or from selecting and choosing a
 * menu item, and are picked up as the sketch's last object. Where a popup menu or a modal dialog
 * would wait for a user, the answer is installed before the action that opens it.
 */
#include "sketch_window_fixture.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "commands/rows/command_entries.h"
#include "compute/measurements/measurement.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/framework/dialog_template.h"
#include "dialogs/tools/tool_dialogs.h"
#include "document/open_document/document_record.h"
#include "interact/tools/tool_sketch.h"
#include "mathtext/markup/mfs_markup.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/app/vqd_app.h"
#include "shell/bars/toolbox/custom_tool_popup.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"

namespace trellion::testing {

// Searches depth first in menu order. An item that carries a submenu is searched but not itself
// offered to `wanted`, while separators are offered, so `wanted` must cope with an item that has
// no text.
QAction* findMenuItemWhere(QMenu* menu, const std::function<bool(const QAction*)>& wanted) {
    for (QAction* item : menu->actions()) {
        if (item->menu() != nullptr) {
            if (QAction* found = findMenuItemWhere(item->menu(), wanted))
                return found;
        } else if (wanted(item)) {
            return item;
        }
    }
    return nullptr;
}

QAction* menuBarItemWhere(QMainWindow* window, const std::function<bool(const QAction*)>& wanted) {
    // A `wanted` that asks whether an item is enabled would otherwise judge it by the state before
    // the last selection or tool change.
    flushCommandStates();
    for (QAction* top : window->menuBar()->actions())
        if (top->menu() != nullptr)
            if (QAction* found = findMenuItemWhere(top->menu(), wanted))
                return found;
    return nullptr;
}

void SketchWindowTest::SetUp() {
    ProgramTest::SetUp();
    useDocument(newActiveDocument());
}

void SketchWindowTest::useDocument(const PlacedDocument& placed) {
    // A failed ASSERT leaves only this function: the caller runs on, with the three pointers still
    // naming the previous document.
    ASSERT_NE(placed.window, nullptr);
    window = placed.window;
    view = placed.view;
    sketch = placed.sketch;
    QApplication::processEvents();
}

QWidget* SketchWindowTest::viewport() const {
    return view->viewport();
}

void SketchWindowTest::pickTool(int slot) {
    QTest::mouseClick(app->toolbox()->buttonOfSlot(slot), Qt::LeftButton);
}

void SketchWindowTest::click(QPoint at) {
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void SketchWindowTest::handClick(QPoint at, Qt::KeyboardModifiers keys) {
    QTest::mouseMove(viewport(), at);
    QApplication::processEvents();
    QTest::mouseClick(viewport(), Qt::LeftButton, keys, at);
    QApplication::processEvents();
}

void SketchWindowTest::restAt(QPoint at, QPoint approach) {
    // Two moves make sure the pointer really changes place: resting at (400, 60) with the default
    // approach goes to (403, 63) first. The test clock advances after each move, so that anything
    // timed from a move sees time pass.
    for (const QPoint& step : {at + approach, at}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(step), QPointF(viewport()->mapToGlobal(step)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
        clock.advance(20);
        QApplication::processEvents();
    }
}

GObj* SketchWindowTest::point(QPoint at) {
    pickTool(kPointSlot);
    click(at);
    // This is whatever object is last, so a click that made nothing gives back an older object;
    // construct tells the two cases apart, this and segment do not.
    return sketch->lastObject;
}

GObj* SketchWindowTest::segment(GObj* from, GObj* to) {
    // The Segment tool stays picked afterwards, so a test that goes on to click objects to select
    // them picks the Arrow first.
    pickTool(kSegmentSlot);
    click(viewPointOf(from));
    click(viewPointOf(to));
    return sketch->lastObject;
}

QPoint SketchWindowTest::viewPointOf(GObj* point) const {
    // Sketch coordinates become view coordinates by taking off the corner of the visible part: x =
    // 420.7 with a left edge of 100 is cut to 420 and gives 320.
    const DPoint at = pointData(point).location;
    return QPoint(static_cast<int>(at.x) - sketch->window.left,
                  static_cast<int>(at.y) - sketch->window.top);
}

void SketchWindowTest::selectOnly(std::initializer_list<GObj*> objects) {
    // The selection calls take no sketch, so the scope names the one they work on. Objects are
    // selected in list order, which matters to commands such as Tabulate.
    CurrentSketchScope scope(sketch);
    deselectAll();
    for (GObj* obj : objects)
        selectGObj(obj);
    QApplication::processEvents();
}

GObj* SketchWindowTest::construct(std::initializer_list<GObj*> objects, const QString& item) {
    selectOnly(objects);
    // Remembered before the command so that a new object shows as a changed last object. A command
    // that makes several objects yields only the last of them.
    GObj* last = sketch->lastObject;
    choose(item);
    settle();
    return sketch->lastObject != last ? sketch->lastObject : nullptr;
}

void SketchWindowTest::settle() {
    QApplication::processEvents();
    // One pass of events may not finish the drawing, so this waits until the sketch has no area
    // left to redraw.
    spinEventLoopUntil([&] { return rectIsEmpty(sketch->invalidRect); }, 2000);
}

void SketchWindowTest::saveAndReopen(const QString& file) {
    const QString path = dir.filePath(file);
    ASSERT_TRUE(window->document()->doSave(path, false));
    // Marked unmodified so that closing has no changes to ask about.
    window->document()->setModified(false);
    window->close();
    QApplication::processEvents();
    ASSERT_NE(app->openDocumentFile(path), nullptr);
    QApplication::processEvents();
    CChildFrame* opened = placedWindow();
    ASSERT_NE(opened, nullptr);
    // The helpers must be pointed at the new window before settle, which reads the sketch.
    useDocument({opened, opened->view(), opened->document()->sketch()});
    opened->view()->activateWindow();
    settle();
}

void SketchWindowTest::useToolMenu(const QString& item) {
    auto found = std::make_shared<bool>(false);
    // Held down: once a tool was chosen a plain click chooses it again, and
    // the menu opens when the button is held.
    auto asked = std::make_shared<bool>(false);
    // Stands in for showing the popup, which would wait for a user. The text must match exactly,
    // ellipsis included, and a missing or disabled item returns null, as if the menu were
    // dismissed. The flags are shared pointers captured by value, so they live as long as the hook
    // does.
    customToolPopupHooks().execMenu = [item, found, asked](QMenu* menu, QPoint) -> QAction* {
        *asked = true;
        QAction* action = findMenuItemWhere(menu, [&](const QAction* candidate) {
            return candidate->text() == item && candidate->isEnabled();
        });
        *found = action != nullptr;
        return action;
    };
    ToolboxButton* button = app->toolbox()->buttonOfSlot(kCustomToolSlot);
    ASSERT_NE(button, nullptr);
    QTest::mousePress(button, Qt::LeftButton);
    spinEventLoopUntil([asked] { return *asked; }, 3000);
    QTest::mouseRelease(button, Qt::LeftButton);
    QApplication::processEvents();
    // Cleared so that a later popup is not answered with this item.
    customToolPopupHooks().execMenu = nullptr;
    EXPECT_TRUE(*found) << item.toStdString();
}

QString SketchWindowTest::createTool() {
    auto named = std::make_shared<bool>(false);
    // Set up before the menu is used, because the modal dialog keeps useToolMenu from returning
    // until something closes it.
    closeWhen(
        frame,
        [] { return dynamic_cast<CNameDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [named] {
            auto* dialog = dynamic_cast<CNameDialog*>(QApplication::activeModalWidget());
            // The flag keeps OK from being clicked twice should this run again while the dialog is
            // closing.
            if (dialog == nullptr || *named)
                return;
            *named = true;
            static_cast<QPushButton*>(dialogControl(dialog, dialog_id::Ok))->click();
        });
    const std::size_t before = sketch->document->tools.size();
    useToolMenu(QStringLiteral("Create New Tool…"));
    EXPECT_TRUE(*named);
    // Exactly one more tool proves that the last entry is the new one. ASSERT macros need a void
    // function, hence the recorded failure and the empty name.
    if (sketch->document->tools.size() != before + 1) {
        ADD_FAILURE() << "no tool was made";
        return {};
    }
    return QString::fromStdU16String(toolNameText(*sketch->document->tools.back().sketch));
}

std::string SketchWindowTest::plainText(const MfsNode* tree) {
    if (tree == nullptr)
        return {};
    MfsWriteOptions plain;
    plain.flags = kMfsWritePlainText;
    // The first call has no buffer and only measures; the second fills a string of that length.
    // Both need the same options, or the length would not fit the text.
    std::string text(writeMfsMarkup(tree, nullptr, &plain), '\0');
    writeMfsMarkup(tree, text.data(), &plain);
    return text;
}

std::string SketchWindowTest::captionText(const GObj* value) {
    return plainText(measureData(value).caption);
}

}  // namespace trellion::testing
