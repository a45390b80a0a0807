// Document Options through the program's File menu: page edits show in the
// tabs while the dialog is open, Cancel leaves the saved document byte for
// byte as it was, OK keeps the edits without an undo step, a removed page
// that links point at asks first, and the list reorders by dragging.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "commands/rows/command_entries.h"
#include "core/text/string_groups.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/doc_options/doc_opt_list_box.h"
#include "dialogs/doc_options/doc_options_dialog.h"
#include "../dialogs_program_test.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "document/open_document/page_switching.h"
#include "interact/tools/tool_sketch.h"
#include "model/constraints/genus.h"
#include "model/objects/queries/effective_genus.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/menus/menu_button.h"
#include "shell/frames/page_tabs.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell_test_support.h"
#include "support/sketch_building.h"

namespace trellion {
namespace {

namespace id = doc_options_id;

// Looks every 10 ms for the dialog as the active modal window and runs `act` on it once. It must
// be called before open(), which does not return until the dialog is closed. With 500 tries left
// it looks 501 times, about five seconds, then gives up without a failure of its own, so a test
// has to notice from its results that `act` never ran. `owner` is the timer's context: if it is
// destroyed, the waiting ends.
void whenDialog(QObject* owner, std::function<void(CDocOptions*)> act, int triesLeft = 500) {
    QTimer::singleShot(10, owner, [owner, act, triesLeft] {
        if (auto* dialog = dynamic_cast<CDocOptions*>(QApplication::activeModalWidget())) return act(dialog);
        if (triesLeft > 0) whenDialog(owner, act, triesLeft - 1);
    });
}

// Answers the program's questions in turn (Yes or No), noting their texts.
struct Questions {
    std::vector<QMessageBox::StandardButton> answers;
    QStringList asked;
    // The box answered last. It may still be the active modal widget at the next look, and without
    // this it would use up the answer meant for the next question. The pointer clears itself when
    // the box is destroyed.
    QPointer<QWidget> last;
};
// Polls as whenDialog does, but goes on until the answers are used up, taking at most one box per
// look. It has to be started before the click that raises the questions, because that click
// returns only after they are answered.
void answerQuestions(QObject* owner, std::shared_ptr<Questions> questions, int triesLeft = 500) {
    QTimer::singleShot(10, owner, [owner, questions, triesLeft] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box != questions->last && !questions->answers.empty()) {
            questions->last = box;
            questions->asked << box->text();
            const QMessageBox::StandardButton answer = questions->answers.front();
            // The answer is used up even if the box has no such button, in which case nothing is
            // clicked; so the answers must be listed in the order of the questions and fit their
            // buttons.
            questions->answers.erase(questions->answers.begin());
            if (QAbstractButton* button = box->button(answer)) button->click();
        }
        if (!questions->answers.empty() && triesLeft > 0) answerQuestions(owner, questions, triesLeft - 1);
    });
}

