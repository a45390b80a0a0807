// The Preferences sheet through the program's Edit menu: the basic sheet
// and, with Shift, the advanced one; Cancel changes nothing, OK reaches the
// sketch, the application's preferences and the preferences file, and
// records no undo step.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "commands/rows/command_entries.h"
#include "core/streams/stream.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/framework/error_dialog.h"
#include "dialogs/preferences/pref_dialog.h"
#include "dialogs/preferences/pref_records.h"
#include "dialogs/preferences/pref_session.h"
#include "dialogs/text_styles/text_style_dialog.h"
#include "dialogs/framework/vqd_prop_page.h"
#include "../dialogs_program_test.h"
#include "document/open_document/document_record.h"
#include "document/preferences/preferences_file.h"
#include "draw/port/color_utilities.h"
#include "draw/backbuffer/gl_back_buffer.h"
#include "draw/backbuffer/software_back_buffer.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"

namespace trellion {
namespace {

// Calls `act` with the sheet once it runs modally; the waiting ends with
// `owner`, so a sheet that never came cannot act on a later test.
void whenSheet(QObject* owner, std::function<void(CPrefDlg*)> act, int triesLeft = 500) {
    // Polls every 10 ms and re-arms itself while another window, or none, is modal, so 500 retries
    // wait about five seconds. It must be armed before the call that opens the sheet: that call
    // returns only when the sheet closes, and the timer fires from the sheet's own event loop.
    QTimer::singleShot(10, owner, [owner, act, triesLeft] {
        // The first match ends the polling, so `act` runs once per call and has to close the sheet
        // itself, by OK or Cancel, or the opening call never returns.
        if (auto* sheet = dynamic_cast<CPrefDlg*>(QApplication::activeModalWidget())) return act(sheet);
        if (triesLeft > 0) whenSheet(owner, act, triesLeft - 1);
    });
}

// Reads and closes the error dialog once it runs modally.
void whenErrorDialog(QObject* owner, QString* message, int triesLeft = 500) {
    // Arm this before the click or key that raises the alert, because that step does not return
    // until the alert is closed. The text is copied out before `reject()`, and `*message` stays as
    // it was if no alert comes.
    QTimer::singleShot(10, owner, [owner, message, triesLeft] {
        if (auto* box = dynamic_cast<ErrorDialog*>(QApplication::activeModalWidget())) {
            if (auto* label = qobject_cast<QLabel*>(dialogControl(box, error_dialog_id::Message))) *message = label->text();
            box->reject();
            return;
        }
        if (triesLeft > 0) whenErrorDialog(owner, message, triesLeft - 1);
    });
}

// Acts on the colour picker once it runs modally, then accepts it.
void whenColorPicker(QObject* owner, std::function<void(QColorDialog*)> act, int triesLeft = 500) {
    QTimer::singleShot(10, owner, [owner, act, triesLeft] {
        // `act` sets the colour first and the picker is accepted afterwards, so the code that
        // opened it receives the colour `act` left current.
        if (auto* picker = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            act(picker);
            picker->accept();
            return;
        }
        if (triesLeft > 0) whenColorPicker(owner, act, triesLeft - 1);
    });
}

// Drives the real menu command and the modal sheet. A test first arms `whenSheet`, then calls
// `open()`; the sheet's work happens inside `open()`, and the values noted there are checked after
// it returns.
class PreferencesWindowTest : public testing::DialogsProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Installing the command again keeps the program's open documents.
        const auto everyDocument = prefApplyServices().forEachOpenDocument;
        // The command gets a function instead of a value, so `shift` is read when the command
        // runs. A test may open the basic sheet, set `shift` and then open the advanced one.
        installPreferencesCommand([this] { return shift; });
        prefApplyServices().forEachOpenDocument = everyDocument;
    }
    void open() {
        // The command states are brought up to date first, since both the item's text and its
        // enabled state are relied on below.
        flushCommandStates();
        // The item's text follows the menu's own Shift state; the command asks the keyboard.
        QAction* item = menuBarItem("Pre&ferences…");
        if (item == nullptr) item = menuBarItem("Advanced Pre&ferences…");
        // A failed assertion leaves only `open()`, and the test goes on to its own checks. That is
        // why the tests start their noted values at the opposite of what they expect: a sheet that
        // never opened then fails the checks.
        ASSERT_TRUE(item != nullptr && item->isEnabled());
        // Runs the sheet modally, so everything armed by `whenSheet` has happened by the time this
        // returns.
        item->trigger();
    }
    static QStringList tabs(CPrefDlg* sheet) {
        QStringList names;
        for (int i = 0; i < sheet->tabBar()->count(); ++i) names << sheet->tabBar()->tabText(i);
        return names;
    }
    // `page` is the tab's position in the sheet at hand, so the same number means different pages:
    // 1 is Color on the basic sheet and Sampling on the advanced one. The id alone is not enough
    // either, as 1262 is a control on the Color page and another on the System page.
    static QWidget* on(CPrefDlg* sheet, int page, int id) { return dialogControl(sheet->page(page), id); }
    static void press(CPrefDlg* sheet, int id) {
        QTest::mouseClick(qobject_cast<QAbstractButton*>(dialogControl(sheet, id)), Qt::LeftButton);
    }
    static void type(QWidget* edit, const QString& text) {
        auto* line = qobject_cast<QLineEdit*>(edit);
        ASSERT_NE(line, nullptr);
        // Selecting everything first makes the typed keys replace the old value; otherwise "30"
        // would be added to the digits already there.
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    // Gives the text of the Edit menu's first entry with "+" for enabled or "-" for disabled. A
    // recorded undo step would show as a change of either, so comparing the string before and
    // after a command is enough.
    QString editMenuFirstItem() {
        flushCommandStates();
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu() != nullptr && top->text().contains("Edit"))
                for (QAction* item : top->menu()->actions())
                    if (!item->isSeparator()) return item->text() + (item->isEnabled() ? "+" : "-");
        return {};
    }

