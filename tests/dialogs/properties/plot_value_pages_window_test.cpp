// The Plot and Value pages of the Properties sheet through the program's
// window: a plot's domain shown in the document's angle unit and stored in
// radians as one undo step (none for a just-made plot), a curve's sample
// minimum and its switch from discrete to continuous drawing; a value's
// Display With buttons and a parameter's value.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <array>
#include <cmath>

#include "commands/undo/undo_redo_command.h"
#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/measurements/measurement.h"
#include "compute/parameters/parameters.h"
#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sampler_data.h"
#include "core/memory/list_arena.h"
#include "core/math_constants.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/framework/error_dialog.h"
#include "dialogs/controls/mfs_button.h"
#include "dialogs/properties/plot_value_pages.h"
#include "dialogs/properties/prop_dlg.h"
#include "../dialogs_program_test.h"
#include "interact/interact_services.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/creation/new_gobj.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "../property_sheet_support.h"
#include "shell/frames/main_frame.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

constexpr int kOk = 1;
constexpr int kCancel = 2;

// Notes the message of the program's next error dialog and closes it.
void whenErrorDialog(QObject* owner, QString* message, int triesLeft = 500) {
    QTimer::singleShot(10, owner, [owner, message, triesLeft] {
        if (auto* box = dynamic_cast<ErrorDialog*>(QApplication::activeModalWidget())) {
            if (auto* label = qobject_cast<QLabel*>(dialogControl(box, error_dialog_id::Message))) *message = label->text();
            box->reject();
            return;
        }
        if (triesLeft > 0) whenErrorDialog(owner, message, triesLeft - 1);
    });
}

QAbstractButton* buttonOf(QWidget* page, int id) {
    return qobject_cast<QAbstractButton*>(dialogControl(page, id));
}

QString plainText(const MfsNode* tree) {
    if (tree == nullptr) return {};
    MfsWriteOptions options;
    std::string plain(writeMfsPlainText(tree, nullptr, &options), '\0');
    writeMfsPlainText(tree, plain.data(), &options);
    return QString::fromStdString(plain);
}

QString fieldText(QWidget* page, int id) {
    auto* edit = qobject_cast<QLineEdit*>(dialogControl(page, id));
    return edit != nullptr ? edit->text() : QString();
}

class PlotValuePagesWindowTest : public testing::DialogsProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.view, nullptr);
        sketch = placed.sketch;
    }
    // The Properties item on the object alone, or the sheet the engine
    // opens on a just-made plot.
    void openOn(GObj* obj, bool justMade = false) {
        CurrentSketchScope scope(sketch);
        deselectAll();
        selectGObj(obj);
        if (justMade) {
            interactServices().openProperties(obj, 4);
            return;
        }
        QAction* item = menuBarItem(QStringLiteral("Pr&operties…\tAlt+?"));
        ASSERT_NE(item, nullptr);
        item->trigger();
    }
    GObj* expression(ConstraintId c, GenusId g, std::int32_t form, std::vector<ExprToken> tokens) {
        CurrentSketchScope scope(sketch);
        StagedExpression staged;
        staged.tokens = {form, static_cast<std::int32_t>(tokens.size()), tokens.data()};
        GObj* obj = createExpressionObject(c, g, &staged, 0);
        if (obj != nullptr) recomputeGObj(obj, nullptr, false);
        return obj;
    }
    // r = θ from 0 to `end`.
    GObj* polarPlot(double end = 2 * kPi) {
        GObj* function = expression(constraint::Function, genus::Function, kFormROfTheta, {kTokenVariable});
        CurrentSketchScope scope(sketch);
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
        SamplerSettings settings;
        settings.domainMin = 0;
        settings.domainMax = end;
        settings.sampleCount = 50;
        ListRef parents = 0;
        listAppendPointer(&parents, function);
        listAppendPointer(&parents, system);
        std::int16_t status = 0;
        GObj* plot = newGObjOfConstraint(kShown, parents, constraint::FunctionPlot, &settings, 0, true, false, &status);
        if (plot != nullptr) recomputeGObj(plot, nullptr, false);
        return plot;
    }
    // The locus of a midpoint as one end runs round a circle.
    GObj* curveLocus() {
        CurrentSketchScope scope(sketch);
        GObj* circle = testing::constructInSketch(
            constraint::CircleFromTwoPoints,
            {testing::freePointInSketch(200, 200), testing::freePointInSketch(250, 200)});
        GObj* driver = testing::constructInSketch(constraint::PointOnPath, {circle});
        GObj* joining =
            testing::constructInSketch(constraint::Segment, {driver, testing::freePointInSketch(100, 100)});
        GObj* traced = testing::constructInSketch(constraint::Midpoint, {joining});
        ListRef parents = 0;
        for (GObj* parent : {traced, circle, driver, joining, traced}) listAppendPointer(&parents, parent);
        std::int16_t status = 0;
        GObj* locus = newGObjOfConstraint(kShown, parents, constraint::GeomLocus, nullptr, 0, true, false, &status);
        if (locus != nullptr) recomputeGObj(locus, nullptr, false);
        return locus;
    }

    Sketch* sketch = nullptr;
};

