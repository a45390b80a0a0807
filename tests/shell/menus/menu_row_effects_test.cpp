// Menu items through the program's window that once showed no effect: each
// is chosen on the selection a user would make, and what it does is checked.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QClipboard>
#include <QImage>
#include <QTest>

#include "commands/constructions/locus_check.h"
#include "commands/transform/custom_transforms.h"
#include "commands/undo/undo_list.h"
#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/measurements/measurement.h"
#include "model/constraints/genus.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/update/propagation.h"
#include "model/constraints/constraint.h"
#include "model/marks/mark_slots.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "core/memory/list_arena.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "../shell_test_support.h"
#include "support/recording_alert_presenter.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

class MenuRowEffectsTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        window = placed.window;
        sketch = placed.sketch;
    }
    GObj* point(int x, int y) const {
        CurrentSketchScope scope(sketch);
        return testing::freePointInSketch(sketch->window.left + x, sketch->window.top + y);
    }
    void select(std::initializer_list<GObj*> objects) const {
        CurrentSketchScope scope(sketch);
        deselectAll();
        for (GObj* o : objects) selectGObj(o);
    }

    // y = x·x − 1 on a new coordinate system.
    GObj* function() const {
        CurrentSketchScope scope(sketch);
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
        EXPECT_NE(system, nullptr);
        std::vector<ExprToken> tokens = {kTokenVariable, kOpMultiply, kTokenVariable, kOpSubtract, 1};
        StagedExpression staged;
        staged.tokens = {kFormYOfX, static_cast<std::int32_t>(tokens.size()), tokens.data()};
        GObj* made = createExpressionObject(constraint::Function, genus::Function, &staged, 0);
        if (made != nullptr) recomputeGObj(made, nullptr, false);
        return made;
    }
    std::vector<GObj*> objects() const {
        std::vector<GObj*> all;
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) all.push_back(o);
        return all;
    }

    CChildFrame* window = nullptr;
    Sketch* sketch = nullptr;
};

// The derivative is made, and re-derived exactly, in one step: one Undo takes
// it away and leaves the sketch's last step as it was; Redo brings it back.
TEST_F(MenuRowEffectsTest, OneUndoTakesADerivativeFunctionAway) {
    GObj* f = function();
    ASSERT_NE(f, nullptr);
    select({f});
    const std::vector<GObj*> before = objects();
    UndoRecord* const last = currentUndoRecord(sketch);
    choose(QStringLiteral("Define Deri&vative Function"));
    const std::vector<GObj*> made = objects();
    ASSERT_EQ(made.size(), before.size() + 1);
    GObj* derivative = made.back();
    EXPECT_EQ(derivative->constraint, constraint::Derivative_C);
    choose(QStringLiteral("&Undo"));
    EXPECT_EQ(objects(), before);
    EXPECT_EQ(currentUndoRecord(sketch), last);
    choose(QStringLiteral("&Redo"));
    EXPECT_EQ(objects(), made);
    EXPECT_TRUE(derivative->defined);
}

// y = 2x, as data: a function without a definition to differentiate.
class DoublingData : public DataFunction {
  public:
    bool valueAt(double x, double* value) const override {
        *value = 2 * x;
        return true;
    }
};