// The usual order in a test is openPages, then whenDialog with the steps to take, then open, and
// last the checks. The steps may write to the test's locals by reference because open returns
// after the dialog has closed.
class DocumentOptionsWindowTest : public testing::DialogsProgramTest {
  protected:
    // A document of pages with these names in the active window, tabs shown.
    CChildFrame* openPages(const QStringList& names) {
        const PlacedDocument placed = newActiveDocument();
        EXPECT_NE(placed.window, nullptr);
        record = placed.window->document()->record();
        // A new document already has one page, so the count starts at 1: three names add two
        // pages.
        for (qsizetype i = 1; i < names.size(); ++i) {
            Sketch* page = nullptr;
            EXPECT_EQ(addNewPage(record, &page, placed.window->document(), false), 0);
        }
        for (qsizetype i = 0; i < names.size(); ++i)
            setSketchName(names[i].toStdU16String().c_str(), record->pages[static_cast<std::size_t>(i)]);
        // The flag is set directly in the record, so the window has to be told to rebuild its
        // tabs; that comes after the naming so that the tabs pick up the new names.
        record->pageTabsShown = 1;
        placed.window->rebuildPageTabs();
        QApplication::processEvents();
        return placed.window;
    }
    void open() {
        // Brings the enabled states of the menu items up to date before they are read; undoItem
        // does the same.
        flushCommandStates();
        QAction* item = nullptr;
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu() != nullptr)
                for (QAction* each : top->menu()->actions())
                    if (each->text().startsWith("&Document Options…")) item = each;
        ASSERT_TRUE(item != nullptr && item->isEnabled());
        // Blocks while the dialog is up; the steps queued by whenDialog run from timers during
        // this call.
        item->trigger();
    }
    QAction* undoItem() const {
        flushCommandStates();
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu() != nullptr)
                for (QAction* each : top->menu()->actions())
                    if (each->text().startsWith("&Undo")) return each;
        return nullptr;
    }
    static QStringList tabTexts(CChildFrame* window) {
        QStringList texts;
        QTabBar* tabs = window->pageTabs()->tabs();
        for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
        return texts;
    }
    QStringList titles() const {
        QStringList texts;
        // Reads the pages of the record, not the dialog's list, so it tells what the document
        // itself holds while the dialog is still being edited. A page without a name reads as an
        // empty text.
        for (Sketch* page : record->pages) texts << (page->name != nullptr ? QString::fromStdU16String(page->name) : "");
        return texts;
    }
    QByteArray saved(const QString& file) {
        const QString path = dir.filePath(file);
        // These checks do not stop the test, since the fatal kind cannot be used in a function
        // that returns a value.
        EXPECT_EQ(saveDocumentToPath(record, path.toStdU16String(), 2), 0);
        QFile bytes(path);
        EXPECT_TRUE(bytes.open(QIODevice::ReadOnly));
        return bytes.readAll();
    }
    static void click(CDocOptions* dialog, int controlId) {
        auto* button = qobject_cast<QAbstractButton*>(dialogControl(dialog, controlId));
        // A failed assertion leaves only this helper; the steps of the caller go on after it.
        ASSERT_NE(button, nullptr) << controlId;
        ASSERT_TRUE(button->isEnabled()) << controlId;
        button->click();
    }
    static void rename(CDocOptions* dialog, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(dialogControl(dialog, id::Name));
        edit->setFocus();
        // With everything selected, the first key replaces the old name instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Typing alone changes the list but not the page; this call stores the name, as leaving
        // the field to later steps would otherwise leave open.
        dialog->commitName();
    }
    // Chooses the Add Page menu's item of that text.
    static void addFromMenu(CDocOptions* dialog, const QString& text) {
        // Stands in for showing the menu: the dialog gets the chosen action back as if the user
        // had picked it, and no popup has to be driven. `text` is captured by value because the
        // function stays in the dialog after this helper returns.
        dialog->execPopup = [text](QMenu* menu, QPoint) -> QAction* {
            std::function<QAction*(QMenu*)> find = [&](QMenu* in) -> QAction* {
                for (QAction* action : in->actions()) {
                    // An entry that opens a submenu is searched and never returned itself, so the
                    // text must be that of a final entry. The search goes depth first and the
                    // first match wins, which matters when two pages share a name.
                    if (action->menu() != nullptr) {
                        if (QAction* inner = find(action->menu())) return inner;
                    } else if (action->text() == text) {
                        return action;
                    }
                }
                return nullptr;
            };
            return find(menu);
        };
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    }
    static void drag(CDocOptListBox* list, int from, QPoint to) {
        QWidget* port = list->viewport();
        const QPoint start = list->visualItemRect(list->item(from)).center();
        QTest::mousePress(port, Qt::LeftButton, {}, start);
        // Two moves with the left button held: a short one of 8 pixels down, then the one to the
        // target. `to` is in the viewport's coordinates, as is `start`.
        for (const QPoint at : {start + QPoint(0, 8), to}) {
            QMouseEvent move(QEvent::MouseMove, at, port->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(port, &move);
        }
        QTest::mouseRelease(port, Qt::LeftButton, {}, to);
    }

    // The document under test, set by openPages; the helpers that read it need that call first.
    DocumentRecord* record = nullptr;
};

