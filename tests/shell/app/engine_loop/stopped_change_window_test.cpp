// Escape during the long work a change starts takes the change back whole:
// afterwards the document saves the bytes it saved before the change and the
// window shows the pixels it showed, wherever in the work the key came. The
// page: a parameter n, through a calculation, gives the depth of an
// iteration that halves a point's way to another, with the table of the
// distance at each level. The roads: n edited, the calculation edited, n
// stepped by '+', a paste, Iterate's OK, '+' and '-' on an iteration's depth;
// and, with n at its deepest, a drag of the point the iteration starts from
// and a motion of n.
// The engine's motion records come before Qt, whose "slots" keyword would
// break a field of that name.
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/motions/motion_list.h"
#include "actions/motions/sketch_motions.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "../../shell_test_support.h"
#include "../../stepped_progress.h"
#include "../../window_system_input.h"
#include "commands/rows/command_entries.h"
#include "compute/calculations/expression_object.h"
#include "compute/iteration/iterate_setup.h"
#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_map.h"
#include "compute/measurements/measurement.h"
#include "compute/parameters/parameters.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/alerts/status_prompt.h"
#include "core/memory/list_arena.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/framework/dialog_template.h"
#include "dialogs/iterate/iterate_dialog.h"
#include "dialogs/value_dialogs/calc_dialog.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/drag/tracked_drag.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "shell/app/engine_loop/held_input.h"
#include "shell/app/vqd_app.h"
#include "shell/bars/motion_controller/motion_controller_bar.h"
#include "shell/documents/shell_texts.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/view/view_mapping.h"
#include "support/image_compare.h"
#include "support/sketch_construction.h"
#include "support/token_rows.h"

namespace trellion {
namespace stopped_change_test {

using testing::shownProgressWindow;
using testing::SteppedProgress;
using testing::SteppedProgressScope;
using testing::WindowSystemInput;

// The depth the user types: the largest an iteration takes, some two dozen
// progress steps of work.
constexpr double kDeepest = 100000;

CCalcDialog* shownCalculator() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<CCalcDialog*>(widget);
            dialog != nullptr && dialog->isVisible())
            return dialog;
    return nullptr;
}

CIterateDlg* shownIterateDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<CIterateDlg*>(widget);
            dialog != nullptr && dialog->isVisible())
            return dialog;
    return nullptr;
}

QString statusText() {
    const char16_t* text = nullptr;
    getStatusPrompt(&text);
    return text != nullptr ? QString::fromUtf16(text) : QString();
}

// When in the work Escape is pressed: at the first step at or after
// `afterMs` of work, `afterShown` steps after the busy window showed, after
// the last step has read the input, while the work goes on to its end, as
// the view paints what a drag's step changed, its busy window still up, or
// between two steps of a drag, the first one's window gone.
struct EscapeMoment {
    const char* name;
    int afterMs = -1;
    int afterShown = -1;
    bool afterLastStep = false;
    bool asFramePainted = false;
    bool betweenSteps = false;
    // Pressed out of the work's progress steps.
    bool outOfSteps() const { return asFramePainted || betweenSteps; }
};
constexpr EscapeMoment kMoments[] = {
    {"before the wait cursor", 60},
    {"with the wait cursor, before the busy window", 700},
    {"as the busy window shows", -1, 0},
    {"well into the work", -1, 8},
    {"after the last progress step", -1, -1, true},
};
// A drag's step draws its frame once its work has looked at the input for
// the last time, its busy window still up.
constexpr EscapeMoment kAsTheFrameIsPainted{"as the step's frame is painted", -1, -1, false, true};
constexpr EscapeMoment kBetweenSteps{
    "between two steps, the pointer held", -1, -1, false, false, true};

// Calls `paint` as the widget paints (the event is not taken).
class PaintWatch : public QObject {
  public:
    PaintWatch(QWidget* widget, std::function<void()> paint)
        : widget_(widget), paint_(std::move(paint)) {
        widget_->installEventFilter(this);
    }
    ~PaintWatch() override { widget_->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            paint_();
        return false;
    }

