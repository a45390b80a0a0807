// A teacher's lessons in the program's window: figures built with the
// Toolbox, measured and calculated through the menus and the calculator,
// dragged, saved and opened again; what the user reads is checked where a
// lesson would stop on it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QComboBox>
#include <QTimer>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compute/calculations/expression_object.h"
#include "compute/iteration/iterate_setup.h"
#include "compute/iteration/iterate_table.h"
#include "compute/sampling/sampler_data.h"
#include "compute/sampling/edits/sampler_resolution.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/captions/text_object.h"
#include "compute/tables/table_data.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/calculator/calc_editor_view.h"
#include "compute/calculator/calc_editor.h"
#include "compute/measurements/measurement.h"
#include "dialog_clicks.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/doc_options/doc_options_dialog.h"
#include "document/open_document/document_record.h"
#include "shell/menus/menu_button.h"
#include "dialogs/iterate/iterate_dialog.h"
#include "dialogs/tools/tool_dialogs.h"
#include "dialogs/properties/object_pages.h"
#include "dialogs/properties/prop_dlg.h"
#include "dialogs/controls/mfs_object_window.h"
#include "interact/tools/script_rows.h"
#include "interact/balloons/balloon_list.h"
#include "interact/balloons/info_balloon.h"
#include "mathtext/object_text/live_regions.h"
#include "core/tasks/task_list.h"
#include "shell/bars/script_view/script_view.h"
#include "property_sheet_support.h"
#include "dialogs/transforms/transform_dialogs.h"
#include "interact/toolbox/tool_palette.h"
#include "dialogs/preferences/pref_dialog.h"
#include "dialogs/framework/vqd_prop_page.h"
#include "dialogs/value_dialogs/calc_dialog.h"
#include "dialogs/controls/smart_edit.h"
#include "dialogs/value_dialogs/parameter_dialog.h"
#include "support/image_compare.h"
#include "model/kinds/axes/axis_data.h"
#include "mathtext/markup/mfs_markup.h"
#include "model/constraints/constraint.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/page_tabs.h"
#include "shell/bars/toolbox/custom_tool_popup.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell_test_support.h"
#include "sketch_window_fixture.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

QAbstractButton* dialogButton(QWidget* dialog, int id) { return static_cast<QAbstractButton*>(dialogControl(dialog, id)); }

bool showsText(const GObj* obj) {
    return obj->preview == 0 && obj->hidden == kShown &&
           (obj->kind == kind::Text || obj->kind == kind::Measure || obj->kind == kind::Expression ||
            obj->kind == kind::Table || obj->kind == kind::Button);
}

class LessonWindowTest : public testing::SketchWindowTest {
  public:
    // Chooses the item and runs `act` on the calculator; a calculator still
    // open afterwards is cancelled.
    void calculate(const QString& item, const std::function<void(CCalcDialog*)>& act) {
        run<CCalcDialog>(item, act);
        settle();
    }
    // A calculation typed into the calculator and taken with OK; `picked`,
    // when given, is inserted first as a click on it in the sketch would.
    GObj* calculateTyped(const QString& keys, GObj* picked = nullptr) {
        GObj* last = sketch->lastObject;
        calculate(QStringLiteral("Calc&ulate…"), [&](CCalcDialog* dialog) {
            if (picked != nullptr) {
                EXPECT_TRUE(dialog->insertPicked(picked));
            }
            QTest::keyClicks(dialog->line(), keys);
            QTest::mouseClick(dialogButton(dialog, dialog_id::Ok), Qt::LeftButton);
        });
        return sketch->lastObject != last ? sketch->lastObject : nullptr;
    }
    // Display > Hide for the selection (its text names what is selected).
    QAction* hideItem() const {
        return testing::menuBarItemWhere(frame, [](const QAction* action) {
            return action->text().startsWith(QStringLiteral("&Hide ")) &&
                   action->text().endsWith(QStringLiteral("\tCtrl+H"));
        });
    }
    // A place in the view over a link of the balloon of the given region type.
    bool linkPoint(InfoBalloon* balloon, std::int32_t type, QPoint* out) const {
        CurrentSketchScope scope(sketch);
        for (int y = balloon->frame.top; y < balloon->frame.bottom; ++y) {
            for (int x = balloon->frame.left; x < balloon->frame.right; ++x) {
                LiveRegion* link = nullptr;
                const Point16 at{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
                if (balloonAtPoint(at, &link) == balloon && link != nullptr && link->type == type) {
                    *out = QPoint(x - sketch->window.left, y - sketch->window.top);
                    return true;
                }
            }
        }
        return false;
    }
    // Chooses the item of the balloon's own menu (the right button on it).
    void chooseFromBalloonMenu(InfoBalloon* balloon, const QString& item) {
        const QPoint inside(balloon->frame.left + 8 - sketch->window.left, balloon->frame.top + 8 - sketch->window.top);
        auto chosen = std::make_shared<bool>(false);
        testing::closeWhen(
            frame, [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
            [chosen, item] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (menu == nullptr || *chosen) return;
                for (QAction* action : menu->actions()) {
                    if (action->text() == item) {
                        *chosen = true;
                        menu->setActiveAction(action);
                        QTest::keyClick(menu, Qt::Key_Return);
                        return;
                    }
                }
                menu->close();
            });
        QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, inside);
        QApplication::processEvents();
        EXPECT_TRUE(*chosen) << item.toStdString();
    }
    // Drags the point by `by` in `steps` moves, each applied at the engine's
    // heartbeat on the fixture's hand-moved clock.
    void drag(GObj* point, QPoint by, int steps = 6) {
        pickTool(1);
        const QPoint from = viewPointOf(point);
        const DPoint start = pointData(point).location;
        // The pointer comes to the point before it presses, as a hand's does.
        QApplication::setActiveWindow(frame);
        QTest::mouseMove(viewport(), from);
        QApplication::processEvents();
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= steps; ++step) {
            const QPoint to = from + by * step / steps;
            QTest::mouseMove(viewport(), to);
            testing::spinEventLoopUntil([&] {
                clock.advance(20);
                const DPoint at = pointData(point).location;
                return at.x == start.x + (to - from).x() && at.y == start.y + (to - from).y();
            }, 2000);
        }
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, from + by);
        settle();
    }
    // The samples of a curve with no ink drawn near them, the view
    // unselected.
    std::vector<std::int32_t> samplesWithoutInk(GObj* curve) {
        selectOnly({});
        settle();
        const QImage shot = viewShot();
        const SamplerData& data = samplerData(curve);
        std::vector<std::int32_t> bare;
        for (std::int32_t i = 0; i < data.settings.sampleCount; ++i) {
            const SampleRec* s = sampleAt(data, i);
            const QPoint at(static_cast<int>(std::lround(s->x)) - sketch->window.left,
                            static_cast<int>(std::lround(s->y)) - sketch->window.top);
            if (!drawnNear(shot, at)) bare.push_back(i);
        }
        return bare;
    }
    // What the view shows.
    QImage viewShot() const { return viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Whether anything but the background is drawn within two pixels of the place.
    static bool drawnNear(const QImage& shot, QPoint at) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p = at + QPoint(dx, dy);
                if (shot.rect().contains(p) && (shot.pixel(p) & 0xFFFFFF) != 0xFFFFFF) return true;
            }
        return false;
    }
    std::vector<GObj*> textObjects() const {
        std::vector<GObj*> found;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            if (showsText(obj)) found.push_back(obj);
        return found;
    }
    // The pairs of text objects whose boxes meet, as "i/j".
    std::vector<std::string> overlaps() const {
        const std::vector<GObj*> texts = textObjects();
        std::vector<std::string> met;
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                if (rectsIntersect(texts[i]->screenBox, texts[j]->screenBox))
                    met.push_back(std::to_string(i) + "/" + std::to_string(j));
        return met;
    }
    // What a caption shows before its value: "Area △ABC" of "Area △ABC = …".
    static std::string nameInCaption(const GObj* obj) {
        const std::string text = captionText(obj);
        return text.substr(0, text.find(" = "));
    }
    // The name of a figure's image: each point of "Area △ABC" primed, "Area
    // △A'B'C'" (not "Area △ABC'", which names the points A, B and C'); a
    // second image of the same figure "Area △A''B''C''".
    static std::string primedEach(const std::string& name, std::size_t primes = 1) {
        const std::size_t points = name.rfind(' ') + 1 + std::string("△").size();
        std::string out = name.substr(0, points);
        for (std::size_t i = points; i < name.size(); ++i) {
            out += name[i];
            out.append(primes, '\'');
        }
        return out;
    }
    // The view compared with its reference picture, kept beside the test's
    // working directory as `name` for a look.
    void compareWithReference(const QString& name) {
        selectOnly({});
        settle();
        const QImage shot = viewShot();
        shot.save(QDir::current().filePath(name), "PNG");
        const QString path = QStringLiteral("tests/dialogs/reference/lessons/") + name;
        const QImage expected = testing::referenceImage(path, shot);
        ASSERT_FALSE(expected.isNull()) << "missing " << path.toStdString();
        EXPECT_EQ(shot.size(), expected.size());
        EXPECT_LE(testing::differingPixels(shot, expected, 24), 40)
            << "compare " << name.toStdString() << " in the test's working directory with the reference";
    }
    // The objects made, previews left out. Once an engine pass has seen the
    // pointer over the view, a point tool keeps its hidden preview point last
    // in the sketch and the click makes that preview the point: whether the
    // pass came first depends on the machine's speed, so a click is judged by
    // what it made, not by a change of the last object.
    int madeCount() const {
        int count = 0;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            if (obj->preview == 0) ++count;
        return count;
    }
    GObj* lastMade() const {
        GObj* last = nullptr;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            if (obj->preview == 0) last = obj;
        return last;
    }
    // The image the Transform menu's `item` makes of `pre` (a dialog taken
    // with OK as it opens), or null when it made none.
    GObj* imageBy(GObj* pre, const QString& item) {
        selectOnly({pre});
        GObj* last = sketch->lastObject;
        if (item.endsWith(QStringLiteral("…"))) {
            run<CTransformDlg>(item, [](CTransformDlg* dialog) {
                QTest::mouseClick(static_cast<QAbstractButton*>(dialogControl(dialog, dialog_id::Ok)), Qt::LeftButton);
            });
        } else {
            choose(item);
        }
        settle();
        return sketch->lastObject != last ? sketch->lastObject : nullptr;
    }
    // The first object made by the construction `id`.
    GObj* firstOf(ConstraintId id) const {
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            if (obj->constraint == id) return obj;
        return nullptr;
    }
    static double distance(GObj* p, GObj* q) {
        const DPoint a = pointData(p).location;
        const DPoint b = pointData(q).location;
        return std::hypot(a.x - b.x, a.y - b.y);
    }
};