TEST_F(DocumentOptionsWindowTest, EditsShowLiveAndCancelLeavesTheSavedDocumentAsItWas) {
    CChildFrame* window = openPages({"A", "B", "C"});
    // Saved before the dialog opens, so that the comparison at the end covers everything the file
    // holds, not just the names.
    const QByteArray before = saved("before.vqd");
    QStringList liveTabs;
    QString checkText;
    whenDialog(frame, [&](CDocOptions* dialog) {
        checkText = qobject_cast<QAbstractButton*>(dialogControl(dialog, id::Check))->text();
        rename(dialog, "Proof");
        dialog->list()->setCurrentRow(1);
        click(dialog, id::Remove);
        addFromMenu(dialog, "&Blank Page");
        QApplication::processEvents();
        liveTabs = tabTexts(window);
        click(dialog, dialog_id::Cancel);
    });
    open();
    EXPECT_EQ(checkText, "Show Page &Tabs");
    // A became Proof, B was removed, and the blank page came last. It has no name, so its tab
    // shows its position, 3.
    EXPECT_EQ(liveTabs, (QStringList{"Proof", "C", "3"}));
    EXPECT_EQ(titles(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(tabTexts(window), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(saved("after.vqd"), before);
}

// A page's new name shows in the list as it is typed, as a tool's does, and
// is the page's once the name is stored.
TEST_F(DocumentOptionsWindowTest, ATypedPageNameShowsInTheListAtOnce) {
    openPages({"A", "B"});
    QStringList listed;
    QStringList titlesWhileTyping;
    whenDialog(frame, [&](CDocOptions* dialog) {
        auto* edit = qobject_cast<QLineEdit*>(dialogControl(dialog, id::Name));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "Proof");
        for (int i = 0; i < dialog->list()->count(); ++i) listed << dialog->list()->item(i)->text();
        titlesWhileTyping = titles();
        // OK is clicked without commitName, so it has to store the typed name itself.
        click(dialog, dialog_id::Ok);
    });
    open();
    EXPECT_EQ(listed, (QStringList{"Proof", "B"}));
    EXPECT_EQ(titlesWhileTyping, (QStringList{"A", "B"})) << "stored when the name is";
    EXPECT_EQ(titles(), (QStringList{"Proof", "B"}));
}

// The Add Page menu's own entries are the resources' texts, as every other
// text the user reads.
TEST_F(DocumentOptionsWindowTest, TheAddPageMenuTakesItsTextsFromTheResources) {
    openPages({"A", "B"});
    QStringList texts;
    whenDialog(frame, [&](CDocOptions* dialog) {
        dialog->execPopup = [&texts](QMenu* menu, QPoint) -> QAction* {
            std::function<void(QMenu*)> read = [&](QMenu* in) {
                for (QAction* action : in->actions()) {
                    if (!action->isSeparator()) texts << action->text();
                    // Submenus are read too, and unlike in addFromMenu their own titles count,
                    // since the Duplicate heading is one of the texts looked for.
                    if (action->menu() != nullptr) read(action->menu());
                }
            };
            read(menu);
            // No action means that nothing was chosen, so the menu is only read and no page is
            // added.
            return nullptr;
        };
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        click(dialog, dialog_id::Cancel);
    });
    open();
    const auto resource = [](int item) {
        const std::u16string_view text = groupStringView(3, item);
        return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    };
    // Blank Page, Duplicate and its heading.
    for (const int item : {25, 26, 27}) {
        SCOPED_TRACE(item);
        // An empty resource text could match an empty menu entry and hide a missing string.
        ASSERT_FALSE(resource(item).isEmpty());
        EXPECT_TRUE(texts.contains(resource(item))) << texts.join(" | ").toStdString();
    }
    EXPECT_TRUE(texts.contains("A") && texts.contains("B")) << "the pages to duplicate";
}

TEST_F(DocumentOptionsWindowTest, OkKeepsTheEditsWithoutAnUndoStep) {
    openPages({"A", "B", "C"});
    flushCommandStates();
    QAction* undo = undoItem();
    // The state from before is kept for comparison, because the point is that OK leaves Undo as it
    // was, whichever way that is.
    const bool undoEnabled = undo != nullptr && undo->isEnabled();
    whenDialog(frame, [&](CDocOptions* dialog) {
        rename(dialog, "First");
        dialog->list()->setCurrentRow(2);
        addFromMenu(dialog, "C");  // duplicates page 3
        click(dialog, dialog_id::Ok);
    });
    open();
    EXPECT_EQ(titles(), (QStringList{"First", "B", "C", "C"}));
    // The document counts as changed even though there is no step to undo.
    EXPECT_TRUE(isDocumentModified(record));
    flushCommandStates();
    undo = undoItem();
    EXPECT_EQ(undo != nullptr && undo->isEnabled(), undoEnabled);
}

TEST_F(DocumentOptionsWindowTest, RemovingAPageThatALinkNamesAsksAndNoRestoresIt) {
    openPages({"A", "B", "C"});
    {
        // Makes the first page the current sketch while the button is created; the block ends the
        // scope before the dialog opens.
        CurrentSketchScope scope(record->pages[0]);
        GObj* link = createActionButton(button_type::LinkToPage, 0, 0, nullptr, false);
        ASSERT_NE(link, nullptr);
        // The link holds the id of the third page, not its position, so removing that page is what
        // breaks it.
        buttonData(link).buttonState = record->pages[2]->pageId;
    }
    // The pointers are kept, so the last check asks for the very same pages in the same order, not
    // for copies with equal names.
    std::vector<Sketch*> pages = record->pages;
    auto questions = std::make_shared<Questions>();
    questions->answers = {QMessageBox::Yes, QMessageBox::No};
    whenDialog(frame, [&](CDocOptions* dialog) {
        dialog->list()->setCurrentRow(1);
        dialog->list()->setCurrentRow(2);
        click(dialog, id::Remove);
        // With the third page gone, rows 0 and 1 remain; the selection moves over both before OK.
        dialog->list()->setCurrentRow(0);
        dialog->list()->setCurrentRow(1);
        // Removed pages first, then the broken link, which is declined.
        answerQuestions(frame, questions);
        click(dialog, dialog_id::Ok);
    });
    open();
    // Fatal, because the next lines index both texts.
    ASSERT_EQ(questions->asked.size(), 2);
    EXPECT_TRUE(questions->asked[0].startsWith("Your changes will permanently remove"));
    EXPECT_TRUE(questions->asked[1].startsWith("Your changes will remove a page referred to"));
    EXPECT_EQ(record->pages, pages);
}

TEST_F(DocumentOptionsWindowTest, PagesOfAnotherDocumentComeNamedAfterIt) {
    // Made before openPages, so that the document with the single page is the active one the
    // dialog opens on.
    CVQDAppDoc* other = app->newDocument();
    for (int i = 1; i < 4; ++i) {
        Sketch* page = nullptr;
        ASSERT_EQ(addNewPage(other->record(), &page, other, false), 0);
    }
    setSketchName(u"Own", other->record()->pages[1]);
    const QString otherName = other->title();
    openPages({"A"});
    ASSERT_NE(record, other->record());
    whenDialog(frame, [&](CDocOptions* dialog) {
        addFromMenu(dialog, "All Pages");
        click(dialog, dialog_id::Ok);
    });
    open();
    // A named page keeps its name. The others take the document's title and their position there,
    // counting named pages too: after Own at 2 comes 3, not 2.
    const QStringList expected = {"A", otherName + ":1", "Own", otherName + ":3", otherName + ":4"};
    EXPECT_EQ(titles(), expected);
}

// The open menu on top, once it shows.
QMenu* shownPopup(QMenu* not_ = nullptr) {
    // Waits up to about ten seconds and returns null if no menu shows. `not_` is a menu already
    // known, passed over so that the wait is for the submenu opened from it.
    for (int tries = 0; tries < 1000; ++tries) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu != nullptr && menu != not_ && menu->isVisible()) return menu;
        QTest::qWait(10);
    }
    return nullptr;
}