// The derivatives are made approximate and then derived exactly where they
// can be: the Undo item names them by what they became.
TEST_F(MenuRowEffectsTest, TheDerivativesUndoItemNamesWhatWasMade) {
    const DoublingData data;
    const auto dataFunction = [&] {
        CurrentSketchScope scope(sketch);
        StagedExpression staged;
        staged.tokens.form = kFormYOfX;
        staged.data = &data;
        GObj* made = createExpressionObject(constraint::PictureFunction_C, genus::DataFunction, &staged, 0);
        if (made != nullptr) recomputeGObj(made, nullptr, false);
        return made;
    };
    struct Case {
        std::vector<GObj*> functions;
        GenusId made;
        QString undo;
    };
    const Case cases[] = {
        {{function()}, genus::ExactDerivative, QStringLiteral("&Undo Construct Derivative")},
        {{function(), function()}, genus::ExactDerivative, QStringLiteral("&Undo Construct Derivatives")},
        {{dataFunction()}, genus::ApproxDerivative, QStringLiteral("&Undo Construct Approximate Derivative")},
    };
    for (const Case& c : cases) {
        const std::string what = c.undo.toStdString();
        for (GObj* f : c.functions) ASSERT_NE(f, nullptr) << what;
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            for (GObj* f : c.functions) selectGObj(f);
        }
        choose(QStringLiteral("Define Deri&vative Function"));
        EXPECT_EQ(objects().back()->genus, c.made) << what;
        // The item's text, before its shortcut.
        const auto itemText = [&](const QString& prefix) {
            QAction* item = testing::menuItemStartingWith(frame, prefix);
            return item != nullptr ? item->text().section('\t', 0, 0).toStdString() : std::string();
        };
        EXPECT_EQ(itemText(QStringLiteral("&Undo")), what);
        choose(QStringLiteral("&Undo"));
        EXPECT_EQ(itemText(QStringLiteral("&Redo")), "&Redo" + what.substr(5));
        choose(QStringLiteral("&Redo"));
    }
}

// The selection is read in the order it was made: the point selected first
// is the circle's centre and is named first in a distance or an angle.
TEST_F(MenuRowEffectsTest, TheObjectSelectedFirstTakesTheFirstRole) {
    GObj* a = point(100, 100);
    GObj* b = point(220, 140);
    GObj* h = point(300, 120);
    GObj* g = point(260, 220);
    GObj* o = point(360, 240);
    {
        CurrentSketchScope scope(sketch);
        const std::pair<GObj*, const char16_t*> names[] = {{a, u"A"}, {b, u"B"}, {h, u"H"}, {g, u"G"}, {o, u"O"}};
        for (const auto& [obj, name] : names) setUserLabel(obj, name, true);
    }
    const auto caption = [](const GObj* measure) {
        const MfsNode* tree = measureData(measure).caption;
        if (tree == nullptr) return QString();
        MfsWriteOptions options;
        std::string bytes(writeMfsPlainText(tree, nullptr, &options), '\0');
        writeMfsPlainText(tree, bytes.data(), &options);
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    };
    const auto parents = [this](const GObj* obj) {
        CurrentSketchScope scope(sketch);
        std::vector<GObj*> list;
        for (GObj* parent : listPointers<GObj>(obj->parents)) list.push_back(parent);
        return list;
    };

    select({a, b});
    choose(QStringLiteral("&Circle by Center+Point"));
    GObj* circle = sketch->lastObject;
    ASSERT_EQ(circle->constraint, constraint::CircleFromTwoPoints);
    EXPECT_EQ(parents(circle), (std::vector<GObj*>{a, b})) << "centred at A, through B";

    select({a, b});
    choose(QStringLiteral("&Distance"));
    GObj* distance = sketch->lastObject;
    ASSERT_EQ(distance->kind, kind::Measure);
    EXPECT_EQ(parents(distance), (std::vector<GObj*>{a, b}));
    EXPECT_TRUE(caption(distance).contains(QStringLiteral("AB"))) << caption(distance).toStdString();

    select({h, g, o});
    choose(QStringLiteral("&Angle"));
    GObj* angle = sketch->lastObject;
    ASSERT_EQ(angle->constraint, constraint::MeasurementAngle);
    EXPECT_EQ(parents(angle), (std::vector<GObj*>{h, g, o}));
    EXPECT_TRUE(caption(angle).contains(QStringLiteral("HGO"))) << caption(angle).toStdString();
}

