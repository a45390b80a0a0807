#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "core/alerts/alert_presenter.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "core/text/string_groups.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/documents/document_prompts.h"
#include "shell/documents/shell_texts.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "../shell_test_support.h"
#include "support/sketch_building.h"

namespace trellion {
namespace {

// Answers the document's questions from a script and records them.
struct ScriptedPrompts : DocumentPrompts {
    int saveChangesAnswer = kAlertButtonNo;
    QString saveName;  // empty: Cancel
    int saveFormat = kSaveDocument;
    int changedFileAnswer = kAlertButtonCancel;
    QStringList asked;
    QStringList messages;

    int askSaveChanges(const QString& name) override {
        asked.append(name);
        return saveChangesAnswer;
    }
    bool askSaveName(const QString& title, QString* path, int* format) override {
        asked.append(title + u':' + *path);
        if (saveName.isEmpty()) return false;
        *path = saveName;
        *format = saveFormat;
        return true;
    }
    void showMessage(const QString& text) override { messages.append(text); }
    int askSaveOverChangedFile(const QString& name, const QString& writes) override {
        asked.append("Changed:" + name + (writes.isEmpty() ? QString() : " writes " + writes));
        return changedFileAnswer;
    }
};

struct CountingAlerts : AlertPresenter {
    int alerts = 0;
    QStringList shownMessages;
    int showAlert(const AlertDialogRequest& request) override {
        ++alerts;
        shownMessages.append(QString::fromStdU16String(std::u16string(request.message)));
        return kAlertButtonOk;
    }
    int showPlainMessageBox(const MessageBoxRequest&) override { return kAlertButtonOk; }
};

QString alertText(int item) {
    return QString::fromStdU16String(std::u16string(groupStringView(kAlertTextGroup, item)));
}

// An edit that changes what the document's file holds: one more point.
void addPoint(CVQDAppDoc* document, double x) {
    CurrentSketchScope scope(document->sketch());
    ASSERT_NE(testing::freePointInSketch(x, 50), nullptr);
    document->setModified(true);
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class DocumentTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        setAlertPresenter(&alerts);
        ASSERT_TRUE(dir.isValid());
        manager = std::make_unique<CVqdDocManager>(&prompts);
    }
    void TearDown() override {
        manager.reset();
        setAlertPresenter(nullptr);
        ShellTest::TearDown();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // A saved one-page document.
    QString savedDocument(const QString& name) {
        CVQDAppDoc* document = manager->newDocument();
        EXPECT_TRUE(document->doSave(path(name), true));
        const QString saved = document->pathName();
        manager->closeDocument(document);
        return saved;
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    CountingAlerts alerts;
    std::unique_ptr<CVqdDocManager> manager;
};

TEST_F(DocumentTest, SavedDocumentOpensBoundToItsFile) {
    const QString file = savedDocument("a.vqd");
    CVQDAppDoc* document = manager->openDocumentFile(file);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->lastCode(), 0);
    EXPECT_EQ(document->title(), "a.vqd");
    EXPECT_TRUE(document->boundToFile());
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(alerts.alerts, 0);
}

TEST_F(DocumentTest, FileOpenAlreadyOpensAgainAsAModifiedCopy) {
    const QString file = savedDocument("x.vqd");
    CVQDAppDoc* first = manager->openDocumentFile(file);
    ASSERT_NE(first, nullptr);
    // The same file by another spelling of its path.
    CVQDAppDoc* second = manager->openDocumentFile(dir.path() + "/./x.vqd");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->lastCode(), 6);
    EXPECT_EQ(alerts.alerts, 1);
    EXPECT_TRUE(second->opensAsCopy());
    EXPECT_EQ(second->title(), "x copy");
    EXPECT_TRUE(second->pathName().isEmpty()) << "a Save asks where the copy goes";
    EXPECT_TRUE(second->isModified());
    CVQDAppDoc* third = manager->openDocumentFile(file);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->title(), "x copy 2");
}