    // Stands in for the keyboard's Shift key: false asks for the basic sheet, true for the
    // advanced one. Set it before `open()`.
    bool shift = false;
};

TEST_F(PreferencesWindowTest, BasicSheetCancelThenOk) {
    const PlacedDocument placed = newActiveDocument();
    ASSERT_NE(placed.sketch, nullptr);
    DocumentRecord* document = placed.sketch->document;
    // Starts from an unmodified document, so the flag read after each sheet tells what that sheet
    // did.
    setDocumentModified(document, false);
    const float opacity = globalPreferences().newInteriorOpacity;
    const std::uint32_t colour = placed.sketch->prefs.componentColors[0];
    const QString undoBefore = editMenuFirstItem();

    QStringList names;
    QString caption;
    bool thisSketch = false;
    bool newSketches = true;
    bool unticked = false;
    whenSheet(frame, [&](CPrefDlg* sheet) {
        caption = sheet->windowTitle();
        names = tabs(sheet);
        thisSketch = qobject_cast<QAbstractButton*>(on(sheet, 0, kApplyThisSketchId))->isChecked();
        newSketches = qobject_cast<QAbstractButton*>(on(sheet, 0, kApplyNewSketchesId))->isChecked();
        // Unticking the only ticked box ticks the other.
        qobject_cast<QAbstractButton*>(on(sheet, 0, kApplyThisSketchId))->click();
        unticked = qobject_cast<QAbstractButton*>(on(sheet, 0, kApplyNewSketchesId))->isChecked();
        sheet->setActivePage(3);
        // The field takes a percentage: "30" is stored as 0.3. Typing it before Cancel gives
        // Cancel a real change to throw away.
        type(on(sheet, 3, 1252), "30");
        press(sheet, dialog_id::Cancel);
    });
    open();
    EXPECT_EQ(caption, "Preferences");
    EXPECT_EQ(names, (QStringList{"Units", "Color", "Text", "Tools"}));
    EXPECT_TRUE(thisSketch);
    EXPECT_FALSE(newSketches);
    EXPECT_TRUE(unticked);
    EXPECT_FLOAT_EQ(globalPreferences().newInteriorOpacity, opacity);
    EXPECT_FALSE(isDocumentModified(document));

    // OK with "This Sketch": the opacity is the application's all the same.
    int startedOn = -1;
    // The active page is not set this time, because the page the cancelled sheet was left on is
    // itself being checked.
    whenSheet(frame, [&](CPrefDlg* sheet) {
        startedOn = sheet->tabBar()->currentIndex();
        type(on(sheet, 3, 1252), "30");
        press(sheet, dialog_id::Ok);
    });
    open();
    EXPECT_EQ(startedOn, 3);  // where the sheet was left
    EXPECT_FLOAT_EQ(globalPreferences().newInteriorOpacity, 0.3f);
    // The sketch's own colour is compared too, to show that OK left alone a value nobody edited,
    // although it marked the document modified.
    EXPECT_EQ(placed.sketch->prefs.componentColors[0], colour);
    EXPECT_TRUE(isDocumentModified(document));
    EXPECT_EQ(editMenuFirstItem(), undoBefore);

    // What reaches the application's record reaches the file written from it.
    setPreferencesPath(dir.filePath("Preferences.dat").toStdU16String());
    ASSERT_EQ(writePreferencesFile(), 0);
    StreamRef ref = 0;
    ASSERT_EQ(openReadFileStream(preferencesPath(), &ref), 0);
    // Reads into a fresh record, so the opacity checked below can only have come from the file and
    // not from the preferences in memory.
    PreferencesRecord read;
    EXPECT_GT(readPreferencesStream(ref, &read), 0);
    closeFileStream(nullptr, ref);
    EXPECT_NEAR(read.newInteriorOpacity, 0.3f, 1e-4);
    // Takes the path back so that later writes do not go to the file this test made.
    setPreferencesPath({});
}

