// A document saved with a new action button still selected, as the button's
// command leaves it, opened as a user starts the program with it: nothing is
// pressed. Each kind of button is tried; the document shows what was saved
// (targets where they were, on the page it was saved on, nothing running),
// is not marked changed and has nothing to undo.
#include <QAction>
#include <QApplication>
#include <QLocalServer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "../action_buttons_fixture.h"
#include "../shell_test_support.h"
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/buttons/button_press.h"
#include "commands/edit/blink_objects.h"
#include "commands/rows/command_entries.h"
#include "core/tasks/task_list.h"
#include "dialogs/program_startup.h"
#include "document/open_document/document_record.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/objects/hidden_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/app/shell_state.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "shell/frames/main_frame.h"
#include "support/fake_sound_output.h"
#include "support/sketch_construction.h"
#include "support/token_rows.h"

namespace trellion {
namespace {

// A kind of button as its Edit > Action Buttons item makes it.
struct ButtonCase {
    const char* file;
    const char* item;
};

const ButtonCase kCases[] = {
    {"hide_show.vqd", "&Hide/Show"},   {"animate.vqd", "&Animation…"}, {"move.vqd", "&Movement…"},
    {"scroll.vqd", "&Scroll…"},        {"sound.vqd", "Sound"},         {"link.vqd", "&Link…"},
    {"present.vqd", "&Presentation…"},
};

// What the saved document holds, to be found again after the start.
struct Saved {
    std::vector<DPoint> points;
    std::vector<std::int32_t> hidden;
    Rect16 window{};
};

Saved savedState(const Sketch* sketch) {
    Saved saved;
    for (GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next) {
        if (obj->kind != kind::Point)
            continue;
        saved.points.push_back(pointData(obj).location);
        saved.hidden.push_back(obj->hidden);
    }
    saved.window = sketch->window;
    return saved;
}

class SelectedButtonStartWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureWidgetApplication();
        name = testing::freshProgramStart("selected-button");
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        if (app) {
            for (auto& document : app->documents()->documents())
                document->setModified(false);
            endProgram(*app);
            app.reset();
        }
        QSettings().clear();
        QLocalServer::removeServer(name);
        resetShellState();
        testing::stopTestEngine();
    }

    // The item of the program's menus, its state brought up to date.
    static QAction* item(CVQDApp& program, const char* text) {
        flushCommandStates();
        for (QAction* top : program.mainFrame()->menuBar()->actions()) {
            if (top->menu() == nullptr)
                continue;
            if (QAction* found = testing::findMenuItem(top->menu(), QString::fromUtf8(text)))
                return found;
        }
        return nullptr;
    }
    static void select(Sketch* sketch, std::initializer_list<GObj*> objects) {
        CurrentSketchScope scope(sketch);
        deselectAll();
        for (GObj* obj : objects)
            selectGObj(obj);
    }
    static bool choose(CVQDApp& program, const char* text) {
        QAction* action = item(program, text);
        if (action == nullptr || !action->isEnabled())
            return false;
        action->trigger();
        QApplication::processEvents();
        return true;
    }

