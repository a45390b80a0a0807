// The dialogs on a real X display, driven by the real pointer and keyboard
// (the XTEST input xdotool sends), with or without a window manager: the
// window system, not the test, decides which window a click activates and
// where a window's frame goes. The calculator is filled by clicks in the
// sketch and typing in turn; Rotate takes an angle typed at once; a dialog
// opens where it was left, wholly on the screen; the Motion Controller comes
// back where it stood after a caption edit; the main window left maximised
// opens filling the screen. Elsewhere (the offscreen platform) these tests
// are skipped.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocalServer>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "commands/rows/command_entries.h"
#include "compute/calculator/calc_editor.h"
#include "compute/measurements/measurement.h"
#include "dialogs/framework/vqd_dialog.h"
#include "dialogs/program_startup.h"
#include "dialogs/transforms/transform_dialogs.h"
#include "dialogs/value_dialogs/calc_dialog.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/marks/mark_slots.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/app/shell_state.h"
#include "shell/app/startup/startup_steps.h"
#include "shell/app/vqd_app.h"
#include "shell/bars/motion_controller/motion_controller_bar.h"
#include "shell/bars/text/format_bar.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell_test_support.h"
#include "sketch_window_fixture.h"

namespace trellion {
namespace {

bool realInput() {
    testing::ensureWidgetApplication();
    return QGuiApplication::platformName() == QStringLiteral("xcb") &&
           !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(30000)) << arguments.join(u' ').toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

void realClick(QPoint global) {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
             QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}

void realType(const QString& text) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("--"), text});
}

void realKey(const QString& key) {
    xdotool({QStringLiteral("key"), key});
}

// How long the tests wait for the window system at most: each wait ends as
// soon as what it waits for holds.
constexpr int kPatienceMs = 20000;

class DesktopWindowTest : public testing::SketchWindowTest {
  protected:
    void SetUp() override {
        if (!realInput()) GTEST_SKIP() << "needs an X display and xdotool";
        SketchWindowTest::SetUp();
        testing::spinEventLoopUntil([&] { return frame->isActiveWindow(); }, kPatienceMs);
    }
    void TearDown() override {
        if (realInput()) ProgramTest::TearDown();
    }
    // The middle of an object's box in the sketch, on the screen.
    QPoint onScreen(const GObj* obj) const {
        const Rect16& box = obj->screenBox;
        return viewport()->mapToGlobal(
            QPoint((box.left + box.right) / 2 - sketch->window.left, (box.top + box.bottom) / 2 - sketch->window.top));
    }
    // Whether a window manager frames the program's windows.
    bool framed() const { return frame->frameGeometry() != frame->geometry(); }
    // Waits until the window manager has framed the dialog (at once without one).
    void waitForFrame(QWidget* dialog) const {
        if (framed())
            testing::spinEventLoopUntil([&] { return dialog->frameGeometry() != dialog->geometry(); }, kPatienceMs);
    }
    // Moves a shown dialog's frame to `to` and waits until it is there.
    static void moveFrame(QWidget* dialog, QPoint to) {
        dialog->move(to);
        testing::spinEventLoopUntil([&] { return dialog->frameGeometry().topLeft() == to; }, kPatienceMs);
        ASSERT_EQ(dialog->frameGeometry().topLeft(), to);
    }
    // A point to rotate about its marked centre, selected.
    void markedRotation() {
        GObj* centre = point(150, 150);
        GObj* p = point(250, 150);
        CurrentSketchScope scope(sketch);
        ASSERT_TRUE(setMark(kMarkCentre, centre, false));
        selectOnly({p});
    }
};

// Clicking a value in the sketch inserts it, and the keys typed next still go
// to the calculator: its operators, and Return for OK.
TEST_F(DesktopWindowTest, TheCalculatorIsFilledByClicksInTheSketchAndTypingInTurn) {
    GObj* a = point(80, 80);
    GObj* b = point(320, 120);
    GObj* c = point(120, 300);
    std::vector<GObj*> lengths;
    for (GObj* side : {segment(c, a), segment(a, b), segment(b, c)}) {
        lengths.push_back(construct({side}, QStringLiteral("&Length")));
        ASSERT_NE(lengths.back(), nullptr);
    }
    double sum = 0;
    for (GObj* length : lengths) sum += measureData(length).value;
    selectOnly({});
    GObj* last = sketch->lastObject;
    run<CCalcDialog>(QStringLiteral("Calc&ulate…"), [&](CCalcDialog* dialog) {
        // Out of the way of the sketch's captions, beside the program's window.
        waitForFrame(dialog);
        moveFrame(dialog, QPoint(frame->frameGeometry().right() + 20, 40));
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const int inserted = 2 * static_cast<int>(i) + 1;
            realClick(onScreen(lengths[i]));
            testing::spinEventLoopUntil([&] { return calcTokenCount() == inserted; }, kPatienceMs);
            ASSERT_EQ(calcTokenCount(), inserted) << "the click on length " << i << " inserted nothing";
            if (i + 1 == lengths.size()) break;
            realType(QStringLiteral("+"));
            testing::spinEventLoopUntil([&] { return calcTokenCount() == inserted + 1; }, kPatienceMs);
            ASSERT_EQ(calcTokenCount(), inserted + 1) << "the + typed after length " << i << " went elsewhere";
        }
        realKey(QStringLiteral("Return"));
        testing::spinEventLoopUntil([&] { return !dialog->isVisible(); }, kPatienceMs);
        EXPECT_FALSE(dialog->isVisible()) << "Return did not press OK";
    });
    GObj* total = sketch->lastObject;
    ASSERT_NE(total, last);
    EXPECT_NEAR(measureData(total).value, sum, 1e-9);
}