TEST_F(DocumentTest, FailedOpensReportByTheFinalExtension) {
    const QByteArray junk("this is no document at all");
    ASSERT_TRUE(QDir(dir.path()).mkpath("old.vq4"));
    struct Case {
        QString name;
        int code;
    } cases[] = {
        {"notes.txt", 38},
        {"script.vqs", 43},
        {"NOTES.TXT", 38},
        {"old.vq4/readme.txt", 38},  // the folder's ".vq4" does not count
        {"no_extension", 0},         // the reader's own code
        {"broken.vqd", 0},
    };
    for (const Case& c : cases) {
        writeBytes(path(c.name), junk);
        EXPECT_EQ(manager->openDocumentFile(path(c.name)), nullptr) << c.name.toStdString();
    }
    // The reader's code for the same bytes, which the unrefined cases keep.
    CVQDAppDoc probe(&prompts);
    EXPECT_FALSE(probe.readDocumentFile(path("broken.vqd"), false));
    const int readerCode = probe.lastCode();
    EXPECT_GE(readerCode, 20);
    for (const Case& c : cases) {
        CVQDAppDoc document(&prompts);
        EXPECT_FALSE(document.readDocumentFile(path(c.name), false));
        EXPECT_EQ(document.lastCode(), c.code ? c.code : readerCode) << c.name.toStdString();
    }
    EXPECT_TRUE(manager->documents().empty());
}

TEST_F(DocumentTest, MissingFileAndDocumentWithoutPages) {
    EXPECT_EQ(manager->openDocumentFile(path("missing.vqd")), nullptr);
    EXPECT_EQ(prompts.messages,
              QStringList{"Failed to open document.\n\n“" + path("missing.vqd") + "” does not exist."});

    // A document that holds only a custom tool.
    DocumentRecord* toolsOnly = nullptr;
    ASSERT_EQ(newDocument(&toolsOnly, nullptr), 0);
    ASSERT_EQ(insertPage(newSketch(toolsOnly), toolsOnly, kToolList, nullptr), 0);
    ASSERT_EQ(saveDocumentToPath(toolsOnly, path("empty.vqd").toStdU16String(), 2), 0);
    freeDocument(toolsOnly);
    CVQDAppDoc document(&prompts);
    EXPECT_FALSE(document.readDocumentFile(path("empty.vqd"), false));
    EXPECT_EQ(document.lastCode(), 45);
    EXPECT_EQ(document.record(), nullptr);
}

TEST_F(DocumentTest, ReadOnlyFilePromptNamesTheTitle) {
    const QString file = savedDocument("locked.vqd");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup);
    CVQDAppDoc* document = manager->openDocumentFile(file);
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->boundToFile());
    document->setModified(true);
    prompts.saveChangesAnswer = kAlertButtonCancel;
    EXPECT_FALSE(manager->closeDocument(document));
    EXPECT_EQ(prompts.asked, QStringList{"locked.vqd"});

    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    CVQDAppDoc* writable = manager->openDocumentFile(file);
    ASSERT_NE(writable, nullptr);
    ASSERT_TRUE(writable->opensAsCopy()) << "the first is still open";
}

TEST_F(DocumentTest, SaveChangesPromptAndItsAnswers) {
    const QString file = savedDocument("s.vqd");
    CVQDAppDoc* document = manager->openDocumentFile(file);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->saveModified()) << "nothing to ask";
    EXPECT_TRUE(prompts.asked.isEmpty());

    document->setModified(true);
    prompts.saveChangesAnswer = kAlertButtonYes;
    EXPECT_TRUE(document->saveModified());
    EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("s.vqd")}) << "named by its title, as its window is";
    EXPECT_FALSE(document->isModified());

    document->setModified(true);
    prompts.saveChangesAnswer = kAlertButtonNo;
    EXPECT_TRUE(document->saveModified());
    EXPECT_TRUE(document->isModified());
}

// A writer that fails the way a full disk does.
VqdErrTag failingWriter(DocumentRecord*, std::u16string_view, int, SaveStamps*) {
    return 30;
}

