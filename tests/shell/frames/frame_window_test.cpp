// The main window's frame as the program makes it: the Window and Help
// menus, the keys that reach commands (Ctrl+W, Delete, the keyboard's
// application-command keys), the items' texts from the first moment, the
// document windows' sizes, what the desktop tells the engine and the sketch's
// zoom in the view. Driven by QTest events on the real main window.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLocalServer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QDir>
#include <QScopeGuard>
#include <QUrl>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "commands/rows/command_entries.h"
#include "commands/command_services.h"
#include "core/styles/display_metrics.h"
#include "core/text/string_groups.h"
#include "document/open_document/document_record.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "interact/interact_services.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/references/part_menu.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"
#include "shell/menus/app_command_keys.h"
#include "shell/frames/child_frame.h"
#include "shell/app/desktop/desktop_services.h"
#include "shell/frames/frame_commands.h"
#include "shell/frames/main_frame.h"
#include "shell/app/shell_state.h"
#include <QUrl>
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell/menus/window_help_menus.h"
#include "../shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

QMenu* barMenu(QMenuBar* bar, const QString& title) {
    for (QAction* action : bar->actions())
        if (action->menu() != nullptr && action->text() == title) return action->menu();
    return nullptr;
}

QAction* itemStartingWith(QMenu* menu, const QString& prefix) {
    for (QAction* item : menu->actions())
        if (item->text().startsWith(prefix)) return item;
    return nullptr;
}

// Every command item of the menu and its submenus.
void collectItems(QMenu* menu, QList<QAction*>* items) {
    for (QAction* item : menu->actions()) {
        if (item->isSeparator()) continue;
        if (item->menu() != nullptr)
            collectItems(item->menu(), items);
        else
            items->append(item);
    }
}

// Keys such as Undo have no character: they are sent as the key events a keyboard gives.
void pressKey(QWidget* widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

int visiblePoints(Sketch* sketch) {
    int n = 0;
    for (GObj* o = sketch->firstObject; o != nullptr; o = o->next)
        if (o->kind == kind::Point && o->preview == 0 && o->hidden == kShown) ++n;
    return n;
}

class FrameWindowTest : public testing::ProgramTest {
  protected:
    int shownWindows() const {
        int n = 0;
        for (QMdiSubWindow* window : frame->mdiArea()->subWindowList())
            if (!window->isHidden()) ++n;
        return n;
    }
    QMenu* menu(const char* title) const { return barMenu(frame->menuBar(), QString::fromUtf8(title)); }
};

TEST_F(FrameWindowTest, ItemsReadTheirTextsFromTheStart) {
    // No idle pass has run: what the bar holds is what a user sees first.
    QList<QAction*> items;
    for (QAction* top : frame->menuBar()->actions())
        if (top->menu() != nullptr) collectItems(top->menu(), &items);
    ASSERT_GT(items.size(), 150);
    for (QAction* item : items) {
        EXPECT_FALSE(item->text().startsWith(QStringLiteral("X#0"))) << item->text().toStdString();
        if (!item->property("ownerDrawn").toBool()) {
            EXPECT_FALSE(item->text().isEmpty()) << "row " << commandEntryAt(item->data().toInt() - 0x9000)->row;
        }
    }
    QMenu* edit = menu("&Edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(itemStartingWith(edit, QStringLiteral("&Paste\tCtrl+V")), nullptr);
    EXPECT_NE(itemStartingWith(edit, QStringLiteral("&Split/Merge")), nullptr);
    QAction* clear = itemStartingWith(edit, QStringLiteral("Cl&ear"));
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->text().endsWith(QStringLiteral("\tDel")));
}

TEST_F(FrameWindowTest, WindowMenuArrangesAndListsTheDocumentWindows) {
    QMenu* windows = menu("&Window");
    ASSERT_NE(windows, nullptr);
    Q_EMIT windows->aboutToShow();
    QAction* cascade = itemStartingWith(windows, QStringLiteral("&Cascade"));
    ASSERT_NE(cascade, nullptr);
    EXPECT_FALSE(cascade->isEnabled()) << "no windows yet";

    CVQDAppDoc* first = app->newDocument();
    app->newDocument();
    QApplication::processEvents();
    Q_EMIT windows->aboutToShow();
    QAction* tile = itemStartingWith(windows, QStringLiteral("&Tile"));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->isEnabled());
    QAction* one = itemStartingWith(windows, QStringLiteral("&1 "));
    QAction* two = itemStartingWith(windows, QStringLiteral("&2 "));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->text(), QStringLiteral("&1 ") + first->title());
    EXPECT_FALSE(one->isChecked());
    EXPECT_FALSE(one->isCheckable()) << "no empty box beside the other windows";
    EXPECT_TRUE(two->isChecked()) << "the active window";

    one->trigger();
    EXPECT_EQ(activeWindow()->document(), first);
    tile->trigger();
    QApplication::processEvents();
    for (QMdiSubWindow* window : frame->mdiArea()->subWindowList())
        EXPECT_FALSE(window->isMaximized());
}