constexpr int kDomainGroup = 1284;
constexpr int kDomainStart = 1126;
constexpr int kDomainEnd = 1127;

// A polar plot's domain is an angle: shown in the document's unit under a
// title naming it, stored in radians, one undo step unless the plot was just
// made, with the smaller end first; Cancel stores nothing, and neither does
// an untouched OK (3 radians do not come back exactly from degrees).
TEST_F(PlotValuePagesWindowTest, APolarPlotsDomainIsShownInTheDocumentsAngleUnit) {
    struct Case {
        std::int32_t angleUnit;
        double openedEnd;
        bool justMade;
        int button;
        QString title;
        QString shownEnd;
        QString typed;
        double storedStart;
        double storedEnd;
    };
    const Case cases[] = {
        {kDegrees, 2 * kPi, false, kOk, "Domain (in degrees)", "360.0", "180", 0, kPi},
        {kRadians, 2 * kPi, false, kOk, "Domain (in radians)", "2π", "1", 0, 1},
        {kDegrees, 2 * kPi, false, kOk, "Domain (in degrees)", "360.0", "-90", -kPi / 2, 0},
        {kDegrees, 2 * kPi, false, kCancel, "Domain (in degrees)", "360.0", "90", 0, 2 * kPi},
        {kDegrees, 2 * kPi, true, kOk, "Domain (in degrees)", "360.0", "90", 0, kPi / 2},
        {kDegrees, 3, false, kOk, "Domain (in degrees)", "171.887", "", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString() + " " + c.typed.toStdString());
        GObj* plot = polarPlot(c.openedEnd);
        ASSERT_NE(plot, nullptr);
        sketch->prefs.angleUnit = c.angleUnit;
        QStringList tabs;
        QString title;
        QString start;
        QString end;
        QString variable;
        whenSheet(frame, [&](CPropDlg* sheet) {
            tabs = tabTexts(sheet);
            QWidget* page = clickTab(sheet, "Plot");
            if (auto* group = qobject_cast<QGroupBox*>(dialogControl(page, kDomainGroup))) title = group->title();
            start = fieldText(page, kDomainStart);
            end = fieldText(page, kDomainEnd);
            if (auto* plotPage = dynamic_cast<PropLocusPage*>(page); plotPage->domainVariableButton() != nullptr)
                variable = plainText(plotPage->domainVariableButton()->text());
            if (!c.typed.isEmpty()) typeInto(page, kDomainEnd, c.typed);
            press(sheet, c.button);
        });
        openOn(plot, c.justMade);
        EXPECT_TRUE(tabs.contains("Plot")) << tabs.join(',').toStdString();
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(start, "0.0");
        EXPECT_EQ(end, c.shownEnd);
        EXPECT_EQ(variable, QString::fromUtf8("≤ θ ≤")) << "the plot's variable runs between the ends";
        const SamplerSettings& settings = samplerData(plot).settings;
        EXPECT_NEAR(settings.domainMin, c.storedStart, 1e-12) << "the smaller end starts";
        EXPECT_NEAR(settings.domainMax, c.storedEnd, c.typed.isEmpty() ? 0 : 1e-12);
        CurrentSketchScope scope(sketch);
        OnUndoRedo(0);
        const double undone = samplerData(plot).settings.domainMax;
        OnUndoRedo(1);
        if (c.button == kOk && !c.justMade && !c.typed.isEmpty()) {
            EXPECT_NEAR(undone, 2 * kPi, 1e-12) << "the domain is one undo step";
            EXPECT_NEAR(samplerData(plot).settings.domainMax, c.storedEnd, 1e-12) << "and is redone";
        } else {
            EXPECT_NEAR(undone, c.storedEnd, 1e-12) << "nothing to undo for this plot";
        }
    }
}