TEST_F(DocumentTest, FailedSaveKeepsTheDocumentAndTheUsersFile) {
    const QString file = savedDocument("keep.vqd");
    const QByteArray before = bytesOf(file);
    ASSERT_FALSE(before.isEmpty());
    CVQDAppDoc* document = manager->openDocumentFile(file);
    ASSERT_NE(document, nullptr);
    document->setModified(true);

    auto unchanged = [&](const char* what) {
        EXPECT_EQ(document->saveFormat(), kSaveDocument) << what;
        EXPECT_TRUE(document->isModified()) << what;
        EXPECT_EQ(document->pathName(), file) << what;
        EXPECT_EQ(bytesOf(file), before) << what;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.vqd"}) << what;
    };
    // Save changes? Yes, and the write fails: the document stays open.
    document->setWriter(failingWriter);
    prompts.saveChangesAnswer = kAlertButtonYes;
    EXPECT_FALSE(document->saveModified());
    unchanged("save on closing");
    EXPECT_EQ(alerts.alerts, 1) << "the write error is reported";

    struct Case {
        const char* what;
        bool inject;
        QString target;  // empty: Cancel in the Save dialog
    } cases[] = {
        {"write error on Save As over the file", true, file},
        {"folder that cannot be written", false, path("keep.vqd/inside/x.vqd")},
        {"folder that does not exist", false, path("gone/x.vqd")},
        {"Save As cancelled", false, {}},
    };
    for (const Case& c : cases) {
        document->setWriter(c.inject ? failingWriter : saveDocumentToPath);
        document->setSaveFormat(kSaveCompatibility);
        prompts.saveName = c.target;
        EXPECT_FALSE(document->doSave({}, true)) << c.what;
        unchanged(c.what);
    }
}

TEST_F(DocumentTest, SaveAsTakesTheNewNameOnlyInTheDocumentFormat) {
    CVQDAppDoc* document = manager->newDocument();
    ASSERT_NE(document, nullptr);
    prompts.saveName = path("compat.vqd");
    prompts.saveFormat = kSaveCompatibility;
    EXPECT_TRUE(document->doSave({}, true));
    EXPECT_EQ(prompts.asked.last(), "Save As:" + document->title() + ".vqd");
    EXPECT_TRUE(document->pathName().isEmpty()) << "a compatibility copy does not rename";
    EXPECT_EQ(document->saveFormat(), kSaveDocument);

    prompts.saveName = path("Named.VQD");
    prompts.saveFormat = kSaveDocument;
    EXPECT_TRUE(document->doSave({}, true));
    EXPECT_EQ(document->pathName(), path("Named.VQD"));
    EXPECT_TRUE(document->boundToFile());
    EXPECT_TRUE(QFile::exists(path("compat.vqd")));

    prompts.saveName = path("copy.vqd");
    EXPECT_TRUE(document->doSave({}, false));
    EXPECT_EQ(prompts.asked.last(), "Save Copy As:" + path("Named.VQD"));
    EXPECT_EQ(document->pathName(), path("Named.VQD"));
}

// Opened through a symbolic link, a document saves into the file the link
// leads to, in that file's folder and with its permissions; the link stays.
TEST_F(DocumentTest, SaveThroughALinkWritesTheFileItLeadsToAndKeepsTheLink) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("real"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("links"));
    const QString real = savedDocument("real/doc.vqd");
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    const QByteArray before = bytesOf(real);
    const QString link = path("links/doc.vqd");
    ASSERT_EQ(::symlink("../real/doc.vqd", QFile::encodeName(link).constData()), 0);

    CVQDAppDoc* document = manager->openDocumentFile(link);
    ASSERT_NE(document, nullptr);
    addPoint(document, 120);
    ASSERT_TRUE(document->doFileSave());

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    EXPECT_NE(bytesOf(real), before);
    EXPECT_EQ(bytesOf(real), bytesOf(link));
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    const auto all = QDir::Files | QDir::Hidden | QDir::System;
    EXPECT_EQ(QDir(path("real")).entryList(all), QStringList{"doc.vqd"});
    EXPECT_EQ(QDir(path("links")).entryList(all), QStringList{"doc.vqd"});
    EXPECT_EQ(document->pathName(), link);
    EXPECT_FALSE(document->isModified());
    EXPECT_TRUE(prompts.asked.isEmpty()) << prompts.asked.join('|').toStdString();
}