// The Text page's "Change Individual Styles..." opens the Text Styles
// dialog on the page's styles and Apply To boxes: Cancel keeps both, OK
// gives the page the edited styles and mode, which the sheet's OK stores.
TEST_F(PreferencesWindowTest, ChangeIndividualStylesEditsThePagesStyles) {
    const PlacedDocument placed = newActiveDocument();
    ASSERT_NE(placed.sketch, nullptr);
    const MfsTextStyle captions = placed.sketch->prefs.textTypeStyles[kTextTexts];
    const MfsTextStyle newCaptions = globalPreferences().sketch.textTypeStyles[kTextTexts];
    const MfsTextStyle labels = placed.sketch->prefs.textTypeStyles[kTextGeometric];
    // The test edits the size to 30, so a style that already had it would make Cancel and OK look
    // alike.
    ASSERT_NE(captions.size, 30);
    // One pass through both dialogs: `ok` chooses how the Text Styles dialog is closed, and the
    // other fields note what was seen while the sheet was open, to be checked once it has gone.
    struct Round {
        bool ok;
        int shownMode = -1;
        bool enabled = false;
        bool newSketchesAfter = false;
    };
    // Cancel has to come first. It is checked against the sizes saved above, which the OK round
    // replaces with 30.
    Round rounds[] = {{false}, {true}};
    for (Round& round : rounds) {
        whenSheet(frame, [&](CPrefDlg* sheet) {
            sheet->setActivePage(pref_page::Text);
            auto* button = qobject_cast<QAbstractButton*>(on(sheet, pref_page::Text, 1714));
            ASSERT_NE(button, nullptr);
            round.enabled = button->isEnabled();
            // Armed before the button is clicked, since that click returns only after the Text
            // Styles dialog closes. Unlike the helpers above it looks once, 10 ms later, and does
            // not retry.
            QTimer::singleShot(10, frame, [&round] {
                auto* dialog = dynamic_cast<CVqdTextStyleDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                QCheckBox* thisSketch = dialog->applyBox(text_style_id::ThisSketch);
                QCheckBox* newSketches = dialog->applyBox(text_style_id::NewSketches);
                round.shownMode = applyModeOf(thisSketch->isChecked(), newSketches->isChecked());
                dialog->typeList()->setCurrentRow(kTextTexts);
                dialog->sizeList()->setEditText(QStringLiteral("30"));
                // Clicks near the left edge, where the tick mark is. A check box reacts only over
                // its mark and label, and the middle of a wide one may lie beyond both.
                QTest::mouseClick(newSketches, Qt::LeftButton, {}, QPoint(5, newSketches->height() / 2));
                QTest::mouseClick(static_cast<QWidget*>(dialogControl(dialog, round.ok ? 1 : 2)), Qt::LeftButton);
            });
            QTest::mouseClick(button, Qt::LeftButton);
            round.newSketchesAfter =
                qobject_cast<QAbstractButton*>(on(sheet, pref_page::Text, kApplyNewSketchesId))->isChecked();
            // The sheet is closed with OK in both rounds. In the Cancel round this shows that the
            // inner dialog left nothing on the page for the sheet to store.
            press(sheet, dialog_id::Ok);
        });
        open();
        SCOPED_TRACE(round.ok ? "OK" : "Cancel");
        EXPECT_TRUE(round.enabled);
        // Holds in the second round as well: the cancelled dialog did not tick "New Sketches", so
        // the sheet opens again with only "This Sketch" ticked.
        EXPECT_EQ(round.shownMode, apply_mode::ThisSketch) << "the dialog starts from the page's boxes";
        EXPECT_EQ(round.newSketchesAfter, round.ok) << "the page shows the mode the dialog left";
        EXPECT_EQ(placed.sketch->prefs.textTypeStyles[kTextTexts].size, round.ok ? 30 : captions.size);
        EXPECT_EQ(globalPreferences().sketch.textTypeStyles[kTextTexts].size, round.ok ? 30 : newCaptions.size)
            << "\"New Sketches\" ticked in the dialog reaches the application";
        EXPECT_EQ(placed.sketch->prefs.textTypeStyles[kTextGeometric], labels) << "the other types are as they were";
    }
}

