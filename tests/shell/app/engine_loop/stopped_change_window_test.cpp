// Escape during the long work a change starts takes the change back whole:
// afterwards the document saves the bytes it saved before the change and the
// window shows the pixels it showed, wherever in the work the key came. The
// page: a parameter n gives the depth of an iteration that halves a point's
// way to another, with the table of the distance at each level.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>

#include "compute/calculations/expression_object.h"
#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_map.h"
#include "compute/measurements/measurement.h"
#include "compute/parameters/parameters.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/alerts/status_prompt.h"
#include "dialogs/value_dialogs/calc_dialog.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "shell/documents/shell_texts.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "../../shell_test_support.h"
#include "../../stepped_progress.h"
#include "../../window_system_input.h"
#include "support/image_compare.h"
#include "support/sketch_construction.h"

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
        if (auto* dialog = dynamic_cast<CCalcDialog*>(widget); dialog != nullptr && dialog->isVisible()) return dialog;
    return nullptr;
}

QString statusText() {
    const char16_t* text = nullptr;
    getStatusPrompt(&text);
    return text != nullptr ? QString::fromUtf16(text) : QString();
}

// When in the work Escape is pressed: at the first step at or after
// `afterMs` of work, or `afterShown` steps after the busy window showed.
struct EscapeMoment {
    const char* name;
    int afterMs;
    int afterShown;
};
constexpr EscapeMoment kMoments[] = {
    {"before the wait cursor", 60, -1},
    {"with the wait cursor, before the busy window", 700, -1},
    {"as the busy window shows", -1, 0},
    {"well into the work", -1, 8},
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
        depth = newParameterFromValue(8);
        ASSERT_NE(depth, nullptr);
        setUserLabel(depth, u"n", false);
        GObj* a = testing::freePointInSketch(60, 320);
        GObj* b = testing::freePointInSketch(700, 320);
        GObj* c = testing::freePointInSketch(60, 120);
        GObj* halfway =
            testing::constructInSketch(constraint::Midpoint, {testing::constructInSketch(constraint::Segment, {a, b})});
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
        testing::spinEventLoopUntil([] { return shownProgressWindow() == nullptr && !samplingWorkStopped(); });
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
        const VqdErrTag code = saveDocumentToPath(document->record(), path.toStdU16String(), kSaveDocument);
        document->setModified(modified);
        if (isErrorCode(code)) return {};
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString undoText() const {
        QAction* undo = testing::menuItemStartingWith(frame, QStringLiteral("&Undo"));
        return undo != nullptr ? undo->text().section('\t', 0, 0) : QString();
    }

    double depthValue() const {
        double value = 0;
        valueObjectValue(depth, &value);
        return value;
    }

    // Runs `change` with the test clock stepped 100 ms at every progress
    // step, Escape pressed at `moment`; the step at which the work stopped.
    int escapeDuring(const EscapeMoment& moment, const std::function<void()>& change) {
        int shownAt = -1;
        bool pressed = false;
        SteppedProgress progress{.clock = &clock, .stepMs = 100, .eachStep = [&](int step) {
            QWidget* window = shownProgressWindow();
            if (window != nullptr && shownAt < 0) shownAt = step;
            if (pressed) return;
            const bool now = moment.afterMs >= 0 ? (step + 1) * 100 >= moment.afterMs
                                                 : shownAt >= 0 && step >= shownAt + moment.afterShown;
            if (!now) return;
            pressed = true;
            QCoreApplication::postEvent(window != nullptr ? window : static_cast<QWidget*>(frame),
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        }};
        {
            const SteppedProgressScope scope(&progress);
            change();
            settle();
        }
        EXPECT_TRUE(pressed) << "the work was long enough for the moment";
        if (moment.afterMs >= 0 && moment.afterMs < 1000) {
            EXPECT_LT(shownAt, 0) << "the busy window never showed";
        }
        return progress.stoppedAt;
    }

    PlacedDocument placed;
    GObj* depth = nullptr;
    GObj* map = nullptr;
};

// n selected, Ctrl+E (the calculator on its value), 100000 typed over its
// value and Return; Escape during the work.
TEST_F(StoppedChangeWindowTest, EscapeAfterAParameterEditTakesTheEditBackWhole) {
    {
        CurrentSketchScope scope(placed.sketch);
        deselectAll();
        selectGObj(depth);
    }
    CVQDAppDoc* document = placed.window->document();
    ASSERT_TRUE(document->doSave(dir.filePath(QStringLiteral("page.vqd")), true));
    settle();
    const QByteArray before = savedBytes(QStringLiteral("before.vqd"));
    ASSERT_FALSE(before.isEmpty());
    const QImage shown = shot();
    const QString undo = undoText();

    for (const EscapeMoment& moment : kMoments) {
        SCOPED_TRACE(moment.name);
        placed.view->activateWindow();
        testing::spinEventLoopUntil([&] { return placed.view->isActiveWindow(); }, 2000);
        auto typed = std::make_shared<bool>(false);
        // The calculator opens on the parameter's value: it is typed over.
        testing::closeWhen(
            frame, [] { return shownCalculator() != nullptr; },
            [typed] {
                CCalcDialog* dialog = shownCalculator();
                if (dialog == nullptr || *typed) return;
                *typed = true;
                (void)QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }, 5000);
                QTest::keyClick(dialog->line(), Qt::Key_End);
                for (int i = 0; i < 6; ++i)
                    QTest::keyClick(dialog->line(), Qt::Key_Backspace);
                QTest::keyClicks(dialog->line(), QString::number(kDeepest));
                QTest::keyClick(dialog->line(), Qt::Key_Return);
                if (dialog->isVisible()) dialog->reject();
            });
        const int stoppedAt = escapeDuring(moment, [&] {
            WindowSystemInput(frame).key(Qt::Key_E, Qt::ControlModifier);
            testing::spinEventLoopUntil([&] { return *typed; });
        });
        ASSERT_TRUE(*typed);
        EXPECT_GE(stoppedAt, 0) << "Escape stopped the work";
        EXPECT_EQ(depthValue(), 8);
        EXPECT_EQ(undoText(), undo);
        EXPECT_FALSE(document->isModified());
        EXPECT_EQ(savedBytes(QStringLiteral("after.vqd")), before);
        const QImage after = shot();
        ASSERT_EQ(after.size(), shown.size());
        EXPECT_EQ(testing::differingPixels(after, shown, 0), 0);
        EXPECT_EQ(statusText(), QStringLiteral("Computing was stopped, and the change that started it was taken back."));
    }
}

}  // namespace stopped_change_test
}  // namespace trellion