// Two copies of the program on one file. The second Save would lose the
// first one's saved edit without a word, so it asks first.
TEST_F(DocumentTest, SaveOverAFileAnotherProgramChangedAsksFirst) {
    const QString file = savedDocument("shared.vqd");
    ScriptedPrompts otherPrompts;
    CVqdDocManager other(&otherPrompts);
    CVQDAppDoc* first = manager->openDocumentFile(file);
    CVQDAppDoc* second = other.openDocumentFile(file);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(second->opensAsCopy());
    addPoint(first, 100);
    addPoint(second, 200);
    addPoint(second, 300);

    ASSERT_TRUE(first->doFileSave());
    EXPECT_TRUE(prompts.asked.isEmpty()) << "nobody else wrote the file";
    const QByteArray firstEdit = bytesOf(file);

    // Cancel, and Save As cancelled in its dialog: the first edit stays.
    otherPrompts.changedFileAnswer = kAlertButtonCancel;
    EXPECT_FALSE(second->doFileSave());
    EXPECT_EQ(otherPrompts.asked, QStringList{"Changed:shared.vqd"});
    otherPrompts.changedFileAnswer = kSaveElsewhere;
    EXPECT_FALSE(second->doFileSave());
    EXPECT_EQ(otherPrompts.asked.size(), 3);
    EXPECT_TRUE(otherPrompts.asked.last().startsWith("Save As:")) << otherPrompts.asked.last().toStdString();
    EXPECT_EQ(bytesOf(file), firstEdit);
    EXPECT_TRUE(second->isModified());
    EXPECT_EQ(second->pathName(), file);

    // Closing asks to save changes; that Save asks the same.
    otherPrompts.saveChangesAnswer = kAlertButtonYes;
    otherPrompts.changedFileAnswer = kAlertButtonCancel;
    EXPECT_FALSE(second->saveModified());
    EXPECT_EQ(otherPrompts.asked.last(), "Changed:shared.vqd");
    EXPECT_EQ(bytesOf(file), firstEdit);

    // Save Anyway writes over it; its own save is then no change by another.
    otherPrompts.changedFileAnswer = kSaveAnyway;
    EXPECT_TRUE(second->doFileSave());
    EXPECT_NE(bytesOf(file), firstEdit);
    EXPECT_FALSE(second->isModified());
    otherPrompts.asked.clear();
    addPoint(second, 400);
    EXPECT_TRUE(second->doFileSave());
    EXPECT_TRUE(otherPrompts.asked.isEmpty()) << otherPrompts.asked.join('|').toStdString();
    const QByteArray secondEdit = bytesOf(file);

    // Now the first copy is the one behind: it saves elsewhere.
    addPoint(first, 500);
    prompts.changedFileAnswer = kSaveElsewhere;
    prompts.saveName = path("mine.vqd");
    EXPECT_TRUE(first->doFileSave());
    EXPECT_EQ(prompts.asked.first(), "Changed:shared.vqd");
    EXPECT_EQ(bytesOf(file), secondEdit);
    EXPECT_EQ(first->pathName(), path("mine.vqd"));
    EXPECT_FALSE(first->isModified());
    other.closeDocument(second);
}