// In a custom tool's sketch a plot's samples and domain are those of where
// the tool is used: the fields read "n/a", the samples cannot be edited, and
// an untouched OK keeps what the plot had.
TEST_F(PlotValuePagesWindowTest, AToolsPlotShowsNotApplicableAndKeepsItsSettings) {
    GObj* plot = polarPlot();
    ASSERT_NE(plot, nullptr);
    const SamplerSettings before = samplerData(plot).settings;
    sketch->toolObjectCount = 1;
    QStringList fields;
    bool samplesEnabled = true;
    whenSheet(frame, [&](CPropDlg* sheet) {
        QWidget* page = clickTab(sheet, "Plot");
        for (int id : {1075, kDomainStart, kDomainEnd})
            fields << fieldText(page, id);
        samplesEnabled = dialogControl(page, 1075)->isEnabled();
        press(sheet, kOk);
    });
    openOn(plot);
    sketch->toolObjectCount = 0;
    EXPECT_EQ(fields, (QStringList{"n/a", "n/a", "n/a"}));
    EXPECT_FALSE(samplesEnabled);
    EXPECT_EQ(samplerData(plot).settings, before);
}

// A curve takes at least 20 samples: 3 is refused with the range message and
// the field shows 20. A discrete curve made continuous takes the default
// style words and redraws the whole sketch; only then may it show its ends.
TEST_F(PlotValuePagesWindowTest, ACurvesSamplesHaveAMinimumAndContinuousDrawingResetsItsStyle) {
    GObj* locus = curveLocus();
    ASSERT_NE(locus, nullptr);
    ASSERT_EQ(samplerData(locus).tracedKind, kind::Point);
    samplerData(locus).settings.drawAsPoints = 1;
    locus->lineWidth = kThickLine;
    locus->linePattern = kDottedLine;
    locus->pointSize = kLargePoint;
    QString message;
    QString fieldAfter;
    bool endsWhileDiscrete = true;
    bool endsWhenContinuous = false;
    bool stillOpen = false;
    Rect16 invalidAfterOk{};
    whenSheet(frame, [&](CPropDlg* sheet) {
        QWidget* page = clickTab(sheet, "Plot");
        endsWhileDiscrete = dialogControl(page, 1159)->isEnabled();
        clickBox(page, 1073);
        endsWhenContinuous = dialogControl(page, 1159)->isEnabled();
        typeInto(page, 1075, "3");
        whenErrorDialog(sheet, &message);
        press(sheet, kOk);
        stillOpen = sheet->isVisible();
        fieldAfter = fieldText(page, 1075);
        sketch->invalidRect = {};
        press(sheet, kOk);
    });
    openOn(locus);
    invalidAfterOk = sketch->invalidRect;
    EXPECT_EQ(message, QStringLiteral("Please type a value between 20 and %1.").arg(maximumSampleCount()));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(fieldAfter, "20");
    EXPECT_EQ(samplerData(locus).settings.sampleCount, 20);
    EXPECT_FALSE(endsWhileDiscrete);
    EXPECT_TRUE(endsWhenContinuous);
    EXPECT_EQ(samplerData(locus).settings.drawAsPoints, 0);
    EXPECT_EQ((std::array<std::int32_t, 3>{locus->lineWidth, locus->linePattern, locus->pointSize}),
              (std::array<std::int32_t, 3>{kThinLine, kSolidLine, kSmallPoint}));
    EXPECT_EQ(invalidAfterOk, kEverythingRect) << "the whole sketch is redrawn";
}