// Cascade leaves each window large enough to show its figure, steps them by
// a title bar's height, and keeps the active window in front.
TEST_F(FrameWindowTest, CascadeLeavesEveryWindowLarge) {
    frame->resize(1000, 760);
    for (int i = 0; i < 3; ++i) app->newDocument();
    QApplication::processEvents();
    CChildFrame* front = activeWindow();
    ASSERT_NE(front, nullptr);
    QMenu* windows = menu("&Window");
    ASSERT_NE(windows, nullptr);
    Q_EMIT windows->aboutToShow();
    QAction* cascade = itemStartingWith(windows, QStringLiteral("&Cascade"));
    ASSERT_NE(cascade, nullptr);
    cascade->trigger();
    QApplication::processEvents();
    const QSize room = frame->mdiArea()->viewport()->size();
    std::vector<QPoint> corners;
    for (QMdiSubWindow* window : frame->mdiArea()->subWindowList(QMdiArea::StackingOrder)) {
        if (window->isHidden()) continue;
        EXPECT_GE(window->width(), room.width() * 2 / 3);
        EXPECT_GE(window->height(), room.height() * 2 / 3);
        EXPECT_LE(window->geometry().right(), room.width());
        EXPECT_LE(window->geometry().bottom(), room.height());
        corners.push_back(window->pos());
    }
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_LT(corners[0].y(), corners[1].y());
    EXPECT_LT(corners[1].y(), corners[2].y());
    EXPECT_EQ(activeWindow(), front);
}