QAction* actionOf(QMenu* menu, const QString& text) {
    // Looks only at the menu's own entries and returns those that open a submenu as well, which
    // addFromMenu would skip.
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}

// Add Page > Duplicate as a teacher tried it: a click on Duplicate, another,
// and Enter copy the page shown (the second of two here).
TEST_F(DocumentOptionsWindowTest, EnterInTheDuplicateMenuCopiesThePageShown) {
    CChildFrame* window = openPages({"A", "B"});
    switchPage(0, record, 1);
    QApplication::processEvents();
    ASSERT_EQ(record->currentPage, record->pages[1]);
    bool menuSeen = false;
    whenDialog(frame, [&](CDocOptions* dialog) {
        // execPopup is left alone here, so the real menu opens and the click on the add button
        // blocks until it closes. The steps are queued before that click and run while the menu is
        // up.
        QTimer::singleShot(0, frame, [&] {
            QMenu* menu = shownPopup();
            ASSERT_NE(menu, nullptr);
            QAction* duplicate = actionOf(menu, "&Duplicate");
            ASSERT_TRUE(duplicate != nullptr && duplicate->menu() != nullptr);
            const QPoint on = menu->actionGeometry(duplicate).center();
            QTest::mouseMove(menu, on);
            QTest::mouseClick(menu, Qt::LeftButton, {}, on);
            QMenu* pages = shownPopup(menu);
            ASSERT_EQ(pages, duplicate->menu());
            QTest::mouseClick(menu, Qt::LeftButton, {}, on);
            // The second click hands the keys to the list of pages, one of them chosen.
            for (int tries = 0; tries < 500 && !(QApplication::activePopupWidget() == pages && pages->activeAction());
                 ++tries)
                QTest::qWait(10);
            ASSERT_EQ(QApplication::activePopupWidget(), pages);
            ASSERT_NE(pages->activeAction(), nullptr);
            // Reached only if the assertions above held; they leave just this function, so the
            // flag tells the test that the whole path was walked.
            menuSeen = true;
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
            // A menu left open would hold the test: it is closed, and the
            // page count below tells.
            for (int tries = 0; tries < 100 && QApplication::activePopupWidget() != nullptr; ++tries) QTest::qWait(10);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu stayed open";
            while (QWidget* open = QApplication::activePopupWidget()) open->close();
        });
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        click(dialog, dialog_id::Ok);
    });
    open();
    EXPECT_TRUE(menuSeen);
    const QStringList expected = {"A", "B", "B"};
    EXPECT_EQ(titles(), expected);
    EXPECT_EQ(tabTexts(window).size(), 3);
}