// A point selected with a distance measurement is passed over: the
// measurement is marked as the distance.
TEST_F(MenuRowEffectsTest, MarkDistancePassesOverAPointSelectedWithTheMeasurement) {
    GObj* a = point(100, 100);
    GObj* b = point(200, 140);
    GObj* length = nullptr;
    {
        CurrentSketchScope scope(sketch);
        length = testing::constructInSketch(constraint::MeasurementDistance, {a, b});
    }
    ASSERT_NE(length, nullptr);
    select({a, length});
    choose(QStringLiteral("Mark Di&stance"));
    EXPECT_EQ(sketch->markSlots[kMarkSecondDistance].object, length);
    EXPECT_EQ(sketch->markSlots[kMarkSecondDistance].state, 3);
}

// A free point alone defines no colour transformation: the item is not
// offered for it. A point and an image of it define a transformation, named
// in the dialog, that the Transform menu then lists.
TEST_F(MenuRowEffectsTest, DefineCustomTransformNeedsAPointAndItsImage) {
    GObj* centre = point(300, 200);
    GObj* b = point(100, 100);
    select({centre});
    QAction* item = testing::menuItemStartingWith(frame, QStringLiteral("Define &Custom"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    // Two points that do not depend on each other define none either, once
    // the idle check has looked at them.
    select({centre, b});
    testing::menuItemStartingWith(frame, QStringLiteral("Define &Custom"));
    {
        CurrentSketchScope scope(sketch);
        finishLocusCheck();
    }
    item = testing::menuItemStartingWith(frame, QStringLiteral("Define &Custom"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled()) << "two free points";

    GObj* image = nullptr;
    {
        CurrentSketchScope scope(sketch);
        image = testing::constructInSketch(constraint::Midpoint,
                                           {testing::constructInSketch(constraint::Segment, {centre, b})});
    }
    ASSERT_NE(image, nullptr);
    select({centre, image});
    // Whether the two define a transformation is found in idle time.
    testing::spinEventLoopUntil([&] {
        item = testing::menuItemStartingWith(frame, QStringLiteral("Define &Custom Transform"));
        return item != nullptr && item->isEnabled();
    });
    ASSERT_TRUE(item != nullptr && item->isEnabled());
    bool asked = false;
    testing::closeWhen(
        frame, [] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            if (auto* field = dialog->findChild<QLineEdit*>()) field->setText(QStringLiteral("Halfway"));
            asked = true;
            dialog->accept();
        });
    item->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(asked);
    ASSERT_EQ(customTransformCount(sketch), 1);
    EXPECT_EQ(customTransformAt(sketch, 0)->name, u"Halfway");
    EXPECT_NE(testing::menuItemStartingWith(frame, QStringLiteral("Halfway")), nullptr);
}

// A children list holds at most kListMaxCount objects: one more child of a
// full hub is refused with an alert, the hub and the sketch left as they were.
TEST_F(MenuRowEffectsTest, AChildTooManyForAHubIsRefusedWithAnAlert) {
    GObj* a = point(100, 100);
    GObj* b = point(300, 100);
    GObj* segment = nullptr;
    {
        CurrentSketchScope scope(sketch);
        segment = testing::constructInSketch(constraint::Segment, {a, b});
        ASSERT_NE(segment, nullptr);
        int count = 0;
        listCount(segment->children, &count);
        while (count < kListMaxCount) {
            ASSERT_NE(testing::constructInSketch(constraint::PointOnPath, {segment}), nullptr) << count;
            listCount(segment->children, &count);
        }
    }
    const std::size_t objectsBefore = objects().size();
    UndoRecord* const last = currentUndoRecord(sketch);
    testing::RecordingAlertPresenter alerts;
    select({segment});
    choose(QStringLiteral("&Midpoint"));
    EXPECT_EQ(alerts.alerts.size(), 1u);
    int count = 0;
    {
        CurrentSketchScope scope(sketch);
        listCount(segment->children, &count);
    }
    EXPECT_EQ(count, kListMaxCount);
    EXPECT_EQ(objects().size(), objectsBefore);
    EXPECT_EQ(currentUndoRecord(sketch), last);
}

}  // namespace
}  // namespace trellion