// A backup made as a second name of the document's file, new permissions or
// a new extended attribute leave its bytes as the document read them: Save
// asks nothing. Sixteen bytes changed with the last write put back are
// another program's change: Save asks first.
TEST_F(DocumentTest, SaveAsksOnlyWhenAnotherProgramChangedTheFilesBytes) {
    const QString file = path("lesson.vqd");
    const QByteArray native = QFile::encodeName(file);
    const struct Case {
        const char* what;
        std::function<void()> change;
        bool asks;
    } cases[] = {
        {"a backup as a second name",
         [&] { ASSERT_EQ(::link(native.constData(), QFile::encodeName(path("backup.vqd")).constData()), 0); },
         false},
        {"new permissions", [&] { ASSERT_EQ(::chmod(native.constData(), 0640), 0); }, false},
        {"an extended attribute",
         [&] { ASSERT_EQ(::setxattr(native.constData(), "user.backup", "1", 1, 0), 0); }, false},
        {"sixteen bytes, the last write put back",
         [&] {
             struct stat before{};
             ASSERT_EQ(::stat(native.constData(), &before), 0);
             const int descriptor = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
             ASSERT_GE(descriptor, 0);
             ASSERT_EQ(::pwrite(descriptor, "sixteen changed!", 16, 40), 16);
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::futimens(descriptor, times), 0);
             ::close(descriptor);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("backup.vqd"));
        QFile::remove(file);
        ASSERT_EQ(savedDocument("lesson.vqd"), file);
        CVQDAppDoc* document = manager->openDocumentFile(file);
        ASSERT_NE(document, nullptr);
        // The system stamps changes by a clock of coarse steps: wait for its
        // next step, so that the change below is seen as one.
        struct stat opened{};
        ASSERT_EQ(::stat(native.constData(), &opened), 0);
        const auto stepped = [&] {
            timespec now{};
            clock_gettime(CLOCK_REALTIME_COARSE, &now);
            return now.tv_sec > opened.st_ctim.tv_sec ||
                   (now.tv_sec == opened.st_ctim.tv_sec && now.tv_nsec > opened.st_ctim.tv_nsec);
        };
        while (!stepped()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        c.change();
        const QByteArray changed = bytesOf(file);
        addPoint(document, 100);
        prompts.asked.clear();
        prompts.changedFileAnswer = kAlertButtonCancel;
        EXPECT_EQ(document->doFileSave(), !c.asks);
        EXPECT_EQ(prompts.asked, c.asks ? QStringList{"Changed:lesson.vqd"} : QStringList{})
            << prompts.asked.join('|').toStdString();
        EXPECT_EQ(bytesOf(file) == changed, c.asks);
        document->setModified(false);
        manager->closeDocument(document);
    }
}

// The second copy's save, cut in by the first copy's between its question
// and its replace.
CVQDAppDoc* cuttingIn = nullptr;
VqdErrTag overtakenWriter(DocumentRecord* record, std::u16string_view path, int format, SaveStamps* stamps) {
    if (CVQDAppDoc* first = std::exchange(cuttingIn, nullptr)) {
        EXPECT_TRUE(first->doFileSave());
    }
    return saveDocumentToPath(record, path, format, stamps);
}

// Two copies of the program save one file at the same moment: both find it
// as they read it, and the one whose replace comes second asks before it
// writes over the other's edit.
TEST_F(DocumentTest, ASaveThatAnotherSaveOvertookAsksBeforeWritingOverIt) {
    const QString file = savedDocument("race.vqd");
    ScriptedPrompts otherPrompts;
    CVqdDocManager other(&otherPrompts);
    CVQDAppDoc* first = manager->openDocumentFile(file);
    CVQDAppDoc* second = other.openDocumentFile(file);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    addPoint(first, 100);
    addPoint(second, 200);
    second->setWriter(overtakenWriter);

    cuttingIn = first;
    otherPrompts.changedFileAnswer = kAlertButtonCancel;
    EXPECT_FALSE(second->doFileSave());
    EXPECT_EQ(otherPrompts.asked, QStringList{"Changed:race.vqd"});
    EXPECT_TRUE(prompts.asked.isEmpty());
    const QByteArray firstEdit = bytesOf(file);
    EXPECT_FALSE(first->isModified());
    EXPECT_TRUE(second->isModified());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"race.vqd"});

    // Asked again the same way, Save Anyway writes over it; the first copy,
    // now behind, asks in turn.
    cuttingIn = nullptr;
    otherPrompts.asked.clear();
    otherPrompts.changedFileAnswer = kSaveAnyway;
    EXPECT_TRUE(second->doFileSave());
    EXPECT_EQ(otherPrompts.asked, QStringList{"Changed:race.vqd"});
    EXPECT_NE(bytesOf(file), firstEdit);
    addPoint(first, 300);
    EXPECT_FALSE(first->doFileSave());
    EXPECT_EQ(prompts.asked, QStringList{"Changed:race.vqd"});
    other.closeDocument(second);
}