TEST_F(DocumentOptionsWindowTest, CopyingAToolFromAnotherDocument) {
    CVQDAppDoc* other = app->newDocument();
    Sketch* tool = newSketch(nullptr);
    {
        CurrentSketchScope scope(tool);
        GObj* a = testing::freePointInSketch(0, 0);
        GObj* b = testing::freePointInSketch(10, 0);
        GObj* segment = testing::buildInSketch(constraint::Segment, {a, b});
        const std::vector<GObj*> objects = {a, b, segment};
        // The two points are the givens; the segment is in the objects but not here, so it is what
        // the tool constructs from them.
        const std::vector<ToolGivenGenus> givens = {{a, genus::Point}, {b, genus::Point}};
        ASSERT_EQ(installToolArrays(tool, objects, givens), 0);
    }
    ASSERT_EQ(setSketchName(u"Join", tool), 0);
    ASSERT_EQ(insertPage(tool, other->record(), kToolList, other), 0);
    openPages({"A"});
    // Cancel goes first, while the document has no tools: it must leave 0, and OK then gives 1. In
    // the other order the copy would already be there when Cancel is checked.
    for (const bool ok : {false, true}) {
        QStringList listed;
        bool copyEnabled = false;
        whenDialog(frame, [&](CDocOptions* dialog) {
            // The list and the add button serve pages until this view is chosen, so the button's
            // state is read after it.
            click(dialog, id::ToolsView);
            copyEnabled = dialog->addButton()->isEnabled();
            addFromMenu(dialog, "Join");
            for (int i = 0; i < dialog->list()->count(); ++i) listed << dialog->list()->item(i)->text();
            click(dialog, ok ? dialog_id::Ok : dialog_id::Cancel);
        });
        open();
        EXPECT_TRUE(copyEnabled);
        EXPECT_EQ(listed, QStringList{"Join"});
        ASSERT_EQ(record->tools.size(), ok ? 1U : 0U) << ok;
        if (ok) {
            // The document gets a sketch of its own rather than sharing the one of the other
            // document.
            EXPECT_NE(record->tools[0].sketch, tool);
        }
    }
}