// The program's defaults come from the desktop: Reset All Preferences on
// the System page gives the screen's logical resolution and the palette's
// window colour as the background, whatever was stored before.
TEST_F(PreferencesWindowTest, ResetAllTakesTheResolutionAndBackgroundFromTheDesktop) {
    const PlacedDocument placed = newActiveDocument();
    ASSERT_NE(placed.sketch, nullptr);
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const double desktop = std::lround(screen->logicalDotsPerInchX());
    const QColor base = QGuiApplication::palette().color(QPalette::Base);
    // `prefs` refers to the application's live record, while `saved` is a copy to put back later.
    PreferencesRecord& prefs = globalPreferences();
    const PreferencesRecord saved = prefs;
    // Moves the stored resolution away from the desktop's, so that a reset that did nothing would
    // show. With a desktop of 96 dots per inch, 146 is stored and the page shows 146 / 2.54, about
    // 57.48 per centimetre; after the reset it is 96 / 2.54, about 37.80.
    prefs.screenResolution = static_cast<std::int32_t>(desktop) + 50;
    prefs.sketch.componentColors[kBackgroundColor] = makeColorRef(10, 20, 30);
    double before = 0;
    double after = 0;
    ColorRef background = 0;
    shift = true;
    whenSheet(frame, [&](CPrefDlg* sheet) {
        sheet->setActivePage(2);
        before = sheet->session().pages[pref_page::System][2].real();
        QTest::mouseClick(qobject_cast<QAbstractButton*>(on(sheet, 2, 1260)), Qt::LeftButton);
        after = sheet->session().pages[pref_page::System][2].real();
        // The reset is read from the session's working record before Cancel, because it has not
        // reached the application's preferences at this point.
        background = sheet->session().working.sketch.componentColors[kBackgroundColor];
        press(sheet, dialog_id::Cancel);
    });
    open();
    // Cancel drops the sheet's changes but not the two values the test wrote straight into the
    // application's record, so the copy is put back here.
    prefs = saved;
    EXPECT_NEAR(before, (desktop + 50) / 2.54, 1e-9) << "shown per centimetre";
    EXPECT_NEAR(after, desktop / 2.54, 1e-9);
    EXPECT_EQ(background, makeColorRef(base.red(), base.green(), base.blue()));
}