// A document saved through one name of a file that has two keeps both: the
// edit is under either name, and the next save finds the file as it left it.
TEST_F(DocumentTest, SaveThroughAHardLinkWritesEveryNameOfTheFile) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("real"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("d"));
    // Folders only the user writes, whatever the umask.
    for (const char* folder : {"real", "d"})
        ASSERT_EQ(::chmod(QFile::encodeName(path(folder)).constData(), 0755), 0);
    const QString real = savedDocument("real/a.vqd");
    const QString named = path("d/b.vqd");
    ASSERT_EQ(::link(QFile::encodeName(real).constData(), QFile::encodeName(named).constData()), 0);
    const QByteArray before = bytesOf(real);

    CVQDAppDoc* document = manager->openDocumentFile(named);
    ASSERT_NE(document, nullptr);
    for (const double x : {100.0, 200.0}) {
        addPoint(document, x);
        ASSERT_TRUE(document->doFileSave());
        EXPECT_NE(bytesOf(real), before);
        EXPECT_EQ(bytesOf(real), bytesOf(named));
        struct stat a{};
        struct stat b{};
        ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &a), 0);
        ASSERT_EQ(::stat(QFile::encodeName(named).constData(), &b), 0);
        EXPECT_EQ(a.st_ino, b.st_ino) << "one file under both names";
    }
    EXPECT_TRUE(prompts.asked.isEmpty()) << prompts.asked.join('|').toStdString();
    const auto all = QDir::Files | QDir::Hidden | QDir::System;
    EXPECT_EQ(QDir(path("real")).entryList(all), QStringList{"a.vqd"});
    EXPECT_EQ(QDir(path("d")).entryList(all), QStringList{"b.vqd"});
}

// Another user's link planted in a shared folder leads to the user's own
// document, or to its folder: neither Save nor Save As writes through it,
// and the message names the link and the file the save would have written.
TEST_F(DocumentTest, ASaveThroughALinkPlantedInASharedFolderIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a link to another user";
    ASSERT_TRUE(QDir(dir.path()).mkpath("home"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("shared"));
    const QString mine = savedDocument("home/mine.vqd");
    const QByteArray before = bytesOf(mine);
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared")).constData(), 01777), 0);
    const struct Case {
        const char* what;
        const char* link;    // planted in the shared folder
        const char* leadsTo;
        const char* named;   // the name saved
    } cases[] = {
        {"a link to the document", "shared/lesson.vqd", "home/mine.vqd", "shared/lesson.vqd"},
        {"a link to its folder", "shared/dirlink", "home", "shared/dirlink/mine.vqd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString planted = path(c.link);
        const QString named = path(c.named);
        ASSERT_EQ(::symlink(QFile::encodeName(path(c.leadsTo)).constData(), QFile::encodeName(planted).constData()),
                  0);
        ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), 4321, 4321), 0);
        const QString told = shell_texts::kLinkNotFollowed.arg(planted, mine);
        prompts.messages.clear();
        prompts.asked.clear();

        // Save As a new document there.
        CVQDAppDoc* fresh = manager->newDocument();
        ASSERT_NE(fresh, nullptr);
        prompts.saveName = named;
        EXPECT_FALSE(fresh->doSave({}, true));
        EXPECT_EQ(prompts.messages, QStringList{told});
        EXPECT_EQ(fresh->lastCode(), kErrLinkNotFollowed);

        // Save of the document opened through the link: told, then asked where.
        CVQDAppDoc* opened = manager->openDocumentFile(named);
        ASSERT_NE(opened, nullptr);
        addPoint(opened, 100);
        prompts.messages.clear();
        prompts.asked.clear();
        prompts.saveName.clear();
        EXPECT_FALSE(opened->doFileSave());
        EXPECT_EQ(prompts.messages, QStringList{told});
        ASSERT_EQ(prompts.asked.size(), 1);
        EXPECT_TRUE(prompts.asked.front().startsWith("Save As:"));
        EXPECT_TRUE(opened->isModified());
        EXPECT_EQ(bytesOf(mine), before);
        EXPECT_TRUE(QFileInfo(planted).isSymLink());
        EXPECT_EQ(QDir(path("home")).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"mine.vqd"});
        EXPECT_EQ(alerts.alerts, 0);
        for (CVQDAppDoc* document : {fresh, opened}) {
            document->setModified(false);
            manager->closeDocument(document);
        }
    }
}

