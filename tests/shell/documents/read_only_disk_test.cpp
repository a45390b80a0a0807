// A document on a disk mounted read-only: Save says the disk is read-only
// (no unlocking helps) before it asks for another place, and a Save As onto
// that disk says the same. The disk is a small memory file system mounted
// for the test, where the test may mount one.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include "shell/documents/file_names.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "../shell_test_support.h"
#include "support/recording_alert_presenter.h"

namespace trellion {
namespace {

const std::u16string kReadOnlyDisk =
    u"Changes cannot be saved because the disk is read-only: nothing on it can be changed. "
    u"Please choose Save As to save changes to a different location.";

struct SaveNamePrompts : testing::SilentPrompts {
    QStringList asked;
    bool askSaveName(const QString& title, QString*, int*) override {
        asked.append(title);
        return false;
    }
};

class ReadOnlyDiskTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        disk = dir.filePath("disk");
        ASSERT_TRUE(QDir(dir.path()).mkdir("disk"));
        if (::mount("tmpfs", nativePath(disk).constData(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "no disk can be mounted here: " << std::strerror(errno);
        mounted = true;
        manager = std::make_unique<CVqdDocManager>(&prompts);
    }
    void TearDown() override {
        manager.reset();
        if (mounted) ::umount2(nativePath(disk).constData(), MNT_DETACH);
        ShellTest::TearDown();
    }
    bool makeReadOnly() {
        return ::mount(nullptr, nativePath(disk).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    QTemporaryDir dir;
    QString disk;
    bool mounted = false;
    SaveNamePrompts prompts;
    std::unique_ptr<CVqdDocManager> manager;
};

TEST_F(ReadOnlyDiskTest, SaveAndSaveAsSayTheDiskIsReadOnly) {
    const QString file = disk + "/a.vqd";
    {
        CVQDAppDoc* made = manager->newDocument();
        ASSERT_TRUE(made->doSave(file, true));
        manager->closeDocument(made);
    }
    ASSERT_TRUE(makeReadOnly()) << std::strerror(errno);
    testing::RecordingAlertPresenter alerts;
    CVQDAppDoc* document = manager->openDocumentFile(file);
    ASSERT_NE(document, nullptr);
    document->setModified(true);

    // Save: the cause first, then the question where to save instead.
    EXPECT_FALSE(document->doFileSave());
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].message, kReadOnlyDisk);
    EXPECT_EQ(prompts.asked, QStringList{"Save As"});

    // Save As onto the same disk, under a new name.
    EXPECT_FALSE(document->doSave(disk + "/b.vqd", true));
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[1].message, kReadOnlyDisk);
    EXPECT_FALSE(QFile::exists(disk + "/b.vqd"));
    EXPECT_TRUE(document->isModified());
}

}  // namespace
}  // namespace trellion
