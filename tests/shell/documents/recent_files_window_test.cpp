// The File menu's recent documents in the program as it starts: opened and
// saved documents go to the top of a list of four (a document opened as a
// copy does not), the list is in the settings for the next start and comes
// back from them, and a listed document that has gone is reported and taken
// off the list when chosen.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>

#include "commands/rows/command_entries.h"
#include "shell/frames/main_frame.h"
#include "shell/documents/file_names.h"
#include "shell/documents/recent_files.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "../shell_test_support.h"

namespace trellion {
namespace {

class RecentFilesWindowTest : public testing::ProgramTest {
  protected:
    QMenu* fileMenu() const {
        for (QAction* top : frame->menuBar()->actions())
            if (top->text() == "&File") return top->menu();
        return nullptr;
    }
    // The File menu's texts from its last Print item on.
    QStringList tail() const {
        flushCommandStates();
        QStringList texts;
        const QList<QAction*> actions = fileMenu()->actions();
        for (qsizetype i = actions.size() - 1; i >= 0; --i) {
            texts.prepend(actions[i]->isSeparator() ? QStringLiteral("--") : actions[i]->text());
            if (actions[i]->text().startsWith("&Print")) break;
        }
        return texts;
    }
    QStringList stored() const {
        QStringList paths;
        QSettings settings;
        for (int i = 1; i <= 5; ++i)
            paths << settings.value(QStringLiteral("Recent File List/File%1").arg(i)).toString();
        return paths;
    }
    QAction* recentItem(int number) const {
        for (QAction* item : fileMenu()->actions())
            if (item->text().startsWith(QStringLiteral("&%1 ").arg(number))) return item;
        return nullptr;
    }
    // A saved one-page document at dir/name, closed again.
    QString savedDocument(const QString& name) {
        CVQDAppDoc* document = app->newDocument();
        const QString path = dir.filePath(name);
        EXPECT_TRUE(document->doSave(path, false));
        EXPECT_TRUE(app->documents()->closeDocument(document));
        return path;
    }
    QString label(int index, const QString& name) const { return recentFileLabel(index, dir.filePath(name)); }
};

TEST_F(RecentFilesWindowTest, OpenedAndSavedDocumentsGoToTheTopOfFourAndCopiesStayOff) {
    ASSERT_NE(fileMenu(), nullptr);
    const QStringList empty = tail();
    EXPECT_EQ(app->recentFiles()->paths(), QStringList{}) << "a fresh start has no recent documents";
    EXPECT_EQ(empty, (QStringList{"&Print…", "--", "&Quit\tCtrl+Q"})) << empty.join(" | ").toStdString();

    const QStringList names{"a.vqd", "b.vqd", "c.vqd", "d.vqd", "e.vqd"};
    for (const QString& name : names) savedDocument(name);  // a copy save names no document
    EXPECT_EQ(app->recentFiles()->paths(), QStringList{});
    for (const QString& name : names) ASSERT_NE(app->openDocumentFile(dir.filePath(name)), nullptr);
    // The second window on a file opens as a copy (and says so): the list
    // stays as it was.
    static QString note;  // outlives the test for an answer still looking
    testing::answerMessageBox(QMessageBox::Ok, &note);
    CVQDAppDoc* copy = app->openDocumentFile(dir.filePath("c.vqd"));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->opensAsCopy());

    const QStringList expected{label(0, "e.vqd"), label(1, "d.vqd"), label(2, "c.vqd"), label(3, "b.vqd")};
    QStringList shown = tail();
    EXPECT_EQ(shown.mid(2, 4), expected) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown.mid(6), (QStringList{"--", "&Quit\tCtrl+Q"})) << "the list is set off from Quit";
    EXPECT_EQ(stored(), (QStringList{dir.filePath("e.vqd"), dir.filePath("d.vqd"), dir.filePath("c.vqd"),
                                     dir.filePath("b.vqd"), QString()}));

    // Save As names the copy's new file, which goes to the top.
    EXPECT_TRUE(copy->doSave(dir.filePath("f.vqd"), true));
    EXPECT_EQ(stored().first(), dir.filePath("f.vqd"));
    EXPECT_EQ(recentItem(1)->text(), label(0, "f.vqd"));
    EXPECT_EQ(recentItem(4)->text(), label(3, "c.vqd"));

    // The engine's items keep their places: Quit still answers as Quit, and
    // the File menu's states still land on their own items.
    invalidateCommandGroups(0xFFFFFFFFu);
    flushCommandStates();
    QAction* quit = fileMenu()->actions().last();
    EXPECT_TRUE(quit->text().startsWith("&Quit")) << quit->text().toStdString();
    EXPECT_TRUE(quit->isEnabled());
    for (QAction* item : app->recentFiles()->items()) {
        EXPECT_TRUE(item->isEnabled());
    }
    EXPECT_EQ(tail().mid(2, 4), (QStringList{label(0, "f.vqd"), label(1, "e.vqd"), label(2, "d.vqd"),
                                             label(3, "c.vqd")}));