TEST_F(DocumentOptionsWindowTest, OnePageAndNoTools) {
    openPages({"Only"});
    // Each flag starts as the opposite of what is expected, so the test fails if the dialog never
    // appeared and the steps did not run.
    bool removable = true;
    bool tabsBox = true;
    bool brokenShown = true;
    bool noToolsShown = false;
    bool copyTool = true;
    QString toolName;
    whenDialog(frame, [&](CDocOptions* dialog) {
        removable = dialogControl(dialog, id::Remove)->isEnabled();
        tabsBox = dialogControl(dialog, id::Check)->isEnabled();
        brokenShown = dialogControl(dialog, id::BrokenGroup)->isVisible();
        click(dialog, id::ToolsView);
        // The notice takes the place of the list, so both are checked.
        noToolsShown = dialogControl(dialog, id::NoTools)->isVisible() && !dialog->list()->isVisible();
        copyTool = dialog->addButton()->isEnabled();
        toolName = qobject_cast<QLabel*>(dialogControl(dialog, id::NameLabel))->text();
        click(dialog, dialog_id::Cancel);
    });
    open();
    EXPECT_FALSE(removable);
    EXPECT_FALSE(tabsBox);
    EXPECT_FALSE(brokenShown);
    EXPECT_TRUE(noToolsShown);
    EXPECT_FALSE(copyTool);
    EXPECT_EQ(toolName, "&Tool Name:");
}

TEST_F(DocumentOptionsWindowTest, DraggingReordersPages) {
    openPages({"A", "B", "C"});
    whenDialog(frame, [&](CDocOptions* dialog) {
        CDocOptListBox* list = dialog->list();
        const QRect first = list->visualItemRect(list->item(0));
        const QRect second = list->visualItemRect(list->item(1));
        // The rectangles stay valid because the first two drops must change nothing. If the second
        // had swapped A and B, the third would swap them back and the result would be A, B, C.
        drag(list, 0, first.center());                         // onto itself
        drag(list, 0, second.center());                        // just below itself
        drag(list, 0, list->visualItemRect(list->item(2)).center());  // after the second
        click(dialog, dialog_id::Ok);
    });
    open();
    EXPECT_EQ(titles(), (QStringList{"B", "A", "C"}));
}

TEST(DocOptListBoxDrops, Destinations) {
    struct Case {
        // `target` is the gap dropped into, 0 before the first row and `count` after the last;
        // `destination` is the row's index after the move, or -1 for no move.
        int source, target, count, destination;
    };
    // Moving down, the row's own removal shifts the gap by one: row 0 into gap 3 ends at 2. Moving
    // up it does not: row 2 into gap 0 ends at 0. The gaps on either side of the row itself, a
    // target of -1 and a source past the last row give no move.
    for (const Case& c : std::vector<Case>{{0, 0, 3, -1}, {0, 1, 3, -1}, {0, 2, 3, 1}, {0, 3, 3, 2},
                                           {2, 0, 3, 0}, {2, 3, 3, -1}, {1, -1, 3, -1}, {3, 0, 3, -1}})
        EXPECT_EQ(dragDestination(c.source, c.target, c.count), c.destination)
            << c.source << " " << c.target;
}

}  // namespace
}  // namespace trellion