// What each document view has painted of itself since it was first watched
// or last changed size. A view's viewport paints opaquely and has no
// background of its own: a part of it no paint covers goes on showing what
// the screen held there before, the window area's grey where the window grew.
class ViewPaints : public QObject {
  public:
    explicit ViewPaints(QMdiArea* area) : area_(area) {
        watchNewWindows();
        watching_ = true;
    }
    // Windows opened since are watched from now on, as views to be painted.
    void watchNewWindows() {
        for (QMdiSubWindow* window : area_->subWindowList()) {
            auto* child = dynamic_cast<CChildFrame*>(window);
            if (child == nullptr || child->view() == nullptr) continue;
            QWidget* viewport = child->view()->viewport();
            if (std::any_of(views_.begin(), views_.end(), [&](const Watched& view) { return view.viewport == viewport; }))
                continue;
            viewport->installEventFilter(this);
            views_.push_back({child, viewport, {}, watching_});
        }
    }
    ~ViewPaints() override {
        for (const Watched& view : views_) view.viewport->removeEventFilter(this);
    }
    // The views that changed size (or came) since watching began, with what
    // of each shows and was not painted since.
    struct Unpainted {
        QString title;
        QRegion region;
    };
    std::vector<Unpainted> resized() const {
        std::vector<Unpainted> out;
        for (const Watched& view : views_)
            if (view.resized) out.push_back({view.window->windowTitle(), view.viewport->visibleRegion() - view.painted});
        return out;
    }
    bool allPainted() const {
        return std::all_of(views_.begin(), views_.end(), [](const Watched& view) {
            return !view.resized || (view.viewport->visibleRegion() - view.painted).isEmpty();
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        for (Watched& view : views_) {
            if (view.viewport != watched) continue;
            if (event->type() == QEvent::Resize) {
                view.painted = QRegion();
                view.resized = true;
            } else if (event->type() == QEvent::Paint) {
                view.painted += static_cast<QPaintEvent*>(event)->region();
            }
        }
        return false;
    }

  private:
    struct Watched {
        CChildFrame* window;
        QWidget* viewport;
        QRegion painted;
        bool resized;
    };
    QMdiArea* area_;
    bool watching_ = false;
    std::vector<Watched> views_;
};

// The roads by which a document window changes size.
enum class Road { Tile, Cascade, Restore, Maximize, WindowGrows, FrameGrows };

// Every road that resizes a document window leaves its view painted all
// over. The view paints itself at once when it is resized, and the window's
// frame lays the view out before it takes its own new shape: that paint was
// clipped to the frame's old shape and the rest counted as painted, so a
// window that grew kept a band of the window area's grey (at the foot of the
// tall window after Tile on maximised windows).
class ResizedViewTest : public FrameWindowTest, public ::testing::WithParamInterface<Road> {
  protected:
    // The user's start: the start-up sketch's window maximised.
    bool keepsStartupSketch() const override { return true; }
    QAction* windowItem(const char* prefix) const {
        QMenu* windows = menu("&Window");
        if (windows == nullptr) return nullptr;
        Q_EMIT windows->aboutToShow();
        return itemStartingWith(windows, QString::fromUtf8(prefix));
    }
    // Runs one step as a user does: the next comes once the windows show
    // what the step did, every new or resized view painted over all it shows.
    void step(const std::function<void()>& act) {
        ViewPaints shown(frame->mdiArea());
        act();
        shown.watchNewWindows();
        testing::spinEventLoopUntil([&] { return shown.allPainted(); });
    }
};

TEST_P(ResizedViewTest, ViewIsPaintedAllOver) {
    // File > New Sketch twice, the command Ctrl+N gives.
    QAction* newSketch = testing::menuItemStartingWith(frame, QStringLiteral("&New Sketch"));
    ASSERT_NE(newSketch, nullptr);
    step([&] { newSketch->trigger(); });
    step([&] { newSketch->trigger(); });
    ASSERT_EQ(frame->mdiArea()->subWindowList().size(), 3);
    ASSERT_TRUE(activeWindow()->isMaximized()) << "new windows open maximised like the start-up one";
    QAction* tile = windowItem("&Tile");
    QAction* cascade = windowItem("&Cascade");
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(cascade, nullptr);
    if (GetParam() == Road::Maximize || GetParam() == Road::WindowGrows) step([&] { tile->trigger(); });
    CChildFrame* active = activeWindow();
    ASSERT_NE(active, nullptr);
    const QSize activeSize = active->size();

    ViewPaints paints(frame->mdiArea());
    switch (GetParam()) {
        case Road::Tile: tile->trigger(); break;
        case Road::Cascade: cascade->trigger(); break;
        case Road::Restore: active->showNormal(); break;
        case Road::Maximize: active->showMaximized(); break;
        case Road::WindowGrows: active->resize(active->size() + QSize(120, 160)); break;
        case Road::FrameGrows: frame->resize(frame->size() + QSize(120, 140)); break;
    }
    testing::spinEventLoopUntil([&] { return !paints.resized().empty() && paints.allPainted(); });
    ASSERT_FALSE(paints.resized().empty()) << "no view changed size";
    EXPECT_NE(active->size(), activeSize);
    for (const ViewPaints::Unpainted& view : paints.resized()) {
        std::string parts;
        for (const QRect& part : view.region)
            parts += " " + std::to_string(part.width()) + "x" + std::to_string(part.height()) + " at (" +
                     std::to_string(part.x()) + ", " + std::to_string(part.y()) + ")";
        EXPECT_TRUE(view.region.isEmpty()) << view.title.toStdString() << ", not painted since its last resize:" << parts;
    }
}

const char* roadName(Road road) {
    constexpr std::array<const char*, 6> names{"Tile", "Cascade", "Restore", "Maximize", "WindowGrows", "FrameGrows"};
    return names[static_cast<std::size_t>(road)];
}

void PrintTo(Road road, std::ostream* out) {
    *out << roadName(road);
}

INSTANTIATE_TEST_SUITE_P(FrameWindowTest, ResizedViewTest,
                         ::testing::Values(Road::Tile, Road::Cascade, Road::Restore, Road::Maximize,
                                           Road::WindowGrows, Road::FrameGrows),
                         [](const ::testing::TestParamInfo<Road>& road) { return std::string(roadName(road.param)); });

TEST_F(FrameWindowTest, HelpMenuShowsItsLinksAndKeepsWhatCannotOpenDisabled) {
    const auto programOpens = commandServices().openLocation;
    commandServices().openLocation = nullptr;
    QMenu* closedHelp = menu("&Help");
    ASSERT_NE(closedHelp, nullptr);
    Q_EMIT closedHelp->aboutToShow();
    // Only the About box opens without a location.
    for (QAction* item : closedHelp->actions()) {
        if (item->isSeparator()) continue;
        EXPECT_EQ(item->isEnabled(), item->text().startsWith("&About")) << item->text().toStdString();
    }
    commandServices().openLocation = programOpens;

    setGroupStringOverride(kHelpMenuLinkGroup, 0, u"0&Guide");
    setGroupStringOverride(kHelpMenuLinkGroup, 1, u"help://Guide/index.htm");
    setGroupStringOverride(kHelpMenuLinkGroup, 2, u"-");
    setGroupStringOverride(kHelpMenuLinkGroup, 4, u"1&Tools");
    setGroupStringOverride(kHelpMenuLinkGroup, 6, u" ");
    setGroupStringOverride(kHelpMenuLinkGroup, 8, u"Never shown");
    QMenu* help = menu("&Help");
    ASSERT_NE(help, nullptr);
    Q_EMIT help->aboutToShow();
    QStringList texts;
    for (QAction* item : help->actions()) texts.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(texts, (QStringList{"&Guide", "-", "     &Tools", "&Help Topics", "-", "&About Trellion…"}));
    // The program opens help pages and shows its About box.
    for (QAction* item : help->actions()) {
        if (item->isSeparator()) continue;
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    }
    ASSERT_FALSE(help->actions().isEmpty());
    EXPECT_EQ(help->actions().front()->data().toInt(), kFirstHelpLinkId);

    // With a way to open them, the links and Help Topics open their locations.
    static std::u16string opened;
    commandServices().openLocation = [](const std::u16string& location) { opened = location; };
    Q_EMIT help->aboutToShow();
    ASSERT_FALSE(help->actions().isEmpty());
    help->actions().front()->trigger();
    EXPECT_EQ(opened, u"help://Guide/index.htm");
    QAction* topics = itemStartingWith(help, QStringLiteral("&Help Topics"));
    ASSERT_NE(topics, nullptr);
    topics->trigger();
    EXPECT_EQ(opened, groupStringView(kHelpLocationGroup, 1));
    commandServices().openLocation = nullptr;
}

// Help Topics when no browser takes the help page: the alert tells that the
// help could not be shown, not that some address could not be opened.
TEST_F(FrameWindowTest, HelpTopicsWithoutABrowserSaysTheHelpWasNotShown) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Trellion Help")));
    DocumentUrlRoutes& routes = shellState().documentUrl;
    routes.programFolder = dir.path();
    routes.openOnDesktop = [](const QUrl&) { return false; };
    const auto restore = qScopeGuard([&routes] {
        routes.programFolder.clear();
        routes.openOnDesktop = nullptr;
    });
    QMenu* help = menu("&Help");
    ASSERT_NE(help, nullptr);
    Q_EMIT help->aboutToShow();
    QAction* topics = itemStartingWith(help, QStringLiteral("&Help Topics"));
    ASSERT_NE(topics, nullptr);
    ASSERT_TRUE(topics->isEnabled());
    QString said;
    testing::answerMessageBox(QMessageBox::Cancel, &said);
    topics->trigger();
    testing::spinEventLoopUntil([&] { return !said.isEmpty(); });
    EXPECT_TRUE(said.startsWith(QStringLiteral("The help could not be shown"))) << said.toStdString();
}

TEST_F(FrameWindowTest, CtrlWClosesTheDocumentWindowAndTheNextKeepsItMaximised) {
    app->newDocument();
    app->newDocument();
    QApplication::processEvents();
    ASSERT_EQ(shownWindows(), 2);
    activeWindow()->showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(activeWindow()->isMaximized());

    QTest::keyClick(activeWindow()->view()->viewport(), Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(shownWindows(), 1);
    CChildFrame* left = activeWindow();
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->isMaximized());
    EXPECT_GE(left->width(), frame->mdiArea()->viewport()->width() - 2);

    // Restored, it keeps a size of its own, not a stamp-sized one.
    left->showNormal();
    QApplication::processEvents();
    EXPECT_GE(left->width(), frame->mdiArea()->viewport()->width() / 2);
    EXPECT_GE(left->height(), frame->mdiArea()->viewport()->height() / 2);

    // From the main window itself as well.
    QTest::keyClick(frame, Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(shownWindows(), 0);
}

TEST_F(FrameWindowTest, DeleteClearsTheSelectionWhereverTheFocusIs) {
    app->newDocument();
    QApplication::processEvents();
    Sketch* sketch = activeWindow()->document()->sketch();
    {
        CurrentSketchScope scope(sketch);
        selectGObj(testing::freePointInSketch(sketch->window.left + 50, sketch->window.top + 50));
    }
    ASSERT_EQ(visiblePoints(sketch), 1);
    app->toolbox()->setFocus();
    QTest::keyClick(app->toolbox(), Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(visiblePoints(sketch), 0);
}

TEST_F(FrameWindowTest, ApplicationCommandKeysRunTheirRows) {
    struct Case {
        Qt::Key key;
        int appCommand;
    } cases[] = {{Qt::Key_Undo, 34}, {Qt::Key_Redo, 35}, {Qt::Key_Copy, 36}, {Qt::Key_Cut, 37},
                 {Qt::Key_Paste, 38}, {Qt::Key_Open, 30}, {Qt::Key_Save, 32}, {Qt::Key_Help, 27}};
    for (const Case& c : cases) EXPECT_EQ(appCommandOfKey(c.key), c.appCommand) << c.key;
    EXPECT_EQ(appCommandOfKey(Qt::Key_A), -1);

    ASSERT_NE(interactServices().toolClick, nullptr) << "the program's start-up installs the construction tools";
    app->newDocument();
    CChildFrame* window = activeWindow();
    window->showNormal();
    window->setGeometry(0, 0, 600, 420);
    QApplication::processEvents();
    Sketch* sketch = window->document()->sketch();
    QWidget* viewport = window->view()->viewport();
    QTest::mouseClick(app->toolbox()->buttonOfSlot(2), Qt::LeftButton);  // Point
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(80, 80));
    ASSERT_EQ(visiblePoints(sketch), 1);

    const int before = beeps();
    pressKey(viewport, Qt::Key_Undo);
    EXPECT_EQ(visiblePoints(sketch), 0);
    pressKey(frame, Qt::Key_Redo);
    EXPECT_EQ(visiblePoints(sketch), 1);
    EXPECT_EQ(beeps(), before);
    // Nothing on the clipboard to paste: a beep. Help opens the help's first page.
    QGuiApplication::clipboard()->clear();
    pressKey(viewport, Qt::Key_Paste);
    EXPECT_EQ(beeps(), before + 1);
    shellState().documentUrl.programFolder = qEnvironmentVariable("TRELLION_SOURCE_DIR") + "/resources";
    static QUrl opened;
    shellState().documentUrl.openOnDesktop = [](const QUrl& url) {
        opened = url;
        return true;
    };
    pressKey(viewport, Qt::Key_Help);
    EXPECT_TRUE(opened.toLocalFile().endsWith("/Trellion Help/Reference Center/index.html"))
        << opened.toString().toStdString();
    EXPECT_EQ(beeps(), before + 1);
}

TEST_F(FrameWindowTest, TheDesktopTellsTheEngineItsResolutionColoursAndPartMenu) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screenPixelsPerInch(), std::lround(screen->logicalDotsPerInchX()));
    const QColor base = QGuiApplication::palette().color(QPalette::Base);
    EXPECT_EQ(systemColors().window, makeColorRef(base.red(), base.green(), base.blue()));
    EXPECT_EQ(mathTextState().partMenuChooser, &choosePartFromMenu);