// Three lengths, an angle, an area, a calculation and a parameter made in a
// row: each caption comes below the last, none on another, and so they stay
// after the document is saved and opened again.
TEST_F(LessonWindowTest, NewCaptionsComeBelowTheLastWhereTheyCanBeRead) {
    GObj* a = point(150, 100);
    GObj* b = point(350, 120);
    GObj* c = point(230, 300);
    GObj* ab = segment(a, b);
    GObj* bc = segment(b, c);
    GObj* ca = segment(c, a);
    GObj* interior = construct({a, b, c}, QStringLiteral("Triangle I&nterior"));
    ASSERT_NE(interior, nullptr);
    ASSERT_EQ(interior->constraint, constraint::PolygonFromPoints);
    std::vector<GObj*> made;
    for (GObj* side : {ca, ab, bc}) made.push_back(construct({side}, QStringLiteral("&Length")));
    made.push_back(construct({a, b, c}, QStringLiteral("&Angle")));
    made.push_back(construct({interior}, QStringLiteral("Ar&ea")));
    made.push_back(calculateTyped(QStringLiteral("1+2")));
    for (GObj* obj : made) ASSERT_NE(obj, nullptr);
    EXPECT_EQ(textObjects().size(), made.size());
    EXPECT_EQ(overlaps(), std::vector<std::string>{});
    frame->grab().save(QDir::current().filePath("lesson_captions.png"), "PNG");
    // Columns: each below the one before at its left edge, or, where the
    // figure is reached, in a new column further right.
    for (std::size_t i = 1; i < made.size(); ++i) {
        if (made[i]->screenBox.left == made[i - 1]->screenBox.left)
            EXPECT_GT(made[i]->screenBox.top, made[i - 1]->screenBox.top) << i;
        else
            EXPECT_GT(made[i]->screenBox.left, made[i - 1]->screenBox.left) << i;
    }
    // The calculation of numbers alone opens again with the rest, each where
    // it was and with its decimals.
    std::vector<Rect16> boxes;
    for (GObj* obj : made) boxes.push_back(obj->screenBox);
    const std::string sumShown = captionText(made.back());
    saveAndReopen(QStringLiteral("captions.vqd"));
    const std::vector<GObj*> reopened = textObjects();
    ASSERT_EQ(reopened.size(), made.size());
    EXPECT_EQ(overlaps(), std::vector<std::string>{});
    for (std::size_t i = 0; i < reopened.size(); ++i) {
        EXPECT_EQ(reopened[i]->screenBox.left, boxes[i].left) << i;
        EXPECT_EQ(reopened[i]->screenBox.top, boxes[i].top) << i;
    }
    EXPECT_EQ(captionText(reopened.back()), sumShown);
    // New captions after the reopening come below the last still, or in the
    // next column.
    GObj* more = calculateTyped(QStringLiteral("2*3"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(overlaps(), std::vector<std::string>{});
    const Rect16& last = reopened.back()->screenBox;
    EXPECT_TRUE(more->screenBox.left == last.left ? more->screenBox.top > last.top : more->screenBox.left > last.left);
}


// A custom tool made of two points, their segment, its length and a
// calculation from it: each playback's captions come below the column of
// those already there, and so they stay after saving and opening.
TEST_F(LessonWindowTest, CaptionsACustomToolMakesComeBelowTheLast) {
    GObj* a = point(100, 300);
    GObj* b = point(220, 320);
    GObj* ab = segment(a, b);
    GObj* length = construct({ab}, QStringLiteral("&Length"));
    ASSERT_NE(length, nullptr);
    selectOnly({});
    GObj* doubled = calculateTyped(QStringLiteral("*2"), length);
    ASSERT_NE(doubled, nullptr);
    selectOnly({a, b, ab, length, doubled});
    createTool();
    ASSERT_EQ(sketch->document->tools.size(), 1u);
    useToolMenu(QStringLiteral("Tool #1"));
    selectOnly({});
    for (QPoint at : {QPoint(320, 120), QPoint(420, 160), QPoint(300, 250), QPoint(440, 300)}) handClick(at);
    settle();
    selectDefaultTool();
    // Two playbacks: six captions in all.
    EXPECT_EQ(textObjects().size(), 6u);
    EXPECT_EQ(overlaps(), std::vector<std::string>{});
    frame->grab().save(QDir::current().filePath("lesson_tool_captions.png"), "PNG");
    saveAndReopen(QStringLiteral("tool.vqd"));
    EXPECT_EQ(textObjects().size(), 6u);
    EXPECT_EQ(overlaps(), std::vector<std::string>{});
}

// A tool made of a triangle's perpendicular bisectors, where they meet, an
// angle there, a side's length and a calculation from it: each step of the
// Script View names its objects as the step's Object page names them (one
// name for one object, subscripts set as subscripts), and the calculation's
// step shows its expression.
TEST_F(LessonWindowTest, ScriptViewStepsNameTheirObjectsAsTheObjectPageDoes) {
    GObj* a = point(100, 300);
    GObj* b = point(260, 320);
    GObj* c = point(180, 150);
    GObj* ab = segment(a, b);
    GObj* bc = segment(b, c);
    GObj* mab = construct({ab}, QStringLiteral("&Midpoint"));
    GObj* mbc = construct({bc}, QStringLiteral("&Midpoint"));
    GObj* pab = construct({ab, mab}, QStringLiteral("Perpen&dicular Line"));
    GObj* pbc = construct({bc, mbc}, QStringLiteral("Perpen&dicular Line"));
    GObj* centre = construct({pab, pbc}, QStringLiteral("&Intersection"));
    GObj* angle = construct({a, centre, b}, QStringLiteral("&Angle"));
    GObj* length = construct({ab}, QStringLiteral("&Length"));
    ASSERT_TRUE(mab && mbc && pab && pbc && centre && angle && length);
    selectOnly({});
    GObj* doubled = calculateTyped(QStringLiteral("*2"), length);
    ASSERT_NE(doubled, nullptr);
    selectOnly({a, b, c, ab, bc, mab, mbc, pab, pbc, centre, angle, length, doubled});
    createTool();
    CScriptView* bar = app->scriptView();
    ASSERT_NE(bar, nullptr);
    if (!bar->isVisible()) useToolMenu(QStringLiteral("Show Script View"));
    ASSERT_TRUE(bar->isVisible());

    int steps = 0;
    for (int row = 0; row < bar->rows().count(); ++row) {
        if (bar->rows().row(row).kind != ScriptRowKind::Step) continue;
        ++steps;
        const QString step = QString::fromStdString(plainText(bar->rows().text(row)));
        EXPECT_FALSE(step.contains(u'[')) << step.toStdString() << ": a subscript is set as one";
        // The row's menu opens the step's Object page.
        std::unique_ptr<QMenu> menu(bar->rowMenu(row));
        ASSERT_NE(menu, nullptr);
        QAction* properties = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == "Pr&operties…") properties = action;
        ASSERT_NE(properties, nullptr);
        QString described;
        whenSheet(frame, [&](CPropDlg* sheet) {
            auto* page = dynamic_cast<PropObjectPage*>(sheet->activePage());
            ASSERT_NE(page, nullptr);
            ASSERT_NE(page->description(), nullptr);
            described = QString::fromStdString(plainText(page->description()->text()));
            press(sheet, 2);
        });
        properties->trigger();
        QApplication::processEvents();
        ASSERT_FALSE(described.isEmpty()) << step.toStdString();
        // A step with a text of its own ("Let E = midpoint of AC.") says
        // what the Object page says ("Midpoint E is the midpoint of AC.").
        const QString number = QStringLiteral("%1. ").arg(bar->rows().row(row).number);
        static const QRegularExpression let(QStringLiteral("^Let (.+) = (.+)$"));
        const QRegularExpressionMatch own = let.match(step.mid(number.size()));
        if (own.hasMatch())
            EXPECT_TRUE(described.endsWith(own.captured(1) + " is the " + own.captured(2)))
                << step.toStdString() << " | " << described.toStdString();
        else
            EXPECT_EQ(step.toStdString(), (number + described).toStdString());
        if (bar->rows().row(row).number == 10) {
            EXPECT_TRUE(step.contains(QStringLiteral("calculation")) && step.endsWith(QStringLiteral("*2.")))
                << step.toStdString() << ": the calculation's step shows its expression";
        }
    }
    EXPECT_EQ(steps, 10);
}

// Trace Point leaves the point's trail where it went, during the drag and
// after it, until Erase Traces takes it away.
TEST_F(LessonWindowTest, ATracedPointLeavesItsTrail) {
    GObj* a = point(100, 200);
    GObj* b = point(300, 120);
    settle();
    selectOnly({a});
    choose(QStringLiteral("&Trace Point"));
    EXPECT_NE(a->traced, 0);
    selectOnly({});
    const QPoint from = viewPointOf(a);
    drag(a, QPoint(240, 0));
    const QImage shot = viewShot();
    shot.save(QDir::current().filePath("lesson_trace.png"), "PNG");
    for (int x : {40, 80, 120, 160, 200}) EXPECT_TRUE(drawnNear(shot, from + QPoint(x, 0))) << "trail at " << x;
    EXPECT_FALSE(drawnNear(shot, from + QPoint(120, 60))) << "nothing off the path";
    (void)b;
    QAction* erase = testing::menuItemStartingWith(frame, QStringLiteral("&Erase Traces"));
    ASSERT_NE(erase, nullptr);
    EXPECT_TRUE(erase->isEnabled());
    erase->trigger();
    settle();
    EXPECT_FALSE(drawnNear(viewShot(), from + QPoint(120, 0))) << "erased";
}

// A traced segment leaves its sweep while its end is dragged, before the
// button is let go; Erase Traces takes it away.
TEST_F(LessonWindowTest, ATracedSegmentLeavesItsSweepDuringTheDrag) {
    GObj* a = point(100, 250);
    GObj* b = point(300, 250);
    GObj* ab = segment(a, b);
    settle();
    selectOnly({ab});
    choose(QStringLiteral("&Trace Segment"));
    EXPECT_NE(ab->traced, 0);
    selectOnly({});
    pickTool(1);
    const QPoint from = viewPointOf(b);
    const DPoint start = pointData(b).location;
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(viewport(), from + QPoint(0, -30 * step));
        testing::spinEventLoopUntil([&] {
            clock.advance(20);
            return pointData(b).location.y == start.y - 30 * step;
        }, 2000);
    }
    settle();
    const QImage during = viewShot();
    during.save(QDir::current().filePath("lesson_trace_segment.png"), "PNG");
    // Where the segment stood after the first and second step, and no more.
    for (int step : {1, 2}) {
        const QPoint middle = (viewPointOf(a) + from + QPoint(0, -30 * step)) / 2;
        EXPECT_TRUE(drawnNear(during, middle)) << "sweep of step " << step;
    }
    EXPECT_FALSE(drawnNear(during, QPoint(200, 320))) << "nothing below the segment";
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(0, -120));
    settle();
    const QPoint kept = (viewPointOf(a) + from + QPoint(0, -30)) / 2;
    EXPECT_TRUE(drawnNear(viewShot(), kept)) << "the sweep stays after the drag";
    QAction* erase = testing::menuItemStartingWith(frame, QStringLiteral("&Erase Traces"));
    ASSERT_NE(erase, nullptr);
    erase->trigger();
    settle();
    EXPECT_FALSE(drawnNear(viewShot(), kept)) << "erased";
}