// The document's name, in a folder another user keeps and a group writes
// (not sticky), is swapped for a link after it was opened. Another user's
// link there is not written through: Save says so, naming the link and the
// file behind it, and asks where to save instead. Where a link the user may
// follow now leads the name elsewhere, the question before the save names
// the file it would replace.
TEST_F(DocumentTest, ALinkSwappedInForTheDocumentIsNotWrittenThroughUnasked) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a folder and a link to another user";
    constexpr uid_t kOther = 4321;
    ASSERT_TRUE(QDir(dir.path()).mkpath("class"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("victim"));
    const QString own = savedDocument("class/own.vqd");
    const QString notes = path("victim/notes4.txt");
    writeBytes(notes, "my notes");
    ASSERT_EQ(::chown(QFile::encodeName(path("class")).constData(), kOther, kOther), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path("class")).constData(), 02775), 0);
    const struct Case {
        const char* what;
        uid_t linkOwner;
        bool refused;
    } cases[] = {
        {"another user's link", kOther, true},
        {"a link of the user's own", ::geteuid(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVQDAppDoc* document = manager->openDocumentFile(own);
        ASSERT_NE(document, nullptr);
        addPoint(document, 100);
        ASSERT_TRUE(QFile::rename(own, own + ".away"));
        ASSERT_EQ(::symlink(QFile::encodeName(notes).constData(), QFile::encodeName(own).constData()), 0);
        ASSERT_EQ(::lchown(QFile::encodeName(own).constData(), c.linkOwner, c.linkOwner), 0);
        prompts.messages.clear();
        prompts.asked.clear();
        prompts.saveName.clear();
        // Save Anyway where asked: only the refusal keeps the notes.
        prompts.changedFileAnswer = c.refused ? kSaveAnyway : kAlertButtonCancel;

        EXPECT_FALSE(document->doFileSave());
        if (c.refused) {
            EXPECT_EQ(prompts.messages, QStringList{shell_texts::kLinkNotFollowed.arg(own, notes)});
            ASSERT_EQ(prompts.asked.size(), 1);
            EXPECT_TRUE(prompts.asked.front().startsWith("Save As:"));
        } else {
            EXPECT_TRUE(prompts.messages.isEmpty());
            EXPECT_EQ(prompts.asked, QStringList{"Changed:own.vqd writes " + notes});
        }
        EXPECT_EQ(bytesOf(notes), "my notes");
        EXPECT_TRUE(QFileInfo(own).isSymLink());
        EXPECT_EQ(QDir(path("victim")).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{"notes4.txt"});
        EXPECT_TRUE(document->isModified());
        document->setModified(false);
        manager->closeDocument(document);
        ASSERT_TRUE(QFile::remove(own));
        ASSERT_TRUE(QFile::rename(own + ".away", own));
    }
}

// A writer that meets a full disk.
VqdErrTag diskFullWriter(DocumentRecord*, std::u16string_view, int, SaveStamps*) {
    return kErrDiskFull;
}
VqdErrTag tempChangedWriter(DocumentRecord*, std::u16string_view, int, SaveStamps*) {
    return kErrTempChanged;
}
VqdErrTag fileTooLargeWriter(DocumentRecord*, std::u16string_view, int, SaveStamps*) {
    return kErrFileTooLarge;
}
VqdErrTag savedElsewhereNowWriter(DocumentRecord*, std::u16string_view, int, SaveStamps*) {
    return kErrSaveInProgress;
}

// Each failure of Save is told by its cause, and nothing is lost: the
// document stays open, modified and named as it was, and the bytes of its
// file are as they were.
TEST_F(DocumentTest, SaveFailuresAreToldByTheirCause) {
    struct Case {
        const char* what;
        // Makes the save fail; gives where the file's bytes now lie.
        std::function<QString(const QString& file, CVQDAppDoc* document)> arrange;
        int message;  // item of the alert text group
        bool asksWhereToSave;
    } cases[] = {
        {"the disk is full",
         [](const QString& file, CVQDAppDoc* document) {
             document->setWriter(diskFullWriter);
             return file;
         },
         204, false},
        {"the file would be larger than the system lets the program write",
         [](const QString& file, CVQDAppDoc* document) {
             document->setWriter(fileTooLargeWriter);
             return file;
         },
         198, false},
        {"another program is saving it",
         [](const QString& file, CVQDAppDoc* document) {
             document->setWriter(savedElsewhereNowWriter);
             return file;
         },
         199, false},
        {"another program changed the save's temporary file",
         [](const QString& file, CVQDAppDoc* document) {
             document->setWriter(tempChangedWriter);
             return file;
         },
         192, false},
        {"the document's folder was deleted",
         [](const QString& file, CVQDAppDoc*) {
             const QString folder = QFileInfo(file).absolutePath();
             EXPECT_TRUE(QDir().rename(folder, folder + "-moved"));
             return folder + "-moved/doc.vqd";
         },
         26, false},
        {"the file is read-only",
         [](const QString& file, CVQDAppDoc*) {
             EXPECT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
             return file;
         },
         22, true},
        {"the folder is read-only",
         [](const QString& file, CVQDAppDoc*) {
             const QString folder = QFileInfo(file).absolutePath();
             EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
             return file;
         },
         22, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QString("case%1").arg(index++);
        ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
        const QString file = savedDocument(folder + "/doc.vqd");
        const QByteArray before = bytesOf(file);
        ASSERT_FALSE(before.isEmpty());
        CVQDAppDoc* document = manager->openDocumentFile(file);
        ASSERT_NE(document, nullptr);
        addPoint(document, 100);
        const QString kept = c.arrange(file, document);
        const int alertsBefore = alerts.alerts;
        prompts.asked.clear();
        prompts.saveName.clear();

        EXPECT_FALSE(document->doFileSave());
        ASSERT_EQ(alerts.alerts, alertsBefore + 1);
        EXPECT_EQ(alerts.shownMessages.last(), alertText(c.message));
        const bool askedWhere = prompts.asked.size() == 1 && prompts.asked.front().startsWith("Save As:");
        EXPECT_EQ(askedWhere, c.asksWhereToSave) << prompts.asked.join('|').toStdString();
        EXPECT_TRUE(document->isModified());
        EXPECT_EQ(document->pathName(), file);
        EXPECT_EQ(bytesOf(kept), before);
        ::chmod(QFile::encodeName(path(folder)).constData(), 0755);
        ::chmod(QFile::encodeName(file).constData(), 0644);
        manager->closeDocument(document);
    }
}

}  // namespace
}  // namespace trellion

