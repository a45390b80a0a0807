// A document file that cannot be opened, through the real open: the message
// leads with "Failed to open document." and names the file and the cause, so
// that one of several files opened together can be told apart, and nothing
// that is no regular file is waited on or read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include "core/alerts/alert_presenter.h"
#include "shell/documents/document_prompts.h"
#include "shell/documents/file_names.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "../shell_test_support.h"

namespace trellion {
namespace {

struct RecordedMessages : testing::SilentPrompts {
    QStringList messages;
    void showMessage(const QString& text) override { messages.append(text); }
};

struct CountedAlerts : AlertPresenter {
    int alerts = 0;
    // Each alert as "title: message".
    QStringList shown;
    int showAlert(const AlertDialogRequest& request) override {
        shown.append(QString::fromUtf16(request.title.data(), qsizetype(request.title.size())) +
                     QStringLiteral(": ") +
                     QString::fromUtf16(request.message.data(), qsizetype(request.message.size())));
        return ++alerts, kAlertButtonCancel;
    }
    int showPlainMessageBox(const MessageBoxRequest&) override { return ++alerts, kAlertButtonOk; }
};

class OpenFailureTest : public testing::ShellTest {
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

    QTemporaryDir dir;
    RecordedMessages prompts;
    CountedAlerts alerts;
    std::unique_ptr<CVqdDocManager> manager;
};

QString failed(const QString& cause) {
    return QStringLiteral("Failed to open document.\n\n") + cause;
}

// The cases behave alike for the superuser, whom no permission stops.
TEST_F(OpenFailureTest, EachFailureNamesTheFileAndTheCause) {
    const QString regular = path("plain.vqd");
    {
        QFile file(regular);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not read");
    }
    ASSERT_EQ(::mkfifo(nativePath(path("pipe.vqd")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.vqd")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("x.vqd"));
    ASSERT_TRUE(QFile::link("gone.vqd", path("dangling.vqd")));
    ASSERT_TRUE(QFile::link(path("loop.vqd"), path("loop.vqd")));
    // Sparse: larger than a document's 32-bit stream without taking the room.
    {
        QFile huge(path("huge.vqd"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(qint64{5} << 30));
    }
    struct Case {
        QString path;
        QString cause;
    };
    const QString q = QStringLiteral("“%1”");
    const Case cases[] = {
        {path("missing.vqd"), q.arg(path("missing.vqd")) + " does not exist."},
        {path("pipe.vqd"), q.arg(path("pipe.vqd")) + " is a pipe (FIFO), not a document file."},
        {path("zero.vqd"), q.arg(path("zero.vqd")) + " (a link to “/dev/zero”) is a device, not a document file."},
        {path("x.vqd"), q.arg(path("x.vqd")) + " is a folder, not a document file."},
        {path("dangling.vqd"), q.arg(path("dangling.vqd")) + " is a link to “gone.vqd”, which does not exist."},
        {path("loop.vqd"), q.arg(path("loop.vqd")) + " cannot be reached: its links lead round in a circle."},
        {regular + "/inner.vqd",
         q.arg(regular + "/inner.vqd") + " cannot be reached: a part of its path is not a folder."},
        {path("huge.vqd"), q.arg(path("huge.vqd")) + " is too large to be a document: a document holds at most 4 GB."},
    };
    for (const Case& c : cases) {
        prompts.messages.clear();
        EXPECT_EQ(manager->openDocumentFile(c.path), nullptr) << c.path.toStdString();
        EXPECT_EQ(prompts.messages.join(u'|').toStdString(), failed(c.cause).toStdString());
    }
    EXPECT_EQ(alerts.alerts, 0) << "no alert of another cause (a save's lock) on top";
    EXPECT_TRUE(manager->documents().empty());
}

// Where permissions do stop the user: a file that may not be read is not
// told as a locked destination of a save.
TEST_F(OpenFailureTest, AFileThatMayNotBeReadSaysSo) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads any file";
    const QString locked = path("locked.vqd");
    {
        QFile file(locked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    EXPECT_EQ(manager->openDocumentFile(locked), nullptr);
    EXPECT_EQ(prompts.messages.join(u'|').toStdString(),
              failed(QStringLiteral("You do not have permission to read “%1”.").arg(locked)).toStdString());
    EXPECT_EQ(alerts.alerts, 0);
}

// A file that is read and refused (damaged, not a document) is told in the
// same message, naming the file over the reader's own words, and in no alert
// of its own: the box is the same at start-up and once the program runs.
TEST_F(OpenFailureTest, AFileReadAndRefusedNamesTheFileOverTheReadersMessage) {
    const char* source = std::getenv("TRELLION_SOURCE_DIR");
    const QString damagedFixture = QString::fromLocal8Bit(source != nullptr ? source : ".") +
                                   QStringLiteral("/tests/document/damaged/transformed_circle_overflow.vqd");
    ASSERT_TRUE(QFile::copy(damagedFixture, path("turned.vqd")));
    for (const char* name : {"garbage.vqd", "notes.txt"}) {
        QFile file(path(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a document at all, only words");
    }
    ASSERT_TRUE(QFile::link(path("turned.vqd"), path("linked.vqd")));
    struct Case {
        QString path;
        QString named;
        QString reason;
    };
    const QString q = QStringLiteral("“%1”");
    const QString damaged = QStringLiteral("That document appears to be damaged, and cannot be opened.");
    const QString notOurs = QStringLiteral("That document is not a Trellion document.");
    const Case cases[] = {
        {path("turned.vqd"), q.arg(path("turned.vqd")), damaged},
        {path("linked.vqd"), q.arg(path("linked.vqd")) + QStringLiteral(" (a link to “%1”)").arg(path("turned.vqd")),
         damaged},
        {path("notes.txt"), q.arg(path("notes.txt")), notOurs},
    };
    for (const Case& c : cases) {
        prompts.messages.clear();
        EXPECT_EQ(manager->openDocumentFile(c.path), nullptr) << c.path.toStdString();
        EXPECT_EQ(prompts.messages.join(u'|').toStdString(), failed(c.named + u'\n' + c.reason).toStdString());
    }
    // Whatever the reader says of bytes that are no document, the file is named.
    prompts.messages.clear();
    EXPECT_EQ(manager->openDocumentFile(path("garbage.vqd")), nullptr);
    EXPECT_TRUE(prompts.messages.join(u'|').startsWith(failed(q.arg(path("garbage.vqd")) + u'\n')))
        << prompts.messages.join(u'|').toStdString();
    EXPECT_EQ(alerts.alerts, 0) << "no alert box of its own";
    EXPECT_TRUE(manager->documents().empty());
}

// A file that opens as a copy says so in a notice that names it, as a file
// that cannot be opened is named: of several files opened together the user
// sees which one is a copy now and has no file of its own.
TEST_F(OpenFailureTest, ANoticeOfACopyNamesTheFile) {
    const char* source = std::getenv("TRELLION_SOURCE_DIR");
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(source != nullptr ? source : ".") +
                                QStringLiteral("/tests/document/legacy/le_sketch.vqd"),
                            path("older.vqd")));
    ASSERT_TRUE(QFile::link(path("older.vqd"), path("linked.vqd")));
    const QString q = QStringLiteral("“%1”");
    const QString older = QStringLiteral(
        "Imported Document: %1\nThis document was created by a previous version of Trellion and "
        "will open as a copy.");
    struct Case {
        QString path;
        QString told;
    };
    const Case cases[] = {
        {path("older.vqd"), older.arg(q.arg(path("older.vqd")))},
        {path("linked.vqd"), older.arg(q.arg(path("linked.vqd")) +
                                       QStringLiteral(" (a link to “%1”)").arg(path("older.vqd")))},
    };
    for (const Case& c : cases) {
        alerts.shown.clear();
        EXPECT_NE(manager->openDocumentFile(c.path), nullptr) << c.path.toStdString();
        EXPECT_EQ(alerts.shown.join(u'|').toStdString(), c.told.toStdString());
    }
    // A document opened again while it is open becomes a copy too.
    manager->closeAllDocuments();
    const QString again = path("again.vqd");
    ASSERT_TRUE(QFile::copy(path("older.vqd"), again));
    CVQDAppDoc* first = manager->openDocumentFile(again);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->doSave(again, true));
    ASSERT_TRUE(first->boundToFile());
    alerts.shown.clear();
    EXPECT_NE(manager->openDocumentFile(again), nullptr);
    EXPECT_EQ(alerts.shown.join(u'|').toStdString(),
              QStringLiteral("Document Notice: %1\nThis document is already open in another "
                             "window. The original document will open as a copy.")
                  .arg(q.arg(again))
                  .toStdString());
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'|').toStdString();
}

}  // namespace
}  // namespace trellion