// A point's coordinates on a square grid are rectangular: Abscissa and
// Ordinate are offered, Coordinates reads "(x, y)" in the values' face.
TEST_F(LessonWindowTest, ASquareGridMeasuresRectangularCoordinates) {
    choose(QStringLiteral("&Define Coordinate System"));
    settle();
    GObj* p = point(400, 80);
    selectOnly({p});
    QAction* abscissa = menuBarItem(QStringLiteral("Abscissa (&x)"));
    ASSERT_NE(abscissa, nullptr) << "not offered as polar distance";
    EXPECT_TRUE(abscissa->isEnabled());
    EXPECT_EQ(menuBarItem(QStringLiteral("Polar Distance (r)")), nullptr);
    GObj* x = construct({p}, QStringLiteral("Abscissa (&x)"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->constraint, constraint::MeasurementAbscissa);
    GObj* coordinates = construct({p}, QStringLiteral("Coordina&tes"));
    ASSERT_NE(coordinates, nullptr);
    EXPECT_EQ(coordinates->constraint, constraint::MeasurementRectCoordinates);
    frame->grab().save(QDir::current().filePath("lesson_coordinates.png"), "PNG");
    const std::string text = plainText(textData(coordinates).tree);
    EXPECT_EQ(text.find("°"), std::string::npos) << text;
    EXPECT_EQ(textData(coordinates).textStyle.font, measureData(x).captionStyle.font)
        << "the face of the measurement beside it";
    EXPECT_EQ(textData(coordinates).textStyle.size, measureData(x).captionStyle.size);
}

// A calculation from three lengths shows its value with the hundredths the
// lengths show.
TEST_F(LessonWindowTest, ACalculationShowsTheDecimalsOfItsUnits) {
    GObj* a = point(150, 100);
    GObj* b = point(350, 120);
    GObj* c = point(230, 300);
    std::vector<GObj*> lengths;
    for (GObj* side : {segment(c, a), segment(a, b), segment(b, c)})
        lengths.push_back(construct({side}, QStringLiteral("&Length")));
    for (GObj* length : lengths) ASSERT_NE(length, nullptr);
    double sum = 0;
    for (GObj* length : lengths) sum += measureData(length).value;
    GObj* last = sketch->lastObject;
    selectOnly({});
    calculate(QStringLiteral("Calc&ulate…"), [&](CCalcDialog* dialog) {
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            if (i > 0) QTest::keyClicks(dialog->line(), QStringLiteral("+"));
            EXPECT_TRUE(dialog->insertPicked(lengths[i]));
        }
        QTest::mouseClick(dialogButton(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    ASSERT_NE(sketch->lastObject, last);
    GObj* total = sketch->lastObject;
    EXPECT_NEAR(measureData(total).value, sum, 1e-9);
    const std::string shown = captionText(total);
    const std::string hundredths = QString::number(sum, 'f', 2).toStdString();
    EXPECT_NE(shown.find(hundredths), std::string::npos) << shown << " for " << sum;
    for (GObj* length : lengths) EXPECT_NE(captionText(length).find('.'), std::string::npos) << captionText(length);
}

// Preferences give new values their decimals; a caption keeps those it was
// made with, so that what the user read stays, until its own Properties
// change it: thousandths then tenths leave the thousandths caption as it is.
TEST_F(LessonWindowTest, PreferencesGiveNewValuesTheirDecimalsAndLeaveTheOldAsTheyWere) {
    GObj* a = point(150, 100);
    GObj* b = point(350, 120);
    GObj* ab = segment(a, b);
    const auto setLengthPrecision = [&](int index) {
        bool acted = false;
        const std::function<void(int)> when = [&](int triesLeft) {
            QTimer::singleShot(10, frame, [&, triesLeft] {
                auto* sheet = dynamic_cast<CPrefDlg*>(QApplication::activeModalWidget());
                if (sheet == nullptr) {
                    if (triesLeft > 0) when(triesLeft - 1);
                    return;
                }
                acted = true;
                sheet->setActivePage(0);
                auto* combo = qobject_cast<QComboBox*>(dialogControl(sheet->page(0), 1108));
                ASSERT_NE(combo, nullptr);
                combo->setCurrentIndex(index);
                QTest::mouseClick(qobject_cast<QAbstractButton*>(dialogControl(sheet, dialog_id::Ok)), Qt::LeftButton);
            });
        };
        when(500);
        choose(QStringLiteral("Pre&ferences…"));
        settle();
        EXPECT_TRUE(acted);
    };
    const auto decimals = [](const GObj* obj) {
        const std::string text = captionText(obj);
        const std::size_t point = text.find('.');
        if (point == std::string::npos) return 0;
        std::size_t end = point + 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        return static_cast<int>(end - point - 1);
    };
    GObj* hundredths = construct({ab}, QStringLiteral("&Length"));
    ASSERT_NE(hundredths, nullptr);
    EXPECT_EQ(decimals(hundredths), 2) << captionText(hundredths);
    setLengthPrecision(3);
    GObj* thousandths = construct({ab}, QStringLiteral("&Length"));
    ASSERT_NE(thousandths, nullptr);
    EXPECT_EQ(decimals(thousandths), 3) << captionText(thousandths);
    EXPECT_EQ(decimals(hundredths), 2) << captionText(hundredths);
    selectOnly({});
    GObj* doubled = calculateTyped(QStringLiteral("*2"), hundredths);
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(decimals(doubled), 3) << "a new length calculation: " << captionText(doubled);
    setLengthPrecision(1);
    GObj* tenths = construct({ab}, QStringLiteral("&Length"));
    ASSERT_NE(tenths, nullptr);
    EXPECT_EQ(decimals(tenths), 1) << captionText(tenths);
    EXPECT_EQ(decimals(thousandths), 3) << captionText(thousandths);
    EXPECT_EQ(decimals(doubled), 3) << captionText(doubled);
    EXPECT_EQ(decimals(hundredths), 2) << captionText(hundredths);
    EXPECT_EQ(overlaps(), std::vector<std::string>{});
}

// Text Style… and its palette apply to every object that shows text: a
// measurement, a calculation, a table and a button alone enable them.
TEST_F(LessonWindowTest, TextStyleIsOfferedForEveryKindThatIsText) {
    GObj* a = point(150, 100);
    GObj* b = point(350, 120);
    GObj* length = construct({segment(a, b)}, QStringLiteral("&Length"));
    GObj* sum = calculateTyped(QStringLiteral("1+2"));
    GObj* table = construct({length}, QStringLiteral("&Tabulate"));
    for (GObj* obj : {length, sum, table}) {
        ASSERT_NE(obj, nullptr);
        SCOPED_TRACE(obj->kind);
        selectOnly({obj});
        QAction* style = menuBarItem(QStringLiteral("Te&xt Style…"));
        ASSERT_NE(style, nullptr);
        EXPECT_TRUE(style->isEnabled());
    }
    selectOnly({a});
    QAction* style = menuBarItem(QStringLiteral("Te&xt Style…"));
    ASSERT_NE(style, nullptr);
    EXPECT_FALSE(style->isEnabled()) << "a point whose label is hidden shows no text";
}

// The calculator reads the sketch's values by the names they show: a length
// clicked in goes in as "m AB", a new function's preview names it f, the
// Values menu lists e as a plain letter, and typing a parameter's name puts
// the parameter in.
TEST_F(LessonWindowTest, TheCalculatorNamesValuesAsTheSketchShowsThem) {
    GObj* a = point(150, 100);
    GObj* b = point(350, 120);
    GObj* length = construct({segment(a, b)}, QStringLiteral("&Length"));
    ASSERT_NE(length, nullptr);
    GObj* parameter = nullptr;
    run<ParameterDlg>(QStringLiteral("New &Parameter…"), [](ParameterDlg* dialog) {
        QTest::mouseClick(dialogButton(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    settle();
    parameter = sketch->lastObject;
    ASSERT_EQ(parameter->kind, kind::Expression);
    const std::u16string parameterName(getObjectLabel(parameter, 1));
    ASSERT_FALSE(parameterName.empty());

    const QPoint at((length->screenBox.left + length->screenBox.right) / 2 - sketch->window.left,
                    (length->screenBox.top + length->screenBox.bottom) / 2 - sketch->window.top);
    selectOnly({parameter});
    calculate(QStringLiteral("Calc&ulate…"), [&](CCalcDialog* dialog) {
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        ASSERT_EQ(calcTokenCount(), 1);
        EXPECT_EQ(QString::fromStdU16String(calcCellText(0)), QStringLiteral("m AB"));
        QMenu values;
        dialog->fillMenu(calc_dialog_id::ValuesMenu, &values);
        QStringList texts;
        for (QAction* item : values.actions())
            if (!item->isSeparator()) texts << item->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("e"))) << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("m AB"))) << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts.contains(QString::fromStdU16String(parameterName))) << texts.join(u'|').toStdString();
        // The selected parameter, typed by its name.
        QTest::keyClicks(dialog->line(), QStringLiteral("+") + QString::fromStdU16String(parameterName));
        testing::spinEventLoopUntil([] { return calcTokenCount() == 3; }, 3000);
        ASSERT_EQ(calcTokenCount(), 3);
        EXPECT_EQ(calcRowTokens()[2] & kTokenClassMask, 0x6000) << "a reference, not a function";
        EXPECT_EQ(calcCellText(2), parameterName);
    });
    calculate(QStringLiteral("&New Function…"), [&](CCalcDialog* dialog) {
        EXPECT_EQ(QString::fromStdU16String(calcPreview().text), QStringLiteral("f(x) ="));
        // Its definition typed: the preview under it stays the left-hand side.
        QTest::keyClicks(dialog->line(), QStringLiteral("x^2-2*x"));
        testing::spinEventLoopUntil([] { return calcTokenCount() == 7; }, 3000);
        EXPECT_EQ(calcTokenCount(), 7);
        auto* preview = qobject_cast<QAbstractButton*>(dialogControl(dialog, calc_dialog_id::Preview));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->text(), QStringLiteral("f(x) =")) << preview->text().toStdString();
    });
}

// A point dragged together with its coordinates: the caption moves along
// and reads the point's new place.
TEST_F(LessonWindowTest, ACaptionDraggedWithItsPointReadsTheNewPlace) {
    choose(QStringLiteral("&Define Coordinate System"));
    settle();
    GObj* p = point(420, 90);
    GObj* coordinates = construct({p}, QStringLiteral("Coordina&tes"));
    ASSERT_NE(coordinates, nullptr);
    const std::string before = plainText(textData(coordinates).tree);
    selectOnly({p, coordinates});
    const Rect16 box = coordinates->screenBox;
    pickTool(1);
    // Dragging the selected point moves the selected caption with it.
    const QPoint from = viewPointOf(p);
    const DPoint start = pointData(p).location;
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(viewport(), from + QPoint(-15 * step, 10 * step));
        testing::spinEventLoopUntil([&] {
            clock.advance(20);
            return pointData(p).location.x == start.x - 15 * step;
        }, 2000);
    }
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(-60, 40));
    settle();
    ASSERT_EQ(pointData(p).location.x, start.x - 60);
    EXPECT_EQ(coordinates->screenBox.left, box.left - 60) << "the caption came along";
    const std::string after = plainText(textData(coordinates).tree);
    EXPECT_NE(after, before) << "the caption reads the new place";
    // What a fresh compute gives is what it shows.
    {
        CurrentSketchScope scope(sketch);
        recomputeGObj(coordinates, nullptr, false);
    }
    EXPECT_EQ(plainText(textData(coordinates).tree), after);
}