TEST_F(PreferencesWindowTest, ANewBackgroundGivesTheViewsNewContrastColours) {
    const PlacedDocument placed = newActiveDocument();
    ASSERT_NE(placed.view, nullptr);
    const ColorRef dark = makeColorRef(10, 20, 30);
    whenSheet(frame, [&](CPrefDlg* sheet) {
        sheet->setActivePage(1);
        // The Color page's items hold the component colours from index 4 on, in the order of
        // `componentColors`. Writing the item directly does without the colour picker.
        sheet->session().pages[pref_page::Color][4 + kBackgroundColor].value = static_cast<std::int32_t>(dark);
        press(sheet, dialog_id::Ok);
    });
    open();
    EXPECT_EQ(placed.sketch->prefs.componentColors[kBackgroundColor], dark);
    EXPECT_EQ(placed.view->port()->backgroundColor, dark);
    EXPECT_EQ(placed.view->port()->selectionFillColor, 0xFFFFFFU);  // light on dark
    // New sketches keep the old background.
    EXPECT_NE(globalPreferences().sketch.componentColors[kBackgroundColor], dark);
}

TEST_F(PreferencesWindowTest, ColourSwatchesAndTheRandomInteriorsBox) {
    newActiveDocument();
    QRgb pointsEdge = 0;
    QRgb pointsInside = 0;
    QRgb interiorsEdgeRandom = 0;
    bool interiorsEnabledRandom = true;
    bool interiorsEnabledChosen = false;
    QRgb interiorsEdgeChosen = 0;
    whenSheet(frame, [&](CPrefDlg* sheet) {
        sheet->setActivePage(1);
        QWidget* page = sheet->page(1);
        sheet->session().pages[pref_page::Color][4].value = std::int32_t{makeColorRef(255, 0, 0)};
        // `grab()` paints the control anew, so each image shows the item values and the enabled
        // state of that moment.
        const auto grabbed = [page](int id) { return dialogControl(page, id)->grab().toImage(); };
        const QImage points = grabbed(1008);
        // The corner pixel belongs to the swatch's frame and the middle one to its filling. The
        // frame is black when the swatch can be used and grey (192) when it is disabled.
        pointsEdge = points.pixel(0, 0);
        pointsInside = points.pixel(points.width() / 2, points.height() / 2);
        interiorsEdgeRandom = grabbed(1011).pixel(0, 0);
        // Joined with "or", so that false means both controls are disabled. The check after the
        // click uses "and", so that true means both are enabled.
        interiorsEnabledRandom = dialogControl(page, 1011)->isEnabled() || dialogControl(page, 1716)->isEnabled();
        // Ticking the box off enables the interiors' colour at once.
        qobject_cast<QAbstractButton*>(dialogControl(page, 1262))->click();
        interiorsEnabledChosen = dialogControl(page, 1011)->isEnabled() && dialogControl(page, 1716)->isEnabled();
        interiorsEdgeChosen = grabbed(1011).pixel(0, 0);
        press(sheet, dialog_id::Cancel);
    });
    open();
    EXPECT_EQ(pointsEdge, qRgb(0, 0, 0));
    EXPECT_EQ(pointsInside, qRgb(255, 0, 0));
    EXPECT_EQ(interiorsEdgeRandom, qRgb(192, 192, 192));
    EXPECT_FALSE(interiorsEnabledRandom);
    EXPECT_TRUE(interiorsEnabledChosen);
    EXPECT_EQ(interiorsEdgeChosen, qRgb(0, 0, 0));
}