// The samples field lets in digits and "+-*": what they work out to is the
// curve's sample count ("2*10" was refused with the range message).
TEST_F(PlotValuePagesWindowTest, TheSamplesFieldTakesTheArithmeticItLetsIn) {
    GObj* locus = curveLocus();
    ASSERT_NE(locus, nullptr);
    for (const auto& [typed, stored] : {std::pair{"2*10", 20}, std::pair{"30-5+100", 125}}) {
        SCOPED_TRACE(typed);
        QString message;
        bool closed = false;
        whenSheet(frame, [&](CPropDlg* sheet) {
            QWidget* page = clickTab(sheet, "Plot");
            typeInto(page, 1075, typed);
            whenErrorDialog(sheet, &message);
            press(sheet, kOk);
            closed = !sheet->isVisible();
            if (!closed) press(sheet, kCancel);
        });
        openOn(locus);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        EXPECT_EQ(samplerData(locus).settings.sampleCount, stored);
    }
}

// The Value page: which Display With button is on for each stored name
// mode (a custom name shows none and stays after an untouched OK), a new
// label naming the value, what the first button reads, and a parameter's
// own controls. A function has no Value page.
TEST_F(PlotValuePagesWindowTest, TheValuePageShowsAndStoresHowTheValueIsNamed) {
    GObj* calculation = expression(constraint::Calculation, genus::UniMeasure, kFormPlainCalculation, {1, kOpAdd, 2});
    GObj* parameter = nullptr;
    {
        CurrentSketchScope scope(sketch);
        parameter = newParameterFromValue(2.0);
    }
    ASSERT_NE(calculation, nullptr);
    ASSERT_NE(parameter, nullptr);
    struct Case {
        GObj* obj;
        std::int32_t storedMode;
        QString label;  // typed on the Label page first, when not empty
        int click;      // a Display With button, or 0
        QString firstText;
        bool firstEnabled;
        std::vector<bool> checked;
        std::int32_t modeAfter;
        bool parameterShown;
    };
    const Case cases[] = {
        {calculation, kCustomName, "", 0, "Original Calculation", true, {false, false, false}, kCustomName, false},
        {calculation, kCurrentLabel, "", 0, "Original Calculation", true, {false, false, true}, kCurrentLabel, false},
        {calculation, kNoName, "", 1268, "Original Calculation", true, {false, true, false}, kCurrentLabel, false},
        {calculation, kNameFromTemplate, "Sum", 0, "Original Calculation", true, {false, false, true}, kCurrentLabel,
         false},
        {parameter, kNameFromTemplate, "", 1267, "", false, {true, false, false}, kNoName, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedMode);
        measureData(c.obj).nameMode = c.storedMode;
        QStringList tabs;
        QString firstText;
        bool firstEnabled = false;
        std::vector<bool> checked;
        bool parameterShown = false;
        whenSheet(frame, [&](CPropDlg* sheet) {
            tabs = tabTexts(sheet);
            if (!c.label.isEmpty())
                typeInto(clickTab(sheet, "Label"), 1064, c.label);
            QWidget* page = clickTab(sheet, "Value");
            firstText = buttonOf(page, 1266)->text();
            firstEnabled = buttonOf(page, 1266)->isEnabled();
            for (int id : {1266, 1267, 1268}) checked.push_back(buttonOf(page, id)->isChecked());
            parameterShown = dialogControl(page, 1252)->isVisible() && dialogControl(page, 1715)->isVisible();
            if (c.click != 0) clickBox(page, c.click);
            press(sheet, kOk);
        });
        openOn(c.obj);
        EXPECT_TRUE(tabs.contains("Value")) << tabs.join(',').toStdString();
        if (!c.firstText.isEmpty()) {
            EXPECT_EQ(firstText, c.firstText);
        }
        EXPECT_EQ(firstEnabled, c.firstEnabled);
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(parameterShown, c.parameterShown);
        EXPECT_EQ(measureData(c.obj).nameMode, c.modeAfter);
    }

    // A function is no value.
    GObj* function = expression(constraint::Function, genus::Function, kFormYOfX, {kTokenVariable});
    ASSERT_NE(function, nullptr);
    QStringList tabs;
    whenSheet(frame, [&](CPropDlg* sheet) {
        tabs = tabTexts(sheet);
        press(sheet, kCancel);
    });
    openOn(function);
    EXPECT_FALSE(tabs.isEmpty());
    EXPECT_FALSE(tabs.contains("Value")) << tabs.join(',').toStdString();
}