// Tabulate on a point's coordinates: a column headed by the point with its
// coordinates in the cell.
TEST_F(LessonWindowTest, TabulatedCoordinatesFillTheirCell) {
    choose(QStringLiteral("&Define Coordinate System"));
    settle();
    GObj* p = point(420, 90);
    GObj* coordinates = construct({p}, QStringLiteral("Coordina&tes"));
    ASSERT_NE(coordinates, nullptr);
    GObj* table = construct({coordinates}, QStringLiteral("&Tabulate"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->kind, kind::Table);
    const TableData& data = tableData(table);
    ASSERT_GE(data.rowCount, 3);
    ASSERT_EQ(data.columnCount, 2);
    // The coordinates without the point's name, which heads the column.
    const std::string cell = plainText(data.cells[2 * data.columnCount + 1].tree);
    const std::string caption = plainText(textData(coordinates).tree);
    ASSERT_NE(caption.find(": ("), std::string::npos) << caption;
    EXPECT_EQ(cell, caption.substr(caption.find('(')));
    EXPECT_NE(cell.find(','), std::string::npos) << cell;
}

// A second page added by Document Options shows its tabs at once, and a
// two-page document opens with them; captions dragged to a place come back
// there.
TEST_F(LessonWindowTest, PageTabsAndCaptionPlacesSurviveSavingAndOpening) {
    GObj* a = point(150, 100);
    GObj* b = point(350, 120);
    GObj* length = construct({segment(a, b)}, QStringLiteral("&Length"));
    GObj* sum = construct({a, b}, QStringLiteral("&Distance"));
    ASSERT_NE(length, nullptr);
    ASSERT_NE(sum, nullptr);
    // Each caption dragged to a place of its own.
    pickTool(1);
    const std::vector<QPoint> places{{300, 300}, {120, 340}};
    std::vector<GObj*> captions{length, sum};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        GObj* caption = captions[i];
        selectOnly({});
        const QPoint grip(caption->screenBox.left + 4 - sketch->window.left,
                          (caption->screenBox.top + caption->screenBox.bottom) / 2 - sketch->window.top);
        const QPoint by = places[i] - QPoint(caption->screenBox.left - sketch->window.left,
                                             caption->screenBox.top - sketch->window.top);
        const int startLeft = caption->screenBox.left;
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, grip);
        for (int step = 1; step <= 3; ++step) {
            QTest::mouseMove(viewport(), grip + by * step / 3);
            testing::spinEventLoopUntil([&] {
                clock.advance(20);
                return caption->screenBox.left == startLeft + (by * step / 3).x();
            }, 2000);
        }
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, grip + by);
        settle();
        ASSERT_EQ(QPoint(caption->screenBox.left - sketch->window.left, caption->screenBox.top - sketch->window.top),
                  places[i]);
    }
    const std::vector<Rect16> boxes{length->screenBox, sum->screenBox};

    run<CDocOptions>(QStringLiteral("&Document Options…"), [](CDocOptions* dialog) {
        dialog->execPopup = [](QMenu* menu, QPoint) -> QAction* {
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("&Blank Page")) return action;
            return nullptr;
        };
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        QTest::mouseClick(dialogButton(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    settle();
    ASSERT_EQ(window->document()->record()->pages.size(), 2u);
    QTabBar* tabs = window->pageTabs()->tabs();
    EXPECT_TRUE(tabs->isVisible()) << "tabs for the new page";
    EXPECT_GT(tabs->width(), 40);
    EXPECT_GT(window->pageTabs()->width(), 40);
    // Back to the first page to save it as the one shown.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    settle();

    saveAndReopen(QStringLiteral("pages.vqd"));
    ASSERT_EQ(window->document()->record()->pages.size(), 2u);
    tabs = window->pageTabs()->tabs();
    EXPECT_TRUE(tabs->isVisible()) << "tabs when the document opens";
    EXPECT_GT(tabs->width(), 40);
    std::vector<Rect16> reopened;
    for (GObj* obj : textObjects()) reopened.push_back(obj->screenBox);
    ASSERT_EQ(reopened.size(), boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(reopened[i].left, boxes[i].left) << i;
        EXPECT_EQ(reopened[i].top, boxes[i].top) << i;
    }
}

// The locus of the midpoint of a segment from a point on a circle is a
// closed curve: it is drawn whole, also where its driver's parameter wraps.
TEST_F(LessonWindowTest, AClosedLocusIsDrawnWithoutAGap) {
    GObj* centre = point(250, 220);
    GObj* rim = point(400, 220);
    GObj* fixed = point(120, 100);
    GObj* driver = nullptr;
    GObj* midpoint = nullptr;
    {
        CurrentSketchScope scope(sketch);
        GObj* circle = testing::constructInSketch(constraint::CircleFromTwoPoints, {centre, rim});
        driver = testing::constructInSketch(constraint::PointOnPath, {circle});
        midpoint = testing::constructInSketch(constraint::Midpoint,
                                              {testing::constructInSketch(constraint::Segment, {driver, fixed})});
    }
    ASSERT_NE(midpoint, nullptr);
    settle();
    GObj* locus = construct({driver, midpoint}, QStringLiteral("Loc&us"));
    ASSERT_NE(locus, nullptr);
    ASSERT_EQ(locus->constraint, constraint::GeomLocus);
    // With as many samples as it is made with, the first ones where the
    // parameter wraps run straight up, pixel by pixel: they are drawn too.
    EXPECT_EQ(samplesWithoutInk(locus), std::vector<std::int32_t>{});
    // Few samples, so that the piece across the wrap is long enough to see.
    {
        CurrentSketchScope scope(sketch);
        while (samplerData(locus).settings.sampleCount > 40 && stepSamplerResolution(locus, false)) {
        }
        recomputeGObj(locus, &sketch->invalidRect, true);
        sketchInvalidateRect(sketch->window);
    }
    selectOnly({});
    settle();
    const SamplerData& data = samplerData(locus);
    ASSERT_EQ(data.settings.endKind, kSamplerClosed);
    const std::int32_t n = data.settings.sampleCount;
    ASSERT_GT(n, 4);
    ASSERT_LT(n, 100);
    const SampleRec* first = sampleAt(data, 0);
    const SampleRec* last = sampleAt(data, n - 1);
    const QPoint across(static_cast<int>((first->x + last->x) / 2) - sketch->window.left,
                        static_cast<int>((first->y + last->y) / 2) - sketch->window.top);
    const QPoint inside(static_cast<int>(first->x + (sampleAt(data, 1)->x - first->x) / 2) - sketch->window.left,
                        static_cast<int>(first->y + (sampleAt(data, 1)->y - first->y) / 2) - sketch->window.top);
    const QImage shot = viewShot();
    EXPECT_TRUE(drawnNear(shot, inside)) << "an ordinary piece";
    EXPECT_TRUE(drawnNear(shot, across)) << "the piece where the parameter wraps";
}

// Minus signs sit at the height of the digits' middle, in tick labels and in
// captions alike, not on the baseline.
TEST_F(LessonWindowTest, MinusSignsStandAtTheMiddleOfTheDigits) {
    choose(QStringLiteral("&Define Coordinate System"));
    settle();
    GObj* negative = calculateTyped(QStringLiteral("0-5"));
    ASSERT_NE(negative, nullptr);
    selectOnly({});
    settle();
    const QImage shot = viewShot();
    shot.save(QDir::current().filePath("lesson_minus.png"), "PNG");
    // "0 − 5 = –5.00": the operator's minus and the value's dash are thin
    // bars, columns with one short run of ink.
    const Rect16 box = negative->screenBox;
    const int left = box.left - sketch->window.left;
    const int top = box.top - sketch->window.top;
    struct Bar {
        int from;
        int to;
        double middle;
    };
    std::vector<Bar> bars;
    for (int x = left; x < box.right - sketch->window.left; ++x) {
        std::vector<std::pair<int, int>> runs;
        for (int y = top; y < box.bottom - sketch->window.top; ++y) {
            const bool ink = qGray(shot.pixel(x, y)) < 140;
            if (ink && (runs.empty() || runs.back().second != y - 1)) runs.push_back({y, y});
            else if (ink) runs.back().second = y;
        }
        const bool thin = runs.size() == 1 && runs[0].second - runs[0].first <= 3;
        const double middle = thin ? (runs[0].first + runs[0].second) / 2.0 : 0;
        if (thin && !bars.empty() && bars.back().to == x - 1 && std::abs(bars.back().middle - middle) < 1)
            bars.back().to = x;
        else if (thin)
            bars.push_back({x, x, middle});
    }
    std::erase_if(bars, [](const Bar& bar) { return bar.to - bar.from < 3; });
    std::string found;
    for (const Bar& bar : bars) found += std::to_string(bar.from) + "-" + std::to_string(bar.to) + "@" + std::to_string(bar.middle) + " ";
    // The operator's minus first, the value's dash last.
    ASSERT_GE(bars.size(), 2u) << found;
    EXPECT_NEAR(bars.front().middle, bars.back().middle, 1.0) << "the minus stands where the dash stands: " << found;
}

// The Iterate dialog names an unlabelled pre-image by a label the sketch
// gives it, not by its numbered stand-in.
TEST_F(LessonWindowTest, IterateNamesUnlabelledPointsByTheirLabels) {
    GObj* a = point(150, 100);
    GObj* b = point(350, 120);
    GObj* onSide = construct({segment(a, b)}, QStringLiteral("&Point on "));
    ASSERT_NE(onSide, nullptr);
    {
        // A point that depends on it, to be its image.
        CurrentSketchScope scope(sketch);
        testing::constructInSketch(constraint::Midpoint,
                                   {testing::constructInSketch(constraint::Segment, {onSide, b})});
    }
    ASSERT_LT(onSide->label.originLevel, label_origin::Derived) << "no label settled yet";
    selectOnly({onSide});
    actOn<CIterateDlg>(testing::menuItemStartingWith(frame, QStringLiteral("&Iterate…")), [](CIterateDlg* dialog) {
        const std::u16string name = iterateCellText(dialog->setup(), 1, 0);
        EXPECT_FALSE(name.empty());
        EXPECT_NE(name.front(), u'#') << QString::fromStdU16String(name).toStdString();
    });
    // Cancelled, the command leaves the label as unsettled as it found it.
    EXPECT_LT(onSide->label.originLevel, label_origin::Derived);
}

// Lesson: the circumcircle of a triangle. Sides drawn with the Segment tool,
// perpendicular bisectors of two sides through their midpoints, their
// intersection as the centre, the circle through a vertex; the sides and the
// radius measured and summed; a vertex dragged; saved and opened again.
TEST_F(LessonWindowTest, LessonTheCircumcircleOfATriangle) {
    GObj* a = point(140, 280);
    GObj* b = point(420, 300);
    GObj* c = point(250, 90);
    GObj* ab = segment(a, b);
    GObj* bc = segment(b, c);
    GObj* ca = segment(c, a);
    GObj* mab = construct({ab}, QStringLiteral("&Midpoint"));
    GObj* mbc = construct({bc}, QStringLiteral("&Midpoint"));
    ASSERT_NE(mab, nullptr);
    ASSERT_NE(mbc, nullptr);
    GObj* first = construct({ab, mab}, QStringLiteral("Perpen&dicular Line"));
    GObj* second = construct({bc, mbc}, QStringLiteral("Perpen&dicular Line"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    GObj* centre = construct({first, second}, QStringLiteral("&Intersection"));
    ASSERT_NE(centre, nullptr);
    // The point selected first is the centre.
    GObj* circle = construct({centre, c}, QStringLiteral("&Circle by Center+Point"));
    ASSERT_NE(circle, nullptr);
    std::vector<GObj*> sides;
    for (GObj* side : {ab, bc, ca}) sides.push_back(construct({side}, QStringLiteral("&Length")));
    GObj* radius = construct({circle}, QStringLiteral("&Radius"));
    ASSERT_NE(radius, nullptr);
    // A vertex dragged: the circle goes on through all three.
    const DPoint was = pointData(a).location;
    selectOnly({});
    drag(a, QPoint(-40, 50));
    EXPECT_EQ(pointData(a).location.x, was.x - 40);
    for (GObj* vertex : {a, b, c}) EXPECT_NEAR(distance(centre, vertex), distance(centre, c), 1e-6);
    GObj* last = sketch->lastObject;
    selectOnly({});
    calculate(QStringLiteral("Calc&ulate…"), [&](CCalcDialog* dialog) {
        for (std::size_t i = 0; i < sides.size(); ++i) {
            if (i > 0) QTest::mouseClick(dialogButton(dialog, calc_dialog_id::Plus), Qt::LeftButton);
            EXPECT_TRUE(dialog->insertPicked(sides[i]));
        }
        QTest::mouseClick(dialogButton(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    ASSERT_NE(sketch->lastObject, last);
    GObj* perimeter = sketch->lastObject;
    const auto checkFigure = [&](const char* when) {
        SCOPED_TRACE(when);
        for (GObj* vertex : {a, b, c}) EXPECT_NEAR(distance(centre, vertex), distance(centre, c), 1e-6);
        double sum = 0;
        for (GObj* side : sides) sum += measureData(side).value;
        EXPECT_NEAR(measureData(perimeter).value, sum, 1e-9);
        EXPECT_NE(captionText(perimeter).find(QString::number(sum, 'f', 2).toStdString()), std::string::npos)
            << captionText(perimeter);
        EXPECT_EQ(overlaps(), std::vector<std::string>{});
    };
    checkFigure("built and dragged");
    const std::string radiusShown = captionText(radius);
    const std::string perimeterShown = captionText(perimeter);
    saveAndReopen(QStringLiteral("circumcircle.vqd"));
    const std::vector<GObj*> texts = textObjects();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(captionText(texts[3]), radiusShown);
    EXPECT_EQ(captionText(texts[4]), perimeterShown);
    EXPECT_EQ(overlaps(), std::vector<std::string>{});
    compareWithReference(QStringLiteral("circumcircle.png"));
}

// Lesson: graphing a function. A coordinate system, f(x) = x² − 2x typed
// into the calculator and plotted, a point put on the plot, its coordinates
// measured and tabulated, the point dragged along the plot; saved and opened.
TEST_F(LessonWindowTest, LessonGraphingAFunction) {
    choose(QStringLiteral("&Define Coordinate System"));
    settle();
    GObj* system = firstOf(constraint::CoordSys);
    ASSERT_NE(system, nullptr);
    GObj* before = sketch->lastObject;
    calculate(QStringLiteral("Plot New &Function…"), [&](CCalcDialog* dialog) {
        QTest::keyClicks(dialog->line(), QStringLiteral("x^2-2*x"));
        testing::spinEventLoopUntil([] { return calcTokenCount() == 7; }, 3000);
        QTest::mouseClick(dialogButton(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    ASSERT_NE(sketch->lastObject, before);
    settle();
    const CoordSysData& axes = coordSysData(system);
    const auto viewOf = [&](double x, double y) {
        return QPoint(static_cast<int>(std::lround(axes.origin.x + x * axes.xUnit)) - sketch->window.left,
                      static_cast<int>(std::lround(axes.origin.y - y * axes.yUnit)) - sketch->window.top);
    };
    // The Point tool on the plot where x is 3.
    pickTool(2);
    const int madeBefore = madeCount();
    click(viewOf(3, 3));
    ASSERT_EQ(madeCount(), madeBefore + 1);
    GObj* onPlot = lastMade();
    ASSERT_EQ(onPlot->constraint, constraint::PointOnPath);
    GObj* coordinates = construct({onPlot}, QStringLiteral("Coordina&tes"));
    ASSERT_NE(coordinates, nullptr);
    GObj* table = construct({coordinates}, QStringLiteral("&Tabulate"));
    ASSERT_NE(table, nullptr);
    const auto onTheParabola = [&](const char* when) {
        SCOPED_TRACE(when);
        const DPoint at = pointData(onPlot).location;
        const double x = (at.x - axes.origin.x) / axes.xUnit;
        const double y = (axes.origin.y - at.y) / axes.yUnit;
        EXPECT_NEAR(y, x * x - 2 * x, 1e-6);
        const std::string text = plainText(textData(coordinates).tree);
        EXPECT_NE(text.find(QString::number(x, 'f', 2).toStdString()), std::string::npos) << text;
        const TableData& data = tableData(table);
        EXPECT_EQ(plainText(data.cells[2 * data.columnCount + 1].tree), text.substr(text.find('(')));
        EXPECT_EQ(overlaps(), std::vector<std::string>{});
    };
    onTheParabola("built");
    // Within a pixel of (3, 3): a centimetre unit need not be whole pixels.
    {
        const DPoint at = pointData(onPlot).location;
        const double x = (at.x - axes.origin.x) / axes.xUnit;
        const double y = (axes.origin.y - at.y) / axes.yUnit;
        EXPECT_NEAR(x, 3, 1 / axes.xUnit);
        const std::string pair = "(" + QString::number(x, 'f', 2).toStdString() + ", " +
                                 QString::number(y, 'f', 2).toStdString() + ")";
        EXPECT_NE(plainText(textData(coordinates).tree).find(pair), std::string::npos) << pair;
    }
    const DPoint was = pointData(onPlot).location;
    selectOnly({});
    // Down along the plot, where it falls four units a unit.
    drag(onPlot, QPoint(-15, 60), 4);
    EXPECT_LT(pointData(onPlot).location.x, was.x - 8) << "the point went along the plot";
    onTheParabola("dragged");
    const std::string shown = plainText(textData(coordinates).tree);
    saveAndReopen(QStringLiteral("graphing.vqd"));
    GObj* reopened = firstOf(constraint::MeasurementRectCoordinates);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(plainText(textData(reopened).tree), shown);
    EXPECT_EQ(overlaps(), std::vector<std::string>{});
    compareWithReference(QStringLiteral("graphing.png"));
}

// Lesson: a locus. The midpoint of a segment from a fixed point to a point
// on a circle traces a closed curve, drawn whole; the fixed point dragged
// moves it; saved and opened again.
TEST_F(LessonWindowTest, LessonTheLocusOfAMidpoint) {
    GObj* centre = point(260, 200);
    GObj* rim = point(380, 200);
    GObj* fixed = point(110, 90);
    GObj* circle = construct({centre, rim}, QStringLiteral("&Circle by Center+Point"));
    ASSERT_NE(circle, nullptr);
    // The Point tool on the circle, a third of a turn round.
    pickTool(2);
    click(QPoint(320, 304));
    GObj* driver = sketch->lastObject;
    ASSERT_EQ(driver->constraint, constraint::PointOnPath);
    GObj* midpoint = construct({segment(driver, fixed)}, QStringLiteral("&Midpoint"));
    ASSERT_NE(midpoint, nullptr);
    GObj* locus = construct({driver, midpoint}, QStringLiteral("Loc&us"));
    ASSERT_NE(locus, nullptr);
    ASSERT_EQ(locus->constraint, constraint::GeomLocus);
    GObj* radius = construct({circle}, QStringLiteral("&Radius"));
    ASSERT_NE(radius, nullptr);
    const auto halfSize = [&](const char* when) {
        SCOPED_TRACE(when);
        // The locus is the circle halved towards the fixed point.
        const SamplerData& data = samplerData(locus);
        ASSERT_EQ(data.settings.endKind, kSamplerClosed);
        const DPoint c = pointData(centre).location;
        const DPoint f = pointData(fixed).location;
        const double r = distance(centre, rim) / 2;
        const double cx = (c.x + f.x) / 2;
        const double cy = (c.y + f.y) / 2;
        for (std::int32_t i = 0; i < data.settings.sampleCount; i += 25) {
            const SampleRec* s = sampleAt(data, i);
            EXPECT_NEAR(std::hypot(s->x - cx, s->y - cy), r, 1.0) << i;
        }
    };
    halfSize("built");
    // Drawn whole: every sample has ink, also those where the driver's
    // parameter wraps, where the curve runs straight up a few pixels.
    const auto drawnWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(samplesWithoutInk(locus), std::vector<std::int32_t>{});
    };
    drawnWhole("built");
    drag(fixed, QPoint(30, 40));
    halfSize("dragged");
    drawnWhole("dragged");
    const std::string radiusShown = captionText(radius);
    saveAndReopen(QStringLiteral("locus.vqd"));
    locus = firstOf(constraint::GeomLocus);
    ASSERT_NE(locus, nullptr);
    EXPECT_EQ(captionText(textObjects().front()), radiusShown);
    drawnWhole("opened again");
    compareWithReference(QStringLiteral("locus.png"));
}

// Lesson: a reflection. A triangle's interior reflected in a marked mirror;
// both areas measured stay equal while a vertex is dragged; saved and opened.
TEST_F(LessonWindowTest, LessonAReflectedTriangle) {
    GObj* top = point(300, 40);
    GObj* bottom = point(300, 340);
    GObj* mirror = segment(top, bottom);
    GObj* a = point(120, 120);
    GObj* b = point(240, 180);
    GObj* c = point(160, 290);
    GObj* interior = construct({a, b, c}, QStringLiteral("Triangle I&nterior"));
    ASSERT_NE(interior, nullptr);
    ASSERT_EQ(interior->constraint, constraint::PolygonFromPoints);
    selectOnly({mirror});
    choose(QStringLiteral("Mark &Mirror"));
    GObj* image = construct({interior}, QStringLiteral("Re&flect"));
    ASSERT_NE(image, nullptr);
    GObj* area = construct({interior}, QStringLiteral("Ar&ea"));
    GObj* imageArea = construct({image}, QStringLiteral("Ar&ea"));
    ASSERT_NE(area, nullptr);
    ASSERT_NE(imageArea, nullptr);
    const auto sameArea = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_GT(measureData(area).value, 0);
        EXPECT_NEAR(measureData(area).value, measureData(imageArea).value, 1e-9);
        EXPECT_EQ(overlaps(), std::vector<std::string>{});
    };
    sameArea("built");
    // The image is named by the images of the pre-image's points; naming it
    // leaves the pre-image's name as its caption shows it.
    const std::string preImageName = nameInCaption(area);
    const std::string imageName = nameInCaption(imageArea);
    EXPECT_EQ(preImageName, "Area △ABC");
    EXPECT_EQ(imageName, primedEach(preImageName));
    GObj* perimeter = construct({interior}, QStringLiteral("&Perimeter"));
    ASSERT_NE(perimeter, nullptr);
    EXPECT_EQ(nameInCaption(perimeter), "Perimeter" + preImageName.substr(preImageName.find(' ')));
    drag(b, QPoint(-30, 40));
    sameArea("dragged");
    const double value = measureData(area).value;
    saveAndReopen(QStringLiteral("reflection.vqd"));
    const std::vector<GObj*> texts = textObjects();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NEAR(measureData(texts[0]).value, value, 1e-9);
    EXPECT_NEAR(measureData(texts[1]).value, value, 1e-9);
    EXPECT_EQ(nameInCaption(texts[0]), preImageName);
    EXPECT_EQ(nameInCaption(texts[1]), imageName);
    compareWithReference(QStringLiteral("reflection.png"));
}

// Construct > Point on Object puts the new point on its path where the user
// sees it: on a circle (not at its centre), on a function plot inside the
// view (not at the far left end of its domain).
TEST_F(LessonWindowTest, APointOnAnObjectLandsOnItInView) {
    const auto inView = [&](GObj* p) {
        const DPoint at = pointData(p).location;
        const Rect16& window = sketch->window;
        return at.x >= window.left && at.x <= window.right && at.y >= window.top && at.y <= window.bottom;
    };
    GObj* centre = point(260, 200);
    GObj* rim = point(380, 200);
    GObj* circle = construct({centre, rim}, QStringLiteral("&Circle by Center+Point"));
    ASSERT_NE(circle, nullptr);
    GObj* onCircle = construct({circle}, QStringLiteral("&Point on "));
    ASSERT_NE(onCircle, nullptr);
    ASSERT_EQ(onCircle->constraint, constraint::PointOnPath);
    EXPECT_NEAR(distance(onCircle, centre), distance(rim, centre), 1e-6);
    EXPECT_TRUE(inView(onCircle));
    // It moves along its circle when dragged.
    selectOnly({});
    drag(onCircle, QPoint(15, 10), 3);
    EXPECT_NEAR(distance(onCircle, centre), distance(rim, centre), 1e-6);

    selectOnly({});
    choose(QStringLiteral("&Define Coordinate System"));
    settle();
    GObj* system = firstOf(constraint::CoordSys);
    ASSERT_NE(system, nullptr);
    GObj* before = sketch->lastObject;
    calculate(QStringLiteral("Plot New &Function…"), [&](CCalcDialog* dialog) {
        QTest::keyClicks(dialog->line(), QStringLiteral("x^2-2*x"));
        testing::spinEventLoopUntil([] { return calcTokenCount() == 7; }, 3000);
        QTest::mouseClick(dialogButton(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    ASSERT_NE(sketch->lastObject, before);
    GObj* plot = sketch->lastObject;
    settle();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        GObj* onPlot = construct({plot}, QStringLiteral("&Point on "));
        ASSERT_NE(onPlot, nullptr);
        ASSERT_EQ(onPlot->constraint, constraint::PointOnPath);
        EXPECT_TRUE(inView(onPlot));
        const CoordSysData& axes = coordSysData(system);
        const DPoint at = pointData(onPlot).location;
        const double x = (at.x - axes.origin.x) / axes.xUnit;
        const double y = (axes.origin.y - at.y) / axes.yUnit;
        EXPECT_NEAR(y, x * x - 2 * x, 1e-6);
    }
}

// Lesson: transformations of a triangle. Its interior reflected in a marked
// mirror, rotated about a marked centre by an angle marked with three points,
// translated by a vector marked with two points, dilated by the ratio of two
// marked segments, each mark taken in the order the user selected; areas and
// perimeters of image and pre-image measured; a vertex dragged, undone and
// redone; saved and opened again.
TEST_F(LessonWindowTest, LessonTransformingATriangle) {
    GObj* a = point(270, 200);
    GObj* b = point(340, 180);
    GObj* c = point(300, 260);
    GObj* interior = construct({a, b, c}, QStringLiteral("Triangle I&nterior"));
    ASSERT_NE(interior, nullptr);
    ASSERT_EQ(interior->constraint, constraint::PolygonFromPoints);
    const auto transformed = [&](GObj* pre, const QString& item, ConstraintId expected) -> GObj* {
        GObj* made = imageBy(pre, item);
        if (made != nullptr) {
            EXPECT_EQ(made->constraint, expected) << item.toStdString();
        }
        return made;
    };
    // A mirror.
    GObj* mirror = segment(point(390, 200), point(390, 360));
    selectOnly({mirror});
    choose(QStringLiteral("Mark &Mirror"));
    GObj* reflected = transformed(interior, QStringLiteral("Re&flect"), constraint::Reflect);
    // A centre, and an angle from D through the vertex to B, selected so.
    GObj* centre = point(300, 330);
    selectOnly({centre});
    choose(QStringLiteral("Mark Ce&nter"));
    GObj* first = point(60, 340);
    GObj* vertex = point(120, 340);
    GObj* last = point(68, 310);
    selectOnly({first, vertex, last});
    choose(QStringLiteral("Mark &Angle"));
    GObj* rotated = transformed(interior, QStringLiteral("&Rotate…"), constraint::Rotate3);
    // A vector from the point selected first to the one selected next.
    GObj* from = point(150, 250);
    GObj* to = point(200, 230);
    selectOnly({from, to});
    choose(QStringLiteral("Mark &Vector"));
    GObj* translated = transformed(interior, QStringLiteral("&Translate…"), constraint::TranslateVector);
    // The ratio of the segment selected first to the one selected next.
    GObj* shorter = segment(point(160, 280), point(190, 280));
    GObj* longer = segment(point(160, 300), point(220, 300));
    selectOnly({shorter, longer});
    choose(QStringLiteral("Mark Segment Rati&o"));
    GObj* dilated = transformed(interior, QStringLiteral("&Dilate…"), constraint::Dilate2SegRatio);
    for (GObj* image : {reflected, rotated, translated, dilated}) ASSERT_NE(image, nullptr);

    std::vector<GObj*> areas;
    for (GObj* shape : {interior, reflected, rotated, translated, dilated})
        areas.push_back(construct({shape}, QStringLiteral("Ar&ea")));
    GObj* perimeter = construct({interior}, QStringLiteral("&Perimeter"));
    GObj* dilatedPerimeter = construct({dilated}, QStringLiteral("&Perimeter"));
    for (GObj* value : areas) ASSERT_NE(value, nullptr);
    ASSERT_NE(perimeter, nullptr);
    ASSERT_NE(dilatedPerimeter, nullptr);

    const auto sub = [](DPoint p, DPoint q) { return DPoint{p.x - q.x, p.y - q.y}; };
    const auto where = [](GObj* p) { return pointData(p).location; };
    const auto figure = [&](const char* when) {
        SCOPED_TRACE(when);
        const PolygonGeometry& pre = polygonData(interior);
        ASSERT_EQ(pre.count, 3);
        // The rotation turns the direction to the first point into the
        // direction to the last.
        const DPoint u = sub(where(first), where(vertex));
        const DPoint w = sub(where(last), where(vertex));
        const double turn = std::atan2(u.x * w.y - u.y * w.x, u.x * w.x + u.y * w.y);
        const DPoint o = where(centre);
        const DPoint shift = sub(where(to), where(from));
        const double factor = std::hypot(30, 0) / std::hypot(60, 0);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const DPoint v = pre.vertices[i];
            const DPoint r = polygonData(reflected).vertices[i];
            EXPECT_NEAR(r.x, 2 * 390 - v.x, 1e-6);
            EXPECT_NEAR(r.y, v.y, 1e-6);
            const DPoint d = sub(v, o);
            const DPoint turned = polygonData(rotated).vertices[i];
            EXPECT_NEAR(turned.x, o.x + d.x * std::cos(turn) - d.y * std::sin(turn), 1e-6);
            EXPECT_NEAR(turned.y, o.y + d.x * std::sin(turn) + d.y * std::cos(turn), 1e-6);
            const DPoint moved = polygonData(translated).vertices[i];
            EXPECT_NEAR(moved.x, v.x + shift.x, 1e-6);
            EXPECT_NEAR(moved.y, v.y + shift.y, 1e-6);
            const DPoint scaled = polygonData(dilated).vertices[i];
            EXPECT_NEAR(scaled.x, o.x + factor * d.x, 1e-6);
            EXPECT_NEAR(scaled.y, o.y + factor * d.y, 1e-6);
        }
        const double area = measureData(areas[0]).value;
        EXPECT_GT(area, 0);
        for (int i = 1; i <= 3; ++i) EXPECT_NEAR(measureData(areas[static_cast<std::size_t>(i)]).value, area, 1e-9) << i;
        EXPECT_NEAR(measureData(areas[4]).value, factor * factor * area, 1e-9);
        EXPECT_NEAR(measureData(dilatedPerimeter).value, factor * measureData(perimeter).value, 1e-9);
        EXPECT_EQ(overlaps(), std::vector<std::string>{});
    };
    figure("built");
    // The images are named by the images of the pre-image's points, each
    // with one prime more than the image made before it; the pre-image keeps
    // its name in every caption.
    const std::string preImageName = nameInCaption(areas[0]);
    const std::string shape = preImageName.substr(preImageName.find(' '));
    std::vector<std::string> names;
    for (GObj* value : areas) names.push_back(nameInCaption(value));
    for (std::size_t i = 1; i < names.size(); ++i) {
        EXPECT_EQ(names[i], primedEach(preImageName, i)) << preImageName;
    }
    EXPECT_EQ(nameInCaption(perimeter), "Perimeter" + shape);
    EXPECT_EQ(nameInCaption(dilatedPerimeter), "Perimeter" + names[4].substr(names[4].find(' ')));

    // A vertex dragged, the drag undone and done again.
    const DPoint was = where(b);
    selectOnly({});
    drag(b, QPoint(-20, 30), 4);
    EXPECT_EQ(where(b).x, was.x - 20);
    figure("dragged");
    choose(QStringLiteral("&Undo"));
    settle();
    EXPECT_EQ(where(b).x, was.x);
    figure("undone");
    choose(QStringLiteral("&Redo"));
    settle();
    EXPECT_EQ(where(b).x, was.x - 20);
    figure("redone");

    std::vector<std::string> shown;
    for (GObj* value : textObjects()) shown.push_back(captionText(value));
    saveAndReopen(QStringLiteral("transformation.vqd"));
    std::vector<std::string> reopened;
    for (GObj* value : textObjects()) reopened.push_back(captionText(value));
    EXPECT_EQ(reopened, shown);
    EXPECT_EQ(overlaps(), std::vector<std::string>{});
    compareWithReference(QStringLiteral("transformation.png"));
}

// Lesson: two images of one triangle. The triangle interior reflected in a
// marked mirror and dilated by one half about a marked centre; the areas
// measured, the dilated image's first and the triangle's last. The second
// image takes one prime more than the first, and the triangle keeps the name
// of its points; the names stay through Undo and Redo, a reopening, and a
// third image (a translation) made after it.
TEST_F(LessonWindowTest, LessonTwoImagesOfOneTriangle) {
    GObj* a = point(120, 120);
    GObj* b = point(240, 160);
    GObj* c = point(160, 260);
    GObj* interior = construct({a, b, c}, QStringLiteral("Triangle I&nterior"));
    ASSERT_NE(interior, nullptr);
    ASSERT_EQ(interior->constraint, constraint::PolygonFromPoints);
    selectOnly({segment(point(300, 40), point(300, 340))});
    choose(QStringLiteral("Mark &Mirror"));
    selectOnly({point(200, 330)});
    choose(QStringLiteral("Mark Ce&nter"));
    const auto image = [&](const QString& item) -> GObj* { return imageBy(interior, item); };
    GObj* reflected = image(QStringLiteral("Re&flect"));
    GObj* dilated = image(QStringLiteral("&Dilate…"));
    ASSERT_NE(reflected, nullptr);
    ASSERT_NE(dilated, nullptr);
    GObj* dilatedArea = construct({dilated}, QStringLiteral("Ar&ea"));
    GObj* reflectedArea = construct({reflected}, QStringLiteral("Ar&ea"));
    GObj* area = construct({interior}, QStringLiteral("Ar&ea"));
    for (GObj* value : {dilatedArea, reflectedArea, area}) ASSERT_NE(value, nullptr);
    const std::vector<std::string> names{nameInCaption(area), nameInCaption(reflectedArea),
                                         nameInCaption(dilatedArea)};
    // The triangle measured after its images is named by its points still.
    EXPECT_EQ(names[0].rfind("Area △", 0), 0u) << names[0];
    EXPECT_EQ(names[0].size(), std::string("Area △ABC").size()) << names[0];
    EXPECT_EQ(names[1], primedEach(names[0]));
    EXPECT_EQ(names[2], primedEach(names[0], 2));
    const auto captions = [&] {
        std::vector<std::string> shown;
        for (GObj* value : textObjects()) shown.push_back(nameInCaption(value));
        return shown;
    };
    const std::vector<std::string> made = captions();
    ASSERT_EQ(made.size(), 3u);
    for (int i = 0; i < 3; ++i) choose(QStringLiteral("&Undo"));
    settle();
    EXPECT_TRUE(textObjects().empty());
    for (int i = 0; i < 3; ++i) choose(QStringLiteral("&Redo"));
    settle();
    EXPECT_EQ(captions(), made) << "after Undo and Redo";
    EXPECT_EQ(overlaps(), std::vector<std::string>{});

    saveAndReopen(QStringLiteral("two_images.vqd"));
    EXPECT_EQ(captions(), made) << "after a reopening";
    interior = firstOf(constraint::PolygonFromPoints);
    ASSERT_NE(interior, nullptr);
    GObj* third = image(QStringLiteral("&Translate…"));
    ASSERT_NE(third, nullptr);
    GObj* thirdArea = construct({third}, QStringLiteral("Ar&ea"));
    ASSERT_NE(thirdArea, nullptr);
    EXPECT_EQ(nameInCaption(thirdArea), primedEach(names[0], 3));
    std::vector<std::string> after = captions();
    after.pop_back();
    EXPECT_EQ(after, made) << "a third image leaves the names made before it";
}

// A point renamed after it was measured: every caption that names it, or
// names a figure by it, reads the new name at once, as after saving and
// opening again.
TEST_F(LessonWindowTest, RenamingAPointRenamesItInTheCaptionsThatNameIt) {
    GObj* a = point(150, 100);
    GObj* b = point(350, 120);
    GObj* c = point(230, 300);
    GObj* interior = construct({a, b, c}, QStringLiteral("Triangle I&nterior"));
    ASSERT_NE(interior, nullptr);
    GObj* area = construct({interior}, QStringLiteral("Ar&ea"));
    GObj* side = construct({segment(a, b)}, QStringLiteral("&Length"));
    ASSERT_NE(area, nullptr);
    ASSERT_NE(side, nullptr);
    const std::string areaBefore = nameInCaption(area);
    const std::string sideBefore = nameInCaption(side);
    {
        CurrentSketchScope scope(sketch);
        ASSERT_EQ(setUserLabel(a, u"Q", true), 0);
    }
    settle();
    const std::string areaAfter = nameInCaption(area);
    const std::string sideAfter = nameInCaption(side);
    EXPECT_NE(areaAfter, areaBefore);
    EXPECT_NE(areaAfter.find('Q'), std::string::npos) << areaAfter;
    EXPECT_NE(sideAfter, sideBefore);
    EXPECT_NE(sideAfter.find('Q'), std::string::npos) << sideAfter;
    EXPECT_EQ(overlaps(), std::vector<std::string>{});
    saveAndReopen(QStringLiteral("renamed.vqd"));
    const std::vector<GObj*> texts = textObjects();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(nameInCaption(texts[0]), areaAfter);
    EXPECT_EQ(nameInCaption(texts[1]), sideAfter);
}

// A parameter typed "2.5" in New Parameter and a calculation of it read as
// they did after the document is saved and opened again: the parameter read
// "2.5 = 2" before, its name and decimals lost.
TEST_F(LessonWindowTest, AParameterAndItsCalculationReadAsBeforeAfterAReopening) {
    run<ParameterDlg>(QStringLiteral("New &Parameter…"), [](ParameterDlg* dialog) {
        dialog->valueEdit()->setFocus();
        dialog->valueEdit()->selectAll();
        QTest::keyClicks(dialog->valueEdit(), QStringLiteral("2.5"));
        QTest::mouseClick(dialogButton(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    settle();
    GObj* parameter = sketch->lastObject;
    ASSERT_EQ(parameter->kind, kind::Expression);
    const QString name = QString::fromStdU16String(std::u16string(getObjectLabel(parameter, 1)));
    ASSERT_FALSE(name.isEmpty());
    selectOnly({parameter});
    GObj* doubled = calculateTyped(name + QStringLiteral("*2"));
    ASSERT_NE(doubled, nullptr);
    const std::vector<std::string> shown{captionText(parameter), captionText(doubled)};
    EXPECT_EQ(shown[0], name.toStdString() + " = 2.5");
    EXPECT_EQ(shown[1].rfind(name.toStdString(), 0), 0u) << shown[1];
    saveAndReopen(QStringLiteral("parameter.vqd"));
    const std::vector<GObj*> texts = textObjects();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(captionText(texts[0]), shown[0]);
    EXPECT_EQ(captionText(texts[1]), shown[1]);
}

// Information balloons name every object as its Object page does: a point
// nothing has named yet is not "Point #1", a triangle is named by the
// labels of its vertices, and a custom tool's hidden helpers are marked
// hidden wherever a balloon mentions them (not shown as objects of the
// teacher's), the balloon's text and the Object page's one and the same.
TEST_F(LessonWindowTest, BalloonsNameObjectsAsTheirObjectPagesDo) {
    GObj* a = point(100, 300);
    GObj* b = point(260, 320);
    GObj* c = point(180, 150);
    GObj* ab = segment(a, b);
    GObj* bc = segment(b, c);
    GObj* mab = construct({ab}, QStringLiteral("&Midpoint"));
    GObj* mbc = construct({bc}, QStringLiteral("&Midpoint"));
    GObj* pab = construct({ab, mab}, QStringLiteral("Perpen&dicular Line"));
    GObj* pbc = construct({bc, mbc}, QStringLiteral("Perpen&dicular Line"));
    GObj* centre = construct({pab, pbc}, QStringLiteral("&Intersection"));
    ASSERT_TRUE(mab && mbc && pab && pbc && centre);
    // The tool: two circles about its givens and where they meet, hidden,
    // a segment from the first given to there and the triangle of the three.
    GObj* p = point(400, 100);
    GObj* q = point(470, 110);
    GObj* around = construct({p, q}, QStringLiteral("&Circle by Center+Point"));
    GObj* back = construct({q, p}, QStringLiteral("&Circle by Center+Point"));
    GObj* apex = construct({around, back}, QStringLiteral("&Intersections"));
    ASSERT_TRUE(around && back && apex);
    GObj* side = construct({p, apex}, QStringLiteral("&Segment"));
    GObj* inside = construct({p, q, apex}, QStringLiteral("Triangle I&nterior"));
    ASSERT_TRUE(side && inside);
    selectOnly({around, back, apex});
    QAction* hide = hideItem();
    ASSERT_NE(hide, nullptr);
    hide->trigger();
    // The hidden objects fade out first.
    testing::spinEventLoopUntil([&] {
        clock.advance(50);
        runDueTasks();
        return apex->hidden == kHiddenByUser;
    }, 5000);
    ASSERT_EQ(apex->hidden, kHiddenByUser);
    selectOnly({p, q, around, back, apex, side, inside});
    createTool();
    GObj* before = sketch->lastObject;
    useToolMenu(QStringLiteral("Tool #1"));
    selectOnly({});
    for (QPoint at : {QPoint(320, 220), QPoint(400, 240)}) handClick(at);
    settle();
    selectDefaultTool();
    std::vector<GObj*> made;
    for (GObj* obj = before->next; obj != nullptr; obj = obj->next) made.push_back(obj);
    GObj* madeInside = nullptr;
    GObj* madeApex = nullptr;
    for (GObj* obj : made) {
        if (obj->kind == kind::Polygon) madeInside = obj;
        if (obj->kind == kind::Point && obj->hidden == kHiddenByUser) madeApex = obj;
    }
    ASSERT_NE(madeInside, nullptr);
    ASSERT_NE(madeApex, nullptr);
    const DPoint corner = pointData(madeApex).location;
    const QPoint madeCentroid((320 + 400 + static_cast<int>(corner.x) - sketch->window.left) / 3,
                              (220 + 240 + static_cast<int>(corner.y) - sketch->window.top) / 3);

    pickTool(kInformationSlot);
    struct Case {
        const char* what;
        GObj* object;
        QPoint at;
    };
    const Case cases[] = {
        {"the first point, named by nothing before", a, viewPointOf(a)},
        {"a midpoint made from the menu", mab, viewPointOf(mab)},
        {"an intersection", centre, viewPointOf(centre)},
        {"a point the tool matched to a click", made.front(), QPoint(320, 220)},
        {"the tool's triangle with a hidden vertex", madeInside, madeCentroid},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        click(row.at);
        QApplication::processEvents();
        InfoBalloon* balloon = firstBalloon(sketch);
        ASSERT_NE(balloon, nullptr);
        ASSERT_EQ(balloon->target, row.object);
        const std::string said = plainText(balloon->text);
        EXPECT_EQ(said.find('#'), std::string::npos) << said;
        // The described object's bold name opens its Object page.
        QPoint onName;
        ASSERT_TRUE(linkPoint(balloon, kRegionDescribedObject, &onName));
        QString described;
        whenSheet(frame, [&](CPropDlg* sheet) {
            if (auto* page = dynamic_cast<PropObjectPage*>(sheet->activePage());
                page != nullptr && page->description() != nullptr)
                described = QString::fromStdString(plainText(page->description()->text()));
            press(sheet, 2);
        });
        handClick(onName);
        // The Object page leaves the hidden marks out.
        QString shown = QString::fromStdString(said);
        shown.remove(QStringLiteral(" [ Hidden]"));
        EXPECT_EQ(shown.toStdString(), described.toStdString());
        if (row.object == madeInside) {
            EXPECT_NE(said.find(" [ Hidden]"), std::string::npos) << said << ": the hidden vertex is marked";
        }
        QTest::keyClick(viewport(), Qt::Key_Escape);
        QApplication::processEvents();
    }

    // The tool's given point tells of its children: its hidden circles are
    // marked hidden there too.
    GObj* given = made.front();
    click(QPoint(320, 220));
    InfoBalloon* balloon = firstBalloon(sketch);
    ASSERT_NE(balloon, nullptr);
    ASSERT_EQ(balloon->target, given);
    chooseFromBalloonMenu(balloon, QStringLiteral("Describe Both"));
    balloon = firstBalloon(sketch);
    ASSERT_NE(balloon, nullptr);
    const std::string both = plainText(balloon->text);
    EXPECT_EQ(both.find('#'), std::string::npos) << both;
    const std::size_t children = both.find("children: ");
    ASSERT_NE(children, std::string::npos) << both;
    const std::string listed = both.substr(children);
    int marked = 0;
    for (std::size_t at = listed.find(" [ Hidden]"); at != std::string::npos; at = listed.find(" [ Hidden]", at + 1)) ++marked;
    EXPECT_EQ(marked, 2) << both << ": its two hidden circles";
}

// A calculation is named as one wherever a noun names the selection: the
// Edit menu's Clear item, the status bar's summary, the prompt over it and
// the Undo item after it was cleared (its genus follows its value's unit and
// read "Scalar Measurement" or "Distance Measurement").
TEST_F(LessonWindowTest, ASelectedCalculationIsNamedACalculation) {
    GObj* a = point(100, 300);
    GObj* b = point(220, 320);
    GObj* ab = segment(a, b);
    GObj* length = construct({ab}, QStringLiteral("&Length"));
    ASSERT_NE(length, nullptr);
    selectOnly({});
    GObj* ratio = calculateTyped(QStringLiteral("/2.5"), length);  // a distance
    ASSERT_NE(ratio, nullptr);
    selectOnly({});
    GObj* plain = calculateTyped(QStringLiteral("2+3"));            // a number
    ASSERT_NE(plain, nullptr);
    struct Case {
        const char* what;
        std::vector<GObj*> selected;
        QString noun;
    };
    const Case cases[] = {
        {"a calculation with a unit", {ratio}, QStringLiteral("Calculation")},
        {"two calculations", {ratio, plain}, QStringLiteral("Calculations")},
        {"a calculation and the measurement it reads", {ratio, length}, QStringLiteral("Distance Measurements")},
    };
    pickTool(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            for (GObj* obj : c.selected) selectGObj(obj);
        }
        QApplication::processEvents();
        QAction* clear = testing::menuItemStartingWith(frame, QStringLiteral("Cl&ear"));
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(clear->text().section(u'\t', 0, 0).toStdString(), (QStringLiteral("Cl&ear ") + c.noun).toStdString());
        const QString summary = QStringLiteral("Selected: %1 %2").arg(c.selected.size()).arg(c.noun);
        restAt(QPoint(500, 60));
        testing::spinEventLoopUntil([&] { return frame->statusText() == summary; }, 2000);
        EXPECT_EQ(frame->statusText().toStdString(), summary.toStdString());
    }
    // The prompt over a selected calculation's caption.
    selectOnly({ratio});
    settle();
    const QPoint onCaption((ratio->screenBox.left + ratio->screenBox.right) / 2 - sketch->window.left,
                           (ratio->screenBox.top + ratio->screenBox.bottom) / 2 - sketch->window.top);
    restAt(onCaption);
    testing::spinEventLoopUntil([&] { return frame->statusText().startsWith(QStringLiteral("Drag or Deselect")); }, 2000);
    EXPECT_TRUE(frame->statusText().endsWith(QStringLiteral(" Calculation"))) << frame->statusText().toStdString();
    selectOnly({plain});
    choose(QStringLiteral("Cl&ear"));
    settle();
    QAction* undo = testing::menuItemStartingWith(frame, QStringLiteral("&Undo"));
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text().section(u'\t', 0, 0).toStdString(), "&Undo Delete Calculation");
}

}  // namespace
}  // namespace trellion