TEST_F(PreferencesWindowTest, SystemPageOverrideListAndTheGraphicsChoices) {
    shift = true;
    const PlacedDocument placed = newActiveDocument();
    ASSERT_NE(placed.sketch, nullptr);
    // Every redraw of the open document a choice asks for.
    int redraws = 0;
    const auto everyDocument = prefApplyServices().forEachOpenDocument;
    ASSERT_TRUE(everyDocument);
    // A guard puts the service back even when an assertion ends the test early; the replacement
    // refers to local variables and must not outlive them.
    const auto restoreDocuments = qScopeGuard([&] { prefApplyServices().forEachOpenDocument = everyDocument; });
    prefApplyServices().forEachOpenDocument = [&](const std::function<void(DocumentRecord*)>& visit) {
        // Still passes every document on to the real visitor, so the redraws do take place, and
        // counts only the visits to this test's document.
        everyDocument([&](DocumentRecord* document) {
            if (document == placed.sketch->document) ++redraws;
            visit(document);
        });
    };
    // The main frame made the software buffer; OpenGL cannot be made.
    ASSERT_EQ(d3dAvailable(), 1);
    forceGLContextFailure(true);
    // An earlier attempt's outcome must be dropped, or it could answer in place of the forced
    // failure. The guard below does the same after lifting the failure, for the tests that follow.
    forgetGLAttempt();
    const auto restoreGL = qScopeGuard([] {
        forceGLContextFailure(false);
        forgetGLAttempt();
    });
    // Sets a known start: the override off, and the list on entry 0, "none", so one Down key
    // reaches "Software" and the next "OpenGL".
    globalPreferences().overrideEnabled = 0;
    globalPreferences().pictureBackEnd = 0;
    bool listBefore = true;
    bool listAfter = false;
    QStringList graphics;
    // What one key press left behind: the entry shown, the back end in force and the running total
    // of redraws, all taken while the sheet is still open.
    struct Step {
        int position = -1, backEnd = -1, redraws = 0;
    };
    Step software, openGL;
    QString problem;
    whenSheet(frame, [&](CPrefDlg* sheet) {
        sheet->setActivePage(2);
        QWidget* page = sheet->page(2);
        listBefore = dialogControl(page, 1433)->isEnabled();
        qobject_cast<QAbstractButton*>(dialogControl(page, 1434))->click();
        listAfter = dialogControl(page, 1433)->isEnabled();
        auto* list = qobject_cast<QComboBox*>(dialogControl(page, 1700));
        for (int i = 0; i < list->count(); ++i) graphics << list->itemText(i);
        const auto chooseNext = [&](Step& step) {
            QTest::keyClick(list, Qt::Key_Down);
            step = {list->currentIndex(), globalPreferences().pictureBackEnd, redraws};
        };
        chooseNext(software);
        // The alert runs inside the key press that chooses OpenGL, so the watcher has to be
        // waiting before it.
        whenErrorDialog(sheet, &problem);
        chooseNext(openGL);
        press(sheet, dialog_id::Ok);
    });
    open();
    EXPECT_FALSE(listBefore);
    EXPECT_TRUE(listAfter);
    EXPECT_EQ(graphics, (QStringList{"none", "Software", "OpenGL"}));
    // Each choice takes effect at once and redraws the open document.
    EXPECT_EQ(software.position, 1);
    EXPECT_EQ(software.backEnd, 1);
    EXPECT_EQ(software.redraws, 1);
    // OpenGL that cannot be made: the alert, and one entry back.
    EXPECT_EQ(problem, QString::fromUtf8("OpenGL is not supported on this computer’s graphics card."));
    EXPECT_EQ(openGL.position, 1);
    EXPECT_EQ(openGL.backEnd, 1);
    // The count is a total, so the failed choice and the step back to "Software" cost one redraw
    // together: 1 before, 2 now.
    EXPECT_EQ(openGL.redraws, 2);
    EXPECT_EQ(globalPreferences().overrideEnabled, 1);
    EXPECT_EQ(globalPreferences().pictureBackEnd, 1);

    // Cancel takes a choice back, and shows the one before again.
    whenSheet(frame, [&](CPrefDlg* sheet) {
        sheet->setActivePage(2);
        auto* list = qobject_cast<QComboBox*>(dialogControl(sheet->page(2), 1700));
        QTest::keyClick(list, Qt::Key_Up);
        software.backEnd = globalPreferences().pictureBackEnd;
        press(sheet, dialog_id::Cancel);
    });
    // Taken before the sheet opens. The two redraws expected on top are one for the Up key, which
    // applies "none" at once, and one for Cancel, which returns to back end 1.
    const int redrawsBeforeCancel = redraws;
    open();
    EXPECT_EQ(software.backEnd, 0);
    EXPECT_EQ(globalPreferences().pictureBackEnd, 1);
    EXPECT_EQ(redraws, redrawsBeforeCancel + 2);
}