// An angle typed as soon as Rotate opens replaces the one shown.
TEST_F(DesktopWindowTest, RotateTakesAnAngleTypedAtOnce) {
    markedRotation();
    run<CTransformDlg>(QStringLiteral("&Rotate…"), [&](CTransformDlg* dialog) {
        auto* edit = static_cast<QLineEdit*>(dialogControl(dialog, transform_dialog_id::AngleEdit));
        realType(QStringLiteral("-90"));
        testing::spinEventLoopUntil([&] { return edit->text() == QStringLiteral("-90"); }, kPatienceMs);
        EXPECT_EQ(edit->text(), QStringLiteral("-90"));
    });
}

// Opened again and again a dialog's frame lands where it was left; left
// partly off the screen it comes back wholly on it.
TEST_F(DesktopWindowTest, DialogsOpenWhereTheyWereLeftWhollyOnTheScreen) {
    markedRotation();
    const QRect screen = frame->screen()->availableGeometry();
    const auto check = [&](auto opener) {
        std::vector<QPoint> opened;
        for (int i = 0; i < 3; ++i) {
            opener([&](QWidget* dialog) {
                waitForFrame(dialog);
                opened.push_back(dialog->frameGeometry().topLeft());
            });
        }
        ASSERT_EQ(opened.size(), 3u);
        EXPECT_EQ(opened[1], opened[0]);
        EXPECT_EQ(opened[2], opened[0]);
        const QPoint left(screen.center().x(), screen.top() + 200);
        opener([&](QWidget* dialog) {
            waitForFrame(dialog);
            moveFrame(dialog, left);
        });
        opener([&](QWidget* dialog) {
            waitForFrame(dialog);
            EXPECT_EQ(dialog->frameGeometry().topLeft(), left);
            moveFrame(dialog, QPoint(screen.right() - 40, screen.bottom() - 30));
        });
        opener([&](QWidget* dialog) {
            waitForFrame(dialog);
            EXPECT_TRUE(screen.contains(dialog->frameGeometry()))
                << dialog->frameGeometry().x() << "," << dialog->frameGeometry().y() << " "
                << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height();
        });
    };
    {
        SCOPED_TRACE("Calculate");
        check([&](const std::function<void(QWidget*)>& act) {
            run<CCalcDialog>(QStringLiteral("Calc&ulate…"), [&](CCalcDialog* dialog) { act(dialog); });
        });
    }
    {
        SCOPED_TRACE("Rotate");
        check([&](const std::function<void(QWidget*)>& act) {
            run<CTransformDlg>(QStringLiteral("&Rotate…"), [&](CTransformDlg* dialog) { act(dialog); });
        });
    }
}

// A maximised program window has no frame at its foot, the Motion
// Controller's frame has one; and the window manager frames the bar around
// what it holds, with or without telling it of a move. A caption edit pushes
// the bar up off the Text Palette; when the edit ends its contents come back
// exactly where they were placed, neither lower by the frame's title nor
// pushed up by the difference of the two frames.
TEST_F(DesktopWindowTest, TheMotionControllerComesBackWhereItWasPlacedAfterACaptionEdit) {
    const QRect screen = frame->screen()->availableGeometry();
    frame->showMaximized();
    if (framed())
        testing::spinEventLoopUntil([&] { return frame->frameGeometry().width() == screen.width(); }, kPatienceMs);
    GObj* caption = nullptr;
    {
        CurrentSketchScope scope(sketch);
        ASSERT_EQ(createCaption(0, 200, 150, true, &caption), 0);
        typeIntoTextEdit(u"Words", 5);
        commitInPlaceEdit();
    }
    flushCommandStates();
    choose(QStringLiteral("Show &Motion Controller"));
    CMotionBar* motion = app->motionBar();
    ASSERT_TRUE(motion->isVisible());
    const QPoint placed = motion->geometry().topLeft();
    waitForFrame(motion);
    CFormatBar* palette = app->formatBar();
    {
        CurrentSketchScope scope(sketch);
        ASSERT_EQ(beginCaptionEdit(caption, false, false, 0), 0);
        typeIntoTextEdit(u"s", 1);
    }
    flushCommandStates();
    testing::spinEventLoopUntil([&] { return palette->isVisible() && motion->geometry().top() < placed.y(); },
                                kPatienceMs);
    ASSERT_TRUE(palette->isVisible());
    ASSERT_LT(motion->geometry().top(), placed.y()) << "not pushed up by the Text Palette";
    {
        CurrentSketchScope scope(sketch);
        commitInPlaceEdit();
    }
    flushCommandStates();
    testing::spinEventLoopUntil([&] { return !palette->isVisible() && motion->geometry().topLeft() == placed; },
                                kPatienceMs);
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(motion->geometry().topLeft(), placed)
        << "at " << motion->geometry().left() << "," << motion->geometry().top() << ", placed at " << placed.x() << ","
        << placed.y();
}

