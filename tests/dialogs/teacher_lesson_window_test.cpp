// What a teacher meets in a lesson, in the program's window as it starts:
// where new captions go beside a figure, which letters new points take,
// the page tabs, the status bar's prompts and the Script View's steps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <initializer_list>
#include <string>
#include <vector>

#include "dialogs_program_test.h"
#include "mathtext/labels/label_text.h"
#include "model/constraints/constraint.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"
#include "shell/app/vqd_app.h"
#include "shell/bars/vqd_tool_bar.h"
#include "shell/frames/child_frame.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/view/sketch_view.h"
#include "shell_test_support.h"

namespace trellion {
namespace {

bool isPlacedText(const GObj* obj) {
    return obj->preview == 0 && obj->hidden == kShown && kindClass(obj->kind).placementRow != kNotPlaced;
}

std::string labelOf(const GObj* obj) {
    const std::u16string_view text = labelText(obj->label);
    return QString::fromStdU16String(std::u16string(text)).toStdString();
}

class TeacherLessonTest : public testing::DialogsProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        openDocument(newActiveDocument());
    }
    void openDocument(const PlacedDocument& placed) {
        ASSERT_NE(placed.window, nullptr);
        window = placed.window;
        view = placed.view;
        sketch = placed.sketch;
        QApplication::processEvents();
    }

    QWidget* viewport() const { return view->viewport(); }
    void pickTool(int slot) { QTest::mouseClick(app->toolbox()->buttonOfSlot(slot), Qt::LeftButton); }
    void click(QPoint at) {
        QTest::mouseMove(viewport(), at);
        QApplication::processEvents();
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    GObj* point(int x, int y) {
        pickTool(2);
        click(QPoint(x, y));
        return sketch->lastObject;
    }
    GObj* segment(GObj* from, GObj* to) {
        pickTool(4);
        click(viewPointOf(from));
        click(viewPointOf(to));
        return sketch->lastObject;
    }
    QPoint viewPointOf(GObj* p) const {
        const DPoint at = pointData(p).location;
        return QPoint(static_cast<int>(at.x) - sketch->window.left, static_cast<int>(at.y) - sketch->window.top);
    }
    void selectOnly(std::initializer_list<GObj*> objects) {
        CurrentSketchScope scope(sketch);
        deselectAll();
        for (GObj* obj : objects) selectGObj(obj);
        QApplication::processEvents();
    }
    // Chooses the menu item with the selection made; the last object it made.
    GObj* construct(std::initializer_list<GObj*> objects, const QString& item) {
        selectOnly(objects);
        GObj* last = sketch->lastObject;
        choose(item);
        settle();
        return sketch->lastObject != last ? sketch->lastObject : nullptr;
    }
    void settle() {
        QApplication::processEvents();
        testing::spinEventLoopUntil([&] { return rectIsEmpty(sketch->invalidRect); }, 2000);
    }
    void saveAndReopen(const QString& file) {
        const QString path = dir.filePath(file);
        ASSERT_TRUE(window->document()->doSave(path, false));
        window->document()->setModified(false);
        window->close();
        QApplication::processEvents();
        ASSERT_NE(app->openDocumentFile(path), nullptr);
        QApplication::processEvents();
        CChildFrame* opened = placedWindow();
        ASSERT_NE(opened, nullptr);
        openDocument({opened, opened->view(), opened->document()->sketch()});
        opened->view()->activateWindow();
        settle();
    }
    std::vector<GObj*> placedTexts() const {
        std::vector<GObj*> found;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            if (isPlacedText(obj)) found.push_back(obj);
        return found;
    }
    // Each caption that meets another caption, a drawn object of the figure
    // or a label on it, as "caption i meets ...".
    std::vector<std::string> coveredByCaptions() const {
        const std::vector<GObj*> texts = placedTexts();
        std::vector<std::string> met;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const Rect16 box = texts[i]->screenBox;
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                if (rectsIntersect(box, texts[j]->screenBox))
                    met.push_back("caption " + std::to_string(i) + " meets caption " + std::to_string(j));
            for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
                if (obj->hidden != kShown || !obj->defined || isPlacedText(obj)) continue;
                const KindClass& kc = kindClass(obj->kind);
                if (obj->kind != kind::Axis && obj->kind != kind::CoordSys && kc.meetsRect != nullptr &&
                    rectsIntersect(obj->screenBox, box) && kc.meetsRect(box, obj))
                    met.push_back("caption " + std::to_string(i) + " meets " + labelOf(obj));
                Rect16 label{};
                if (gobjLabelRect(obj, &label) && rectsIntersect(label, box))
                    met.push_back("caption " + std::to_string(i) + " meets the label " + labelOf(obj));
            }
        }
        return met;
    }

    CChildFrame* window = nullptr;
    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
};