TEST_F(PreferencesWindowTest, PickingAColourAndEditingTheColourMenu) {
    const PlacedDocument placed = newActiveDocument();
    const ColorTable before = customColors();
    whenSheet(frame, [&](CPrefDlg* sheet) {
        sheet->setActivePage(1);
        whenColorPicker(sheet, [](QColorDialog* picker) { picker->setCurrentColor(QColor(1, 2, 3)); });
        // Control 1009 belongs to component colour 1, which is why index 1 is checked after OK.
        qobject_cast<QAbstractButton*>(dialogControl(sheet->page(1), 1009))->click();
        press(sheet, dialog_id::Ok);
    });
    open();
    EXPECT_EQ(placed.sketch->prefs.componentColors[1], makeColorRef(1, 2, 3));

    // The colour menu takes the picker's custom colours on OK, not its chosen colour.
    shift = true;
    whenSheet(frame, [&](CPrefDlg* sheet) {
        sheet->setActivePage(2);
        whenColorPicker(sheet, [](QColorDialog* picker) {
            // The custom colour and the current colour are made different on purpose, so the check
            // can tell which of them went into the colour menu.
            QColorDialog::setCustomColor(0, QColor(9, 8, 7));
            picker->setCurrentColor(QColor(200, 200, 200));
        });
        qobject_cast<QAbstractButton*>(dialogControl(sheet->page(2), 1262))->click();
        press(sheet, dialog_id::Ok);
    });
    open();
    EXPECT_EQ(customColors()[0], makeColorRef(9, 8, 7));
    // Only slot 0 was set in the picker, so slots 1 to 15 must still hold what they held at the
    // start.
    for (std::size_t i = 1; i < 16; ++i) EXPECT_EQ(customColors()[i], before[i]) << i;
    // The colour menu's entries are not part of the fixture, so the change is undone here for
    // later tests.
    resetColorUtilities();
}

TEST_F(PreferencesWindowTest, WithoutADocumentOnlyNewSketchesAndBothBoxesDisabled) {
    bool thisSketch = true;
    bool newSketches = false;
    bool enabled = true;
    whenSheet(frame, [&](CPrefDlg* sheet) {
        auto* first = qobject_cast<QAbstractButton*>(on(sheet, 0, kApplyThisSketchId));
        auto* second = qobject_cast<QAbstractButton*>(on(sheet, 0, kApplyNewSketchesId));
        thisSketch = first->isChecked();
        newSketches = second->isChecked();
        // Joined with "or", so the false expected below proves that neither box can be clicked.
        enabled = first->isEnabled() || second->isEnabled();
        press(sheet, dialog_id::Cancel);
    });
    open();
    EXPECT_FALSE(thisSketch);
    EXPECT_TRUE(newSketches);
    EXPECT_FALSE(enabled);
}