    // Makes the document of one case in a copy of the program of its own,
    // the sheets of the new buttons answered with OK, and saves it with the
    // button the command made still selected.
    void makeDocument(const ButtonCase& c, Saved* saved) {
        CVQDApp maker(defaultStartupSteps(), name + "-maker");
        ASSERT_TRUE(startProgram(maker, {"-pref", dir.filePath("maker.prefs")}, dir.path()));
        QObject sheets;
        testing::acceptPropertySheets(&sheets);
        CVQDAppDoc* document = maker.newDocument();
        QApplication::processEvents();
        Sketch* sketch = document->sketch();
        const std::string item = c.item;
        if (item == "&Link…") {
            Sketch* second = nullptr;
            ASSERT_EQ(addNewPage(sketch->document, &second, sketch->document->owner, false), 0);
        }
        GObj* a = nullptr;
        GObj* b = nullptr;
        GObj* graph = nullptr;
        {
            CurrentSketchScope scope(sketch);
            a = testing::freePointInSketch(200, 150);
            b = testing::freePointInSketch(item == "&Scroll…" ? 1500 : 320,
                                           item == "&Scroll…" ? 1200 : 90);
            if (item == "Sound") {
                GObj* tone = testing::functionInSketch("sin(2*pi*440*x)");
                GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
                ASSERT_NE(system, nullptr);
                graph = testing::constructInSketch(constraint::FunctionPlot, {tone, system});
            }
        }
        // The Sound button offers radians first.
        QString question;
        if (item == "Sound")
            testing::answerMessageBox(QMessageBox::Yes, &question);
        if (item == "&Presentation…") {
            select(sketch, {a});
            ASSERT_TRUE(choose(maker, "&Hide/Show"));
            GObj* hide = nullptr;
            for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
                if (obj->kind == kind::Button && buttonData(obj).buttonType == button_type::Hide)
                    hide = obj;
            ASSERT_NE(hide, nullptr);
            select(sketch, {hide});
        } else if (item == "&Movement…") {
            select(sketch, {a, b});
        } else if (item == "&Scroll…") {
            select(sketch, {b});
        } else if (item == "Sound") {
            select(sketch, {graph});
        } else if (item == "&Link…") {
            select(sketch, {});
        } else {
            select(sketch, {a});
        }
        ASSERT_TRUE(choose(maker, c.item)) << c.item;
        // The new button is what stays selected.
        ASSERT_NE(sketch->firstSelected, nullptr);
        for (GObj* s = sketch->firstSelected; s != nullptr; s = s->nextSelected)
            ASSERT_EQ(s->kind, kind::Button);
        *saved = savedState(sketch);
        ASSERT_TRUE(document->doSave(dir.filePath(QString::fromUtf8(c.file)), true));
        document->setModified(false);
        endProgram(maker);
        resetShellState();
    }

    // Starts the program as main() does with the document on its command line.
    bool start(const char* file) {
        app = std::make_unique<CVQDApp>(defaultStartupSteps(), name);
        const QStringList arguments{QStringLiteral("-pref"),
                                    dir.filePath(QStringLiteral("Trellion.prefs")),
                                    QStringLiteral("-ma"), dir.filePath(QString::fromUtf8(file))};
        return startProgram(*app, arguments, dir.path());
    }

    QString name;
    QTemporaryDir dir;
    std::unique_ptr<CVQDApp> app;
    testing::ManualClock clock;
};

TEST_F(SelectedButtonStartWindowTest, ADocumentSavedWithANewButtonSelectedOpensAsItWasSaved) {
    // A sound that starts plays here, not on the machine's speaker.
    testing::FakeSoundOutput output;
    for (const ButtonCase& c : kCases) {
        SCOPED_TRACE(c.item);
        Saved saved;
        makeDocument(c, &saved);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(start(c.file));
        // The program's first passes, and a second of its clock.
        for (int i = 0; i < 30; ++i) {
            QApplication::processEvents();
            clock.advance(33);
            runDueTasks();
        }
        ASSERT_EQ(app->documents()->documents().size(), 1u);
        CVQDAppDoc* document = app->documents()->documents().front().get();
        Sketch* sketch = document->sketch();
        DocumentRecord* record = sketch->document;
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->currentPage, record->pages.front())
            << "still on the page it was saved on";
        const Saved now = savedState(record->pages.front());
        EXPECT_EQ(now.hidden, saved.hidden);
        EXPECT_EQ(now.points, saved.points);
        EXPECT_EQ(now.window.left, saved.window.left);
        EXPECT_EQ(now.window.top, saved.window.top);
        EXPECT_FALSE(blinkRunning());
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            if (obj->kind == kind::Button) {
                EXPECT_FALSE(buttonActionRunning(obj));
            }
        }
        EXPECT_TRUE(output.blocks().empty()) << "no sound played";
        const bool changed = document->isModified();
        EXPECT_FALSE(changed);
        EXPECT_FALSE(
            app->mainFrame()->mdiArea()->subWindowList().front()->windowTitle().contains(u'*'));
        QAction* undo = testing::menuItemStartingWith(app->mainFrame(), QStringLiteral("&Undo"));
        ASSERT_NE(undo, nullptr);
        EXPECT_FALSE(undo->isEnabled()) << undo->text().toStdString();
        // A changed document would ask before the program ends.
        QString question;
        if (changed)
            testing::answerMessageBox(QMessageBox::No, &question);
        endProgram(*app);
        app.reset();
        resetShellState();
    }
}

}  // namespace
}  // namespace trellion