// A filled triangle near the top left corner, its vertices labelled, and a
// dozen measurements: each caption keeps off the vertices, their labels, the
// sides and the interior, and off the other captions; so do those made after
// the document is saved and opened again.
TEST_F(TeacherLessonTest, NewCaptionsKeepOffTheFigureAndEachOther) {
    sketchPrefs()->labelNewPoints = 1;
    GObj* a = point(60, 70);
    GObj* b = point(260, 110);
    GObj* c = point(90, 260);
    GObj* ab = segment(a, b);
    GObj* bc = segment(b, c);
    GObj* ca = segment(c, a);
    ASSERT_NE(construct({a, b, c}, QStringLiteral("Triangle I&nterior")), nullptr);
    GObj* interior = sketch->lastObject;
    for (GObj* side : {ab, bc, ca}) ASSERT_NE(construct({side}, QStringLiteral("&Length")), nullptr);
    ASSERT_NE(construct({a, b, c}, QStringLiteral("&Angle")), nullptr);
    ASSERT_NE(construct({b, c, a}, QStringLiteral("&Angle")), nullptr);
    ASSERT_NE(construct({c, a, b}, QStringLiteral("&Angle")), nullptr);
    ASSERT_NE(construct({interior}, QStringLiteral("Ar&ea")), nullptr);
    ASSERT_NE(construct({interior}, QStringLiteral("&Perimeter")), nullptr);
    for (std::initializer_list<GObj*> pair : {std::initializer_list<GObj*>{a, b}, {b, c}, {c, a}, {a, bc}})
        ASSERT_NE(construct(pair, QStringLiteral("&Distance")), nullptr);
    selectOnly({});
    settle();
    ASSERT_EQ(placedTexts().size(), 12u);
    viewport()->grab().save(QDir::current().filePath("teacher_captions.png"), "PNG");
    EXPECT_EQ(coveredByCaptions(), std::vector<std::string>{});

    saveAndReopen(QStringLiteral("captions.vqd"));
    ASSERT_EQ(placedTexts().size(), 12u);
    GObj* reopenedB = nullptr;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
        if (obj->kind == kind::Point && labelOf(obj) == "B") reopenedB = obj;
    ASSERT_NE(reopenedB, nullptr);
    GObj* firstPoint = sketch->firstObject;
    ASSERT_NE(construct({firstPoint, reopenedB}, QStringLiteral("&Distance")), nullptr);
    ASSERT_NE(construct({reopenedB, firstPoint}, QStringLiteral("&Distance")), nullptr);
    selectOnly({});
    settle();
    EXPECT_EQ(placedTexts().size(), 14u);
    EXPECT_EQ(coveredByCaptions(), std::vector<std::string>{});
}

// With "For All New Points" on, every new point takes the next letter: the
// centre and rim of a circle, points put on it with the Point tool, and the
// midpoint and intersection the Construct menu makes, each shown.
TEST_F(TeacherLessonTest, NewPointsTakeConsecutiveLettersOnEveryRoad) {
    sketchPrefs()->labelNewPoints = 1;
    pickTool(3);
    click(QPoint(200, 200));
    click(QPoint(280, 200));
    GObj* circle = sketch->lastObject;
    ASSERT_EQ(circle->kind, kind::Circle);
    GObj* top = point(200, 120);
    GObj* bottom = point(200, 280);
    ASSERT_EQ(top->constraint, constraint::PointOnPath);
    ASSERT_EQ(bottom->constraint, constraint::PointOnPath);
    GObj* free = point(420, 120);
    GObj* across = segment(top, bottom);
    GObj* middle = construct({across}, QStringLiteral("&Midpoint"));
    ASSERT_NE(middle, nullptr);
    GObj* chord = segment(free, bottom);
    ASSERT_NE(construct({chord, circle}, QStringLiteral("&Intersection")), nullptr);
    std::vector<std::string> points;
    std::vector<std::string> unshown;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->kind != kind::Point || obj->preview != 0) continue;
        points.push_back(labelOf(obj));
        if (obj->defined && !obj->label.showLabel) unshown.push_back(labelOf(obj));
    }
    std::vector<std::string> consecutive;
    for (std::size_t i = 0; i < points.size(); ++i) consecutive.push_back(std::string(1, static_cast<char>('A' + i)));
    EXPECT_GE(points.size(), 7u);
    EXPECT_EQ(points, consecutive);
    EXPECT_EQ(unshown, std::vector<std::string>{});
}

}  // namespace
}  // namespace trellion
