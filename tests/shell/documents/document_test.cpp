#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/alerts/alert_presenter.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "model/objects/gobj.h"
#include "model/sketch/sketch.h"
#include "shell/documents/document_prompts.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "../shell_test_support.h"

namespace trellion {
namespace {

// Answers the document's questions from a script and records them.
struct ScriptedPrompts : DocumentPrompts {
    int saveChangesAnswer = kAlertButtonNo;
    QString saveName;  // empty: Cancel
    int saveFormat = kSaveDocument;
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
};

struct CountingAlerts : AlertPresenter {
    int alerts = 0;
    int showAlert(const AlertDialogRequest&) override {
        ++alerts;
        return kAlertButtonOk;
    }
    int showPlainMessageBox(const MessageBoxRequest&) override { return kAlertButtonOk; }
};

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
    EXPECT_EQ(prompts.messages, QStringList{"Failed to open document."});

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
VqdErrTag failingWriter(DocumentRecord*, std::u16string_view, int) {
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