TEST_F(PreferencesWindowTest, AdvancedSheetRefusesTooFewSamples) {
    shift = true;
    newActiveDocument();
    QStringList names;
    QString caption;
    QString refusal;
    whenSheet(frame, [&](CPrefDlg* sheet) {
        caption = sheet->windowTitle();
        names = tabs(sheet);
        sheet->setActivePage(1);
        type(on(sheet, 1, 1256), "10");
        whenErrorDialog(sheet, &refusal);
        // The refused OK leaves the sheet open, which lets the same callback type a valid value
        // and press OK again. 10 is under the minimum of 20, while 30000 lies within 20 to 250000.
        press(sheet, dialog_id::Ok);
        type(on(sheet, 1, 1256), "30000");
        press(sheet, dialog_id::Ok);
    });
    open();
    EXPECT_EQ(caption, "Advanced Preferences");
    EXPECT_EQ(refusal, "Please type a value between 20 and 250000.");

    // A resolution of nothing would divide every length by zero.
    whenSheet(frame, [&](CPrefDlg* sheet) {
        EXPECT_EQ(sheet->tabBar()->currentIndex(), 1);  // where it was left
        sheet->setActivePage(2);
        type(on(sheet, 2, 1253), "0");
        whenErrorDialog(sheet, &refusal);
        press(sheet, dialog_id::Ok);
        // The refused OK did not close the sheet, so Cancel has to; without it `open()` would not
        // return.
        press(sheet, dialog_id::Cancel);
    });
    open();
    EXPECT_EQ(refusal, "Please type a value between 1 and 10000.");
    EXPECT_GT(globalPreferences().screenResolution, 0);
    EXPECT_EQ(names, (QStringList{"Export", "Sampling", "System"}));
    // The value accepted by the first sheet is still there after the second one was cancelled.
    EXPECT_EQ(globalPreferences().locusSamples, 30000);
}

// The fewest samples the Sampling page accepts are the ones the preferences
// file gives back at the next start.
TEST_F(PreferencesWindowTest, TheFewestSamplesAcceptedSurviveTheFile) {
    shift = true;
    newActiveDocument();
    QString refusal;
    whenSheet(frame, [&](CPrefDlg* sheet) {
        sheet->setActivePage(1);
        type(on(sheet, 1, 1256), "20");
        type(on(sheet, 1, 1257), "20");
        // No alert is expected here. The watcher is set so that a refusal would leave its text in
        // `refusal` and be reported by the check below.
        whenErrorDialog(sheet, &refusal);
        press(sheet, dialog_id::Ok);
    });
    open();
    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    EXPECT_EQ(globalPreferences().locusSamples, 20);
    EXPECT_EQ(globalPreferences().plotSamples, 20);
    setPreferencesPath(dir.filePath("Preferences.dat").toStdU16String());
    ASSERT_EQ(writePreferencesFile(), 0);
    StreamRef ref = 0;
    ASSERT_EQ(openReadFileStream(preferencesPath(), &ref), 0);
    // A new record is filled from the file, so the two values of 20 checked at the end have passed
    // through both the writer and the reader and the limits applied there.
    PreferencesRecord read;
    EXPECT_GT(readPreferencesStream(ref, &read), 0);
    closeFileStream(nullptr, ref);
    setPreferencesPath({});
    EXPECT_EQ(read.locusSamples, 20);
    EXPECT_EQ(read.plotSamples, 20);
}

}  // namespace
}  // namespace trellion