    // The menu shows each part as text; the pointer's choice comes back.
    MfsNode* rows[3] = {};
    const char16_t* texts[3] = {u"Label", u"Value", u"Name & unit"};
    for (int i = 0; i < 3; ++i) {
        rows[i] = newMfsNode(kMfsRow, nullptr, 0);
        ASSERT_NE(newMfsText(rows[i], texts[i], static_cast<std::int32_t>(std::char_traits<char16_t>::length(texts[i]))),
                  nullptr);
    }
    PartMenu parts;
    parts.items = rows;
    parts.count = 3;
    parts.defaultIndex = 1;
    QStringList shown;
    testing::closeWhen(frame, [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                       [&shown] {
                           auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           if (popup == nullptr) return;
                           for (QAction* item : popup->actions()) shown.append(item->text());
                           popup->setActiveAction(popup->actions().at(2));
                           QTest::keyClick(popup, Qt::Key_Return);
                       });
    EXPECT_EQ(choosePartFromMenu(parts), 2);
    EXPECT_EQ(shown, (QStringList{"Label", "Value", "Name && unit"}));
    for (MfsNode* row : rows) freeMfsTree(row);

    app->exitInstance();
    app.reset();
    EXPECT_EQ(mathTextState().partMenuChooser, nullptr);
    EXPECT_EQ(systemColors().window, SystemColors{}.window);
}

TEST_F(FrameWindowTest, TheViewDrawsAndTakesThePointerAtTheSketchsZoom) {
    testing::SilentPrompts prompts;
    CVQDAppDoc document(&prompts);
    ASSERT_TRUE(document.onNewDocument(QStringLiteral("Zoomed")));
    Sketch* sketch = document.sketch();
    sketch->zoom = 2.0;
    {
        CurrentSketchScope scope(sketch);
        activateFrontSketch();
    }
    CChildFrame zoomed(&document);
    zoomed.resize(500, 400);
    zoomed.show();
    QApplication::processEvents();
    CVQDView* view = zoomed.view();
    EXPECT_DOUBLE_EQ(view->mapping().zx, 2.0);
    const Rect16 seen = sketch->window;
    EXPECT_LT(seen.right - seen.left, 260) << "half the view's width in sketch units";
    GObj* point = nullptr;
    {
        CurrentSketchScope scope(sketch);
        point = testing::freePointInSketch(seen.left + 60, seen.top + 50);
    }
    view->invalidateAll();
    QApplication::processEvents();
    const QImage shot = view->viewport()->grab().toImage();
    auto dark = [&](QPoint at) { return qGray(shot.pixel(at * shot.devicePixelRatio())) < 128; };
    EXPECT_TRUE(dark(QPoint(120, 100))) << "the point drawn at twice its sketch place";
    EXPECT_FALSE(dark(QPoint(60, 50)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(121, 101));
    EXPECT_TRUE(isSelectedGObj(*point)) << "a click on the drawn point picks it";
}

}  // namespace
}  // namespace trellion