// The program started and ended as main() does, run after run, with the
// settings it keeps from one run to the next.
class DesktopStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureWidgetApplication();
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X display";
        name = testing::freshProgramStart("desktop-start");
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        if (IsSkipped()) return;
        QSettings().clear();
        QLocalServer::removeServer(name);
        resetShellState();
        testing::stopTestEngine();
    }
    // One run: `during` is given the main window once the program has started.
    void run(const std::function<void(CMainFrame*)>& during) {
        CVQDApp app(defaultStartupSteps(), name);
        const QStringList arguments{QStringLiteral("-pref"), dir.filePath(QStringLiteral("Trellion.prefs"))};
        ASSERT_TRUE(startProgram(app, arguments, dir.path()));
        during(app.mainFrame());
        endProgram(app);
    }

    QString name;
    QTemporaryDir dir;
};

// Whether a window manager has announced itself on the display.
bool windowManaged() {
    QProcess process;
    process.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return process.waitForFinished(30000) && process.readAllStandardOutput().contains("window id");
}

// Left maximised, the window opens filling the screen's available area, also
// when no window manager carries the maximise out (the user could not
// enlarge it then), and keeps its size before as the one to come back to.
// Left hanging off the screen, it comes back whole when no window manager
// lets the user move it; a window manager places it as it likes. Either way
// a document window left restored opens three quarters as wide as the area
// the main window has once it fills the screen, not the area before.
TEST_F(DesktopStartTest, AWindowLeftMaximisedOrOffTheScreenOpensFillingIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const bool managed = windowManaged();
    const QSize size(720, 480);
    const struct {
        const char* left;
        QPoint place;
        bool maximized;
    } cases[] = {
        {"maximised", QPoint(60, 50), true},
        {"hanging off the screen's corner", screen.bottomRight() - QPoint(300, 200), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        QSettings().clear();
        run([&](CMainFrame* frame) {
            // A window manager frames the window in its own time; a place set
            // before that is overridden when the framing arrives.
            if (managed)
                testing::spinEventLoopUntil([&] { return frame->frameGeometry() != frame->geometry(); }, kPatienceMs);
            frame->mdiArea()->currentSubWindow()->showNormal();
            frame->setGeometry(QRect(c.place, size));
            testing::spinEventLoopUntil([&] { return frame->geometry().size() == size; }, kPatienceMs);
            if (c.maximized) {
                frame->showMaximized();
                testing::spinEventLoopUntil([&] { return frame->isMaximized(); }, kPatienceMs);
            }
            QApplication::processEvents();
        });
        run([&](CMainFrame* frame) {
            const QRect available = frame->screen()->availableGeometry();
            if (!c.maximized && managed) {
                EXPECT_EQ(frame->geometry().size(), size);
                return;
            }
            testing::spinEventLoopUntil([&] { return frame->frameGeometry() == available; }, kPatienceMs);
            EXPECT_EQ(frame->frameGeometry(), available)
                << frame->frameGeometry().x() << "," << frame->frameGeometry().y() << " "
                << frame->frameGeometry().width() << "x" << frame->frameGeometry().height() << " on "
                << available.width() << "x" << available.height();
            EXPECT_EQ(frame->isMaximized(), c.maximized);
            if (c.maximized) {
                EXPECT_EQ(frame->normalGeometry().size(), size);
            }
            const QSize area = frame->mdiArea()->viewport()->size();
            const QSize document = frame->mdiArea()->currentSubWindow()->size();
            EXPECT_EQ(document.width(), restoredDocumentWindowSize(area).width());
            EXPECT_GE(document.height(), restoredDocumentWindowSize(area).height());
            EXPECT_LE(document.height(), area.height());
        });
    }
}

}  // namespace
}  // namespace trellion