namespace trellion {
namespace {

struct TitledAlerts : AlertPresenter {
    QStringList titles;
    int showAlert(const AlertDialogRequest& request) override {
        titles.append(QString::fromStdU16String(std::u16string(request.title)));
        return kAlertButtonOk;
    }
    int showPlainMessageBox(const MessageBoxRequest&) override { return kAlertButtonOk; }
};

// Documents of the older formats, in both flavours, open as one-page copies
// with their objects, and save in the current format.
TEST_F(DocumentTest, OlderFormatsOpenAsCopiesAndSaveInTheCurrentFormat) {
    TitledAlerts titled;
    setAlertPresenter(&titled);
    const QString fixtures = qEnvironmentVariable("TRELLION_SOURCE_DIR") + "/tests/document/legacy/";
    for (const char* name : {"le_sketch.vqd", "be_sketch.vqd"}) {
        SCOPED_TRACE(name);
        const QString file = path(name);
        writeBytes(file, bytesOf(fixtures + name));
        CVQDAppDoc* document = manager->openDocumentFile(file);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->lastCode(), 1);
        EXPECT_TRUE(document->opensAsCopy());
        ASSERT_EQ(document->record()->pages.size(), 1u);
        int objects = 0;
        for (GObj* obj = document->sketch()->firstObject; obj != nullptr; obj = obj->next) {
            ++objects;
        }
        EXPECT_GE(objects, 4);
        const QString saved = path(QString(name) + ".new.vqd");
        ASSERT_TRUE(document->doSave(saved, true));
        EXPECT_TRUE(bytesOf(document->pathName()).startsWith("VQD4"));
    }
    EXPECT_EQ(titled.titles, (QStringList{"Imported Document", "Imported Document"}));
    setAlertPresenter(&alerts);
}

}  // namespace
}  // namespace trellion