  private:
    QWidget* widget_;
    std::function<void()> paint_;
};

class StoppedChangeWindowTest : public testing::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        placed = newActiveDocument();
        ASSERT_NE(placed.view, nullptr);
        placed.window->setGeometry(kArea);
        QApplication::processEvents();
        CurrentSketchScope scope(placed.sketch);
        n = newParameterFromValue(8);
        ASSERT_NE(n, nullptr);
        // '+' takes n to the deepest iteration.
        expressionData(n).parameter.keyboardStep = kDeepest - 8;
        // The depth is a calculation on n, placed beside it.
        const std::vector<ExprToken> tokens = testing::tokensOf("m0");
        StagedExpression staged;
        staged.tokens = {kFormPlainCalculation, static_cast<std::int32_t>(tokens.size()),
                         const_cast<ExprToken*>(tokens.data())};
        ListRef parents = 0;
        ASSERT_TRUE(listAppendPointer(&parents, n));
        depth =
            createExpressionObject(constraint::Calculation, genus::UniMeasure, &staged, parents);
        ASSERT_NE(depth, nullptr);
        recomputeGObj(depth, nullptr, false);
        depth->screenBox.left = static_cast<std::int16_t>(depth->screenBox.left + 200);
        depth->screenBox.right = static_cast<std::int16_t>(depth->screenBox.right + 200);
        refreshGObj(depth);
        a = testing::freePointInSketch(60, 320);
        GObj* b = testing::freePointInSketch(700, 320);
        GObj* c = testing::freePointInSketch(60, 120);
        halfway = testing::constructInSketch(
            constraint::Midpoint, {testing::constructInSketch(constraint::Segment, {a, b})});
        testing::constructInSketch(constraint::Segment, {a, c});
        GObj* distance = testing::constructInSketch(constraint::MeasurementDistance, {a, b});
        measureData(distance).precision = 3;
        GObj* pairs[] = {a, halfway};
        IterationOptions options;
        options.valuesTable = true;
        options.recordUndo = false;
        map = makeIteration(1, 1, pairs, depth, 8, options);
        ASSERT_NE(map, nullptr);
        recomputeDependents(map);
    }

    static constexpr QRect kArea{0, 0, 800, 660};

    // The program's loop run until the work that ran has ended and the
    // views have drawn what it changed.
    static void settle() {
        testing::spinEventLoopUntil(
            [] { return shownProgressWindow() == nullptr && !samplingWorkStopped(); });
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    QImage shot() const {
        settle();
        return placed.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The document's bytes as a save writes them; it stays as modified as it was.
    QByteArray savedBytes(const QString& name) const {
        CVQDAppDoc* document = placed.window->document();
        const bool modified = document->isModified();
        const QString path = dir.filePath(name);
        const VqdErrTag code =
            saveDocumentToPath(document->record(), path.toStdU16String(), kSaveDocument);
        document->setModified(modified);
        if (isErrorCode(code))
            return {};
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString undoText() const {
        QAction* undo = testing::menuItemStartingWith(frame, QStringLiteral("&Undo"));
        return undo != nullptr ? undo->text().section('\t', 0, 0) : QString();
    }
    // The Redo item, and whether it may be chosen.
    QString redoText() const {
        QAction* redo = testing::menuItemStartingWith(frame, QStringLiteral("&Redo"));
        return redo == nullptr ? QString()
                               : redo->text().section('\t', 0, 0) +
                                     (redo->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }

    double valueOf(const GObj* obj) const {
        double value = 0;
        valueObjectValue(obj, &value);
        return value;
    }

    void select(GObj* obj) {
        {
            CurrentSketchScope scope(placed.sketch);
            deselectAll();
            if (obj != nullptr)
                selectGObj(obj);
        }
        settle();
    }

    // Runs `change` with the test clock stepped 100 ms at every progress
    // step, Escape pressed at `moment` (`lastStep`: the last step the
    // change's work takes); the steps the work took and the one at which it
    // stopped.
    struct Work {
        int steps = 0;
        int stoppedAt = -1;
    };
    Work escapeDuring(const EscapeMoment* moment, int lastStep,
                      const std::function<void()>& change) {
        int shownAt = -1;
        bool pressed = false;
        const auto press = [&] {
            pressed = true;
            QWidget* window = shownProgressWindow();
            QCoreApplication::postEvent(
                window != nullptr ? window : static_cast<QWidget*>(frame),
                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        };
        SteppedProgress progress{.clock = &clock, .stepMs = 100};
        // Before the press: the work of taking a change back may show it.
        progress.eachStep = [&](int step) {
            if (shownProgressWindow() != nullptr && shownAt < 0 && !pressed)
                shownAt = step;
            if (moment == nullptr || pressed || moment->afterLastStep || moment->outOfSteps())
                return;
            if (moment->afterMs >= 0 ? (step + 1) * 100 >= moment->afterMs
                                     : shownAt >= 0 && step >= shownAt + moment->afterShown)
                press();
        };
        // Posted once the last step has read the input, the key waits until
        // the work has ended.
        progress.afterStep = [&](int step) {
            if (moment != nullptr && moment->afterLastStep && !pressed && step == lastStep)
                press();
        };
        // The frame of a drag's step is painted out of the work's own loop.
        const PaintWatch painted(placed.view->viewport(), [&] {
            if (moment != nullptr && moment->asFramePainted && !pressed && isTrackedDragActive() &&
                !engineWorkRunsEvents() && shownProgressWindow() != nullptr) {
                // To the busy window, which holds the keyboard; the work
                // that drew the frame is to heed it.
                pressed = true;
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(shownProgressWindow(), &escape);
            }
        });
        // To the view, as a user presses it once the window has gone. Only
        // this moment waits between the moves: the whole change runs as a
        // hand moves it.
        if (moment != nullptr && moment->betweenSteps) {
            pressBetweenSteps = [&] {
                if (pressed)
                    return;
                pressed = true;
                placed.view->setFocus(Qt::OtherFocusReason);
                WindowSystemInput(frame).key(Qt::Key_Escape);
                settle();
            };
        }
        {
            const SteppedProgressScope scope(&progress);
            change();
            settle();
        }
        pressBetweenSteps = nullptr;
        if (moment != nullptr) {
            EXPECT_TRUE(pressed) << "the work was long enough for the moment";
            // Taking back a change made on a deep page computes it whole
            // again, which may show the window in its turn.
            if (moment->afterMs >= 0 && moment->afterMs < 1000) {
                EXPECT_TRUE(shownAt < 0 || (!traits.deepens && shownAt > progress.stoppedAt))
                    << "the busy window showed at step " << shownAt << " before the stop";
            }
        }
        return {progress.steps, progress.stoppedAt};
    }

    // The change made once to the end and undone, for the count of its
    // steps; then, with Escape at each moment, it leaves the document as it
    // was: its bytes, its pixels, its undo list and its modified state.
    // What a road changes, and how the test undoes the change made whole:
    // by default the depth's value, made the deepest, undone by Undo.
    struct Road {
        std::function<double()> measure;
        double changed = kDeepest;
        std::function<void()> reverse;
        // The change is an undo step of its own.
        bool recordsStep = true;
    };
    Road valueRoad() {
        return {[this] { return valueOf(depth); }, kDeepest,
                [this] { choose(QStringLiteral("&Undo")); }};
    }

    void expectEscapeTakesBack(GObj* selected, const std::function<void()>& change) {
        expectEscapeTakesBack(selected, change, valueRoad());
    }
    void expectEscapeTakesBack(GObj* selected, const std::function<void()>& change,
                               const Road& road) {
        select(selected);
        const QString undoTextBefore = undoText();
        const Work whole = escapeDuring(nullptr, -1, change);
        ASSERT_GE(whole.steps, 20) << "the change starts long work";
        ASSERT_LT(whole.stoppedAt, 0);
        const double changed = road.measure();
        if (traits.deepens) {
            ASSERT_EQ(changed, road.changed);
        }
        if (road.recordsStep) {
            ASSERT_NE(undoText(), undoTextBefore);
        }
        road.reverse();
        settle();
        select(selected);

        CVQDAppDoc* document = placed.window->document();
        ASSERT_TRUE(document->doSave(dir.filePath(QStringLiteral("page.vqd")), true));
        settle();
        const QByteArray before = savedBytes(QStringLiteral("before.vqd"));
        ASSERT_FALSE(before.isEmpty());
        const QImage shown = shot();
        const QString undo = undoText();
        const QString redo = redoText();
        const double value = road.measure();

        for (const EscapeMoment& moment : moments) {
            SCOPED_TRACE(moment.name);
            select(selected);
            placed.view->activateWindow();
            testing::spinEventLoopUntil([&] { return placed.view->isActiveWindow(); }, 2000);
            const Work stopped = escapeDuring(&moment, whole.steps - 1, change);
            // After the last step the stop comes from the work's last look.
            if (!moment.afterLastStep && !moment.outOfSteps()) {
                EXPECT_GE(stopped.stoppedAt, 0) << "Escape stopped the work";
            }
            EXPECT_EQ(road.measure(), value);
            EXPECT_EQ(undoText(), undo);
            EXPECT_EQ(redoText().toStdString(), redo.toStdString())
                << "the Redo list that stood before the change";
            EXPECT_FALSE(document->isModified());
            EXPECT_EQ(savedBytes(QStringLiteral("after.vqd")), before);
            const QImage after = shot();
            ASSERT_EQ(after.size(), shown.size());
            EXPECT_EQ(testing::differingPixels(after, shown, 0), 0);
            if (traits.statusSays) {
                EXPECT_EQ(
                    statusText(),
                    QStringLiteral(
                        "Computing was stopped, and the change that started it was taken back."));
            }
        }
        // The Redo that stood before the change still brings the change back.
        if (road.recordsStep) {
            choose(QStringLiteral("&Redo"));
            settle();
            EXPECT_EQ(road.measure(), changed);
        }
    }

    // Ctrl+E on the selected value: the calculator opens on its definition,
    // the end of which `keys` replaces by `typed`, and Return.
    void editInCalculator(int keys, const QString& typed) {
        auto done = std::make_shared<bool>(false);
        testing::closeWhen(
            frame, [] { return shownCalculator() != nullptr; },
            [done, keys, typed] {
                CCalcDialog* dialog = shownCalculator();
                if (dialog == nullptr || *done)
                    return;
                *done = true;
                (void)QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; },
                                      5000);
                QTest::keyClick(dialog->line(), Qt::Key_End);
                for (int i = 0; i < keys; ++i)
                    QTest::keyClick(dialog->line(), Qt::Key_Backspace);
                QTest::keyClicks(dialog->line(), typed);
                QTest::keyClick(dialog->line(), Qt::Key_Return);
                if (dialog->isVisible())
                    dialog->reject();
            });
        WindowSystemInput(frame).key(Qt::Key_E, Qt::ControlModifier);
        testing::spinEventLoopUntil([done] { return *done; });
        ASSERT_TRUE(*done);
    }

    // What the road's change does beside its work.
    struct RoadTraits {
        // It takes the depth to the deepest; else the depth is there before
        // it, and taking it back is long work of its own.
        bool deepens = true;
        // The status bar still says what Escape did when the road has
        // ended; the hover of a pointer that lets go tells of the paper.
        bool statusSays = true;
    };
    RoadTraits traits;
    std::vector<EscapeMoment> moments{std::begin(kMoments), std::end(kMoments)};
    // Presses Escape at a moment between a drag's steps.
    std::function<void()> pressBetweenSteps;

    // n at its deepest, as a user leaves it; no undo step.
    void deepen() {
        traits.deepens = false;
        CurrentSketchScope scope(placed.sketch);
        ASSERT_EQ(setParameterValue(n, kDeepest, false), 0);
        placed.window->setGeometry(kArea);
    }

    // n deep, and animated from there down through a range that keeps it deep.
    void deepenForMotion() {
        deepen();
        CurrentSketchScope scope(placed.sketch);
        ParameterAnimation settings = getParameterAnimation(n);
        settings.minimum = kDeepest - 1000;
        settings.maximum = kDeepest;
        settings.step = 1000;
        settings.speed = 1;
        settings.discrete = false;
        setParameterAnimation(n, settings);
    }

    // The point a pressed, dragged 40 pixels right and 30 up in two moves,
    // and let go; with the pointer at rest after the first, when the moment
    // is between the steps.
    void dragA() {
        QWidget* viewport = placed.view->viewport();
        const DPoint at = pointData(a).location;
        const QPoint from(static_cast<int>(at.x) - placed.sketch->window.left,
                          static_cast<int>(at.y) - placed.sketch->window.top);
        WindowSystemInput input(frame);
        input.press(viewport, from);
        input.move(viewport, from + QPoint(20, -10));
        if (pressBetweenSteps) {
            settle();
            pressBetweenSteps();
        }
        input.move(viewport, from + QPoint(40, -30));
        input.release(viewport, from + QPoint(40, -30));
        QApplication::processEvents();
    }

    // `start` sets n moving; the test clock brings the motion's first tick,
    // whose work ends the change: the motions are stopped after it.
    std::function<void()> firstTickOf(std::function<void()> start) {
        return [this, start] {
            SketchMotions& motions = sketchMotions(placed.sketch);
            const std::uint32_t before = motions.stepCount;
            start();
            clock.advance(40);
            testing::spinEventLoopUntil([&] { return motions.stepCount != before; });
            CurrentSketchScope scope(placed.sketch);
            stopMotions(0);
        };
    }

    // The objects of the page.
    int objectCount() const {
        int count = 0;
        for (GObj* obj = placed.sketch->firstObject; obj != nullptr && obj != kUnlinked;
             obj = obj->next)
            ++count;
        return count;
    }

    // An iteration of A to the point halfway to B, of its own depth, its
    // images selected.
    GObj* iterationOfDepth(std::int32_t levels) {
        CurrentSketchScope scope(placed.sketch);
        GObj* pairs[] = {a, halfway};
        IterationOptions options;
        options.recordUndo = false;
        GObj* made = makeIteration(1, 1, pairs, nullptr, levels, options);
        if (made != nullptr)
            recomputeDependents(made);
        return made;
    }
    GObj* imageOf(GObj* iteration) const {
        CurrentSketchScope scope(placed.sketch);
        for (GObj* child : listPointers<GObj>(iteration->children))
            if (child->kind == kind::IterateImage)
                return child;
        return nullptr;
    }
    void pressOnView(Qt::Key key, const QString& text) {
        placed.view->setFocus(Qt::OtherFocusReason);
        WindowSystemInput(frame).key(key, Qt::NoModifier, text);
        QApplication::processEvents();
    }

    PlacedDocument placed;
    GObj* a = nullptr;
    GObj* halfway = nullptr;
    GObj* n = nullptr;
    GObj* depth = nullptr;
    GObj* map = nullptr;
};

// n selected, Ctrl+E (the calculator on its value), 100000 typed over the
// value and Return.
TEST_F(StoppedChangeWindowTest, EscapeAfterAParameterEditTakesTheEditBackWhole) {
    expectEscapeTakesBack(n, [this] { editInCalculator(6, QString::number(kDeepest)); });
}

// The depth's calculation selected, Ctrl+E, "*12500" typed after its
// definition and Return.
TEST_F(StoppedChangeWindowTest, EscapeAfterACalculationEditTakesTheEditBackWhole) {
    expectEscapeTakesBack(depth, [this] { editInCalculator(0, QStringLiteral("*12500")); });
}

// n selected and '+': a step of n that takes the depth to 100000.
TEST_F(StoppedChangeWindowTest, EscapeAfterAPlusKeyTakesTheStepBackWhole) {
    expectEscapeTakesBack(n, [this] {
        placed.view->setFocus(Qt::OtherFocusReason);
        WindowSystemInput(frame).key(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
        QApplication::processEvents();
    });
}

// The whole page copied with n at 100000, and pasted: the copy computes its
// own iteration to the deepest.
TEST_F(StoppedChangeWindowTest, EscapeAfterAPasteTakesThePasteBackWhole) {
    {
        CurrentSketchScope scope(placed.sketch);
        ASSERT_EQ(setParameterValue(n, kDeepest, false), 0);
        placed.window->setGeometry(kArea);
    }
    select(nullptr);
    choose(QStringLiteral("Select &All"));
    choose(QStringLiteral("&Copy"));
    expectEscapeTakesBack(nullptr, [this] {
        WindowSystemInput(frame).key(Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    });
}

// A selected, Transform > Iterate…, a click on the point halfway to B as
// its image, the iterations raised to the deepest and Iterate: the new
// iteration computes every level.
TEST_F(StoppedChangeWindowTest, EscapeAfterIterateTakesTheIterationBackWhole) {
    const int objects = objectCount();
    const auto change = [this] {
        auto done = std::make_shared<bool>(false);
        testing::closeWhen(
            frame,
            [] {
                CIterateDlg* dialog = shownIterateDialog();
                return dialog != nullptr && dialog->isActiveWindow();
            },
            [this, done] {
                CIterateDlg* dialog = shownIterateDialog();
                if (dialog == nullptr || *done)
                    return;
                *done = true;
                const DPoint at = pointData(halfway).location;
                const QPoint pixel = sketchPointToViewPoint(
                    placed.view->mapping(),
                    {static_cast<std::int16_t>(at.x), static_cast<std::int16_t>(at.y)});
                QTest::mouseMove(placed.view->viewport(), pixel);
                QTest::mouseClick(placed.view->viewport(), Qt::LeftButton, Qt::NoModifier, pixel);
                QApplication::processEvents();
                dialog->setup().records[iterate_record::Iterations].value =
                    static_cast<std::int32_t>(kDeepest);
                QTest::mouseClick(static_cast<QPushButton*>(dialogControl(dialog, dialog_id::Ok)),
                                  Qt::LeftButton);
            });
        choose(QStringLiteral("&Iterate…"));
        ASSERT_TRUE(*done);
    };
    expectEscapeTakesBack(a, change,
                          {[this, objects] { return objectCount() > objects ? 1.0 : 0.0; }, 1.0,
                           [this] { choose(QStringLiteral("&Undo")); }});
}

// The images of an iteration one level short of the deepest selected, and
// '+'; one of the deepest, and '-': either computes every level again. The
// depth is kept with the iteration, and no undo step holds it.
TEST_F(StoppedChangeWindowTest, EscapeAfterAPlusOrMinusOnAnIterationTakesTheDepthBack) {
    struct Case {
        const char* name;
        double from;
        Qt::Key key;
        const char* text;
        double to;
    };
    const Case cases[] = {
        {"plus", kDeepest - 1, Qt::Key_Plus, "+", kDeepest},
        {"minus", kDeepest, Qt::Key_Minus, "-", kDeepest - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GObj* iteration = iterationOfDepth(static_cast<std::int32_t>(c.from));
        ASSERT_NE(iteration, nullptr);
        const Qt::Key back = c.key == Qt::Key_Plus ? Qt::Key_Minus : Qt::Key_Plus;
        const QString backText = c.key == Qt::Key_Plus ? QStringLiteral("-") : QStringLiteral("+");
        expectEscapeTakesBack(
            imageOf(iteration), [this, &c] { pressOnView(c.key, QString::fromLatin1(c.text)); },
            {[iteration] { return static_cast<double>(mapRecord(iteration).depth); }, c.to,
             [this, back, backText] { pressOnView(back, backText); }, false});
        {
            CurrentSketchScope scope(placed.sketch);
            destroyIteration(iteration);
        }
        settle();
    }
}

// The point the iteration starts from dragged: the drag's steps compute the
// iteration to the deepest; Escape takes the whole drag back.
TEST_F(StoppedChangeWindowTest, EscapeDuringADragTakesTheDragBackWhole) {
    deepen();
    traits.statusSays = false;
    moments.push_back(kAsTheFrameIsPainted);
    moments.push_back(kBetweenSteps);
    expectEscapeTakesBack(a, [this] { dragA(); });
}

// n selected and Display > Animate: each tick of n's motion computes the
// iteration to the deepest; Escape stops the motion and takes back its start.
TEST_F(StoppedChangeWindowTest, EscapeDuringAMotionFromTheMenuTakesTheMotionBackWhole) {
    deepenForMotion();
    expectEscapeTakesBack(n, firstTickOf([this] { choose(QStringLiteral("&Animate")); }));
}

// The same started by a click on an Animate button of n.
TEST_F(StoppedChangeWindowTest, EscapeDuringAMotionOfAnAnimateButtonTakesItBackWhole) {
    deepenForMotion();
    GObj* button = nullptr;
    {
        CurrentSketchScope scope(placed.sketch);
        ListRef parents = 0;
        ASSERT_TRUE(listAppendPointer(&parents, n));
        button = createActionButton(button_type::Animate, parents, 0, nullptr, false);
        ASSERT_NE(button, nullptr);
    }
    settle();
    const Rect16 box = button->screenBox;
    const QPoint at((box.left + box.right) / 2 - placed.sketch->window.left,
                    (box.top + box.bottom) / 2 - placed.sketch->window.top);
    expectEscapeTakesBack(nullptr, firstTickOf([this, at] {
                              WindowSystemInput input(frame);
                              input.click(placed.view->viewport(), at);
                              QApplication::processEvents();
                          }));
}

// The same started by the Motion Controller's Animate button.
TEST_F(StoppedChangeWindowTest, EscapeDuringAMotionFromTheMotionControllerTakesItBackWhole) {
    deepenForMotion();
    choose(QStringLiteral("Show &Motion Controller"));
    CMotionBar* bar = app->motionBar();
    ASSERT_TRUE(bar != nullptr && bar->isVisible());
    expectEscapeTakesBack(n, firstTickOf([this, bar] {
                              flushCommandStates();
                              QToolButton* play = bar->button(motion_id::Animate);
                              ASSERT_TRUE(play != nullptr && play->isEnabled());
                              QTest::mouseClick(play, Qt::LeftButton);
                          }));
}

// A Redo that ran to its end records nothing: an Escape that comes after its
// last step leaves it done, its step in the list.
TEST_F(StoppedChangeWindowTest, EscapeAfterTheLastStepOfARedoLeavesItDone) {
    select(n);
    escapeDuring(nullptr, -1, [this] { editInCalculator(6, QString::number(kDeepest)); });
    choose(QStringLiteral("&Undo"));
    const Work redo = escapeDuring(nullptr, -1, [this] { choose(QStringLiteral("&Redo")); });
    ASSERT_GE(redo.steps, 20);
    ASSERT_EQ(valueOf(depth), kDeepest);
    choose(QStringLiteral("&Undo"));
    settle();
    ASSERT_EQ(valueOf(depth), 8);
    const EscapeMoment last{"after the last progress step", -1, -1, true};
    escapeDuring(&last, redo.steps - 1, [this] { choose(QStringLiteral("&Redo")); });
    EXPECT_EQ(valueOf(depth), kDeepest);
    choose(QStringLiteral("&Undo"));
    settle();
    EXPECT_EQ(valueOf(depth), 8) << "the Redo's step stayed in the list";
}

}  // namespace stopped_change_test
}  // namespace trellion