    // Choosing an entry opens its document in a window of its own.
    for (auto& document : app->documents()->documents()) document->setModified(false);
    ASSERT_TRUE(app->documents()->closeAllDocuments());
    recentItem(3)->trigger();
    ASSERT_EQ(app->documents()->documents().size(), 1u);
    EXPECT_EQ(app->documents()->documents().front()->pathName(), dir.filePath("d.vqd"));
    EXPECT_EQ(recentItem(1)->text(), label(0, "d.vqd"));
}

// The settings as the last run left them, one of the documents gone since.
class RecentFilesFromLastRunTest : public RecentFilesWindowTest {
  protected:
    void beforeStart(CVQDApp&) override {
        kept = savedFile("kept.vqd");
        QSettings settings;
        settings.setValue("Recent File List/File1", dir.filePath("gone.vqd"));
        settings.setValue("Recent File List/File2", kept);
        settings.setValue("Recent File List/File3", "relative/not-a-path.vqd");
        settings.setValue("Recent File List/File4", kept);
    }
    // A document file made before the program starts: the bytes of an empty
    // document are enough for the list, which only names it.
    QString savedFile(const QString& name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return dir.filePath(name);
    }
    QString kept;
};

TEST_F(RecentFilesFromLastRunTest, ListComesBackAndAMissingDocumentIsReportedAndTakenOff) {
    // What the settings held, without what cannot be a recent document.
    EXPECT_EQ(app->recentFiles()->paths(), (QStringList{dir.filePath("gone.vqd"), kept}));
    QStringList shown = tail();
    EXPECT_EQ(shown.mid(2, 2), (QStringList{label(0, "gone.vqd"), label(1, "kept.vqd")}))
        << shown.join(" | ").toStdString();

    QString message;
    testing::answerMessageBox(QMessageBox::Ok, &message);
    recentItem(1)->trigger();
    EXPECT_TRUE(message.contains(dir.filePath("gone.vqd"))) << message.toStdString();
    EXPECT_TRUE(message.contains("cannot be found")) << message.toStdString();
    EXPECT_TRUE(app->documents()->documents().empty());
    EXPECT_EQ(app->recentFiles()->paths(), QStringList{kept});
    shown = tail();
    EXPECT_EQ(shown.mid(2), (QStringList{label(0, "kept.vqd"), "--", "&Quit\tCtrl+Q"}))
        << shown.join(" | ").toStdString();
    EXPECT_EQ(stored(), (QStringList{kept, QString(), QString(), QString(), QString()}));
    EXPECT_EQ(recentItem(2), nullptr);
}

TEST(RecentFileLabel, NumbersShortensAndEscapes) {
    EXPECT_EQ(recentFileLabel(0, "/srv/class/a.vqd"), "&1 /srv/class/a.vqd");
    EXPECT_EQ(recentFileLabel(3, "/srv/R&D/b.vqd"), "&4 /srv/R&&D/b.vqd");
    EXPECT_EQ(recentFileLabel(1, QDir::homePath() + "/c.vqd"), "&2 ~/c.vqd");
    EXPECT_EQ(recentFileLabel(2, pathFromNative("/srv/caf\xe9.vqd")), QStringLiteral("&3 /srv/caf\uFFFD.vqd"));
    const QString deep = "/srv/" + QString(80, u'x') + "/lesson.vqd";
    const QString shortened = recentFileLabel(0, deep);
    EXPECT_TRUE(shortened.endsWith("…/lesson.vqd")) << shortened.toStdString();
    EXPECT_LE(shortened.size(), 3 + 60);
    // A name too long by itself, beside short or long folders, or in the
    // home folder: cut in its middle too, its start and extension kept,
    // no character split in two.
    const QString longName = "A teacher's lesson " + QString(100, u'v') + " (final).vqd";
    const QString emoji =
        QString(11, u'x') + QString::fromUtf8("\xF0\x9F\x93\x90").repeated(60) + ".vqd";
    for (const QString& path : {"/srv/" + longName, "/srv/" + QString(80, u'f') + "/" + longName,
                                QDir::homePath() + "/" + longName, "/srv/" + emoji}) {
        SCOPED_TRACE(path.toStdString());
        const QString label = recentFileLabel(0, path);
        EXPECT_LE(label.size(), 3 + 60) << label.toStdString();
        EXPECT_TRUE(label.endsWith(".vqd")) << label.toStdString();
        EXPECT_TRUE(label.contains(u'…')) << label.toStdString();
        EXPECT_TRUE(label.isValidUtf16()) << label.toStdString();
    }
}

}  // namespace
}  // namespace trellion