// A value shown by its label shows the label typed on the Label page.
TEST_F(PlotValuePagesWindowTest, AValueNamedByItsLabelShowsTheNewLabel) {
    GObj* calculation = expression(constraint::Calculation, genus::UniMeasure, kFormPlainCalculation, {1, kOpAdd, 2});
    ASSERT_NE(calculation, nullptr);
    {
        CurrentSketchScope scope(sketch);
        ASSERT_EQ(setUserLabel(calculation, u"Sum", false), 0);
        setValueNameMode(calculation, kCurrentLabel);
    }
    const QString before = plainText(measureData(calculation).caption);
    whenSheet(frame, [&](CPropDlg* sheet) {
        typeInto(clickTab(sheet, "Label"), 1064, "Total");
        press(sheet, kOk);
    });
    openOn(calculation);
    EXPECT_TRUE(before.startsWith("Sum")) << before.toStdString();
    EXPECT_TRUE(plainText(measureData(calculation).caption).startsWith("Total"))
        << plainText(measureData(calculation).caption).toStdString();
}

// A parameter's value is typed in its own unit and stored on OK with the
// precision from the combo and whether the sketch shows its edit box.
TEST_F(PlotValuePagesWindowTest, AParametersValueAndPrecisionAreStoredOnOk) {
    GObj* parameter = nullptr;
    {
        CurrentSketchScope scope(sketch);
        parameter = newParameterFromValue(2.0);
    }
    ASSERT_NE(parameter, nullptr);
    const std::int32_t editBox = expressionData(parameter).calculationFlag != 0 ? 1 : 0;
    QString unit = "?";
    QStringList precisions;
    whenSheet(frame, [&](CPropDlg* sheet) {
        QWidget* page = clickTab(sheet, "Value");
        unit = qobject_cast<QLabel*>(dialogControl(page, 1289))->text();
        auto* combo = qobject_cast<QComboBox*>(dialogControl(page, 1078));
        for (int i = 0; i < combo->count(); ++i)
            precisions << combo->itemText(i);
        combo->setCurrentIndex(4);
        typeInto(page, 1252, "7.5");
        clickBox(page, 1715);
        press(sheet, kOk);
    });
    openOn(parameter);
    EXPECT_EQ(unit, "") << "a scalar has no unit";
    EXPECT_EQ(precisions, (QStringList{"units", "tenths", "hundredths", "thousandths", "ten thousandths",
                                       "hundred thousandths"}));
    EXPECT_DOUBLE_EQ(expressionData(parameter).measure.value, 7.5);
    EXPECT_EQ(measureData(parameter).precision, 4);
    EXPECT_EQ(expressionData(parameter).calculationFlag != 0 ? 1 : 0, 1 - editBox);
}

}  // namespace
}  // namespace trellion
