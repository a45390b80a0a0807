// A document with a second name, in a folder only the user may write, is
// saved by writing its bytes in place after a copy of the old ones is put
// beside it. Killed at any write of that, the document may be left half new,
// half old: opening it (under either name) then offers the whole copy the
// save left, and a Save puts that copy back under the document's names.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../shell_test_support.h"
#include "core/streams/stream_files.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/documents/document_prompts.h"
#include "shell/documents/vqd_app_doc.h"
#include "support/sketch_building.h"

namespace trellion {
namespace {

namespace fs = std::filesystem;

struct SavedCopyPrompts : DocumentPrompts {
    QStringList offered;
    QStringList messages;
    int askSaveChanges(const QString&) override { return kAlertButtonNo; }
    bool askSaveName(const QString&, QString*, int*) override { return false; }
    void showMessage(const QString& text) override { messages.append(text); }
    bool askOpenSavedCopy(const QString& name, const QString& savedAt) override {
        offered.append(name + " at " + savedAt);
        return true;
    }
};

QByteArray bytesOnDisk(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int objectCountOf(const CVQDAppDoc& document) {
    int count = 0;
    for (const GObj* object = document.sketch()->firstObject; object != nullptr;
         object = object->next) {
        ++count;
    }
    return count;
}

class InterruptedSaveTest : public testing::ShellTest {};

TEST_F(InterruptedSaveTest, AnOpenOffersTheWholeCopyOfASaveKilledAtAnyWriteInPlace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder only the user may write, whatever the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0700), 0);
    const QString a = dir.filePath("lesson.vqd");
    const QString b = dir.filePath("lesson backup.vqd");
    constexpr int kOldPoints = 4000;
    constexpr int kNewPoints = 4200;

    SavedCopyPrompts prompts;
    CVQDAppDoc document(&prompts);
    ASSERT_TRUE(document.onNewDocument("lesson"));
    {
        CurrentSketchScope scope(document.sketch());
        for (int i = 0; i < kOldPoints; ++i)
            ASSERT_NE(testing::freePointInSketch(i, i % 97), nullptr);
    }
    ASSERT_TRUE(document.doSave(a, true));
    const QByteArray old = bytesOnDisk(a);
    // Several blocks of the in-place write.
    ASSERT_GT(old.size(), 3 * 64 * 1024);
    {
        CurrentSketchScope scope(document.sketch());
        for (int i = kOldPoints; i < kNewPoints; ++i)
            ASSERT_NE(testing::freePointInSketch(i, 3), nullptr);
    }
    const fs::path folder = fs::path(dir.path().toStdString());

    int kills = 0;
    int offers = 0;
    for (int killedAt = 1;; ++killedAt) {
        SCOPED_TRACE("killed at write " + std::to_string(killedAt));
        // The document as it stood before the save: one file, two names.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            fs::remove(entry.path());
        {
            QFile file(a);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);

        const pid_t child = ::fork();
        if (child == 0) {
            int writes = 0;
            setSaveStepWatch([&](SaveStep step, const SaveTemp&) {
                if (step == SaveStep::inPlaceWrite && ++writes == killedAt)
                    ::kill(::getpid(), SIGKILL);
            });
            const VqdErrTag saved =
                saveDocumentToPath(document.record(), b.toStdU16String(), kSaveDocument, nullptr);
            ::_exit(saved == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            // Past the last write: the save went through.
            EXPECT_EQ(WEXITSTATUS(status), 0);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++kills;

        const bool untouched = bytesOnDisk(a) == old;
        for (const QString& name : {a, b}) {
            SCOPED_TRACE(name.toStdString());
            prompts.offered.clear();
            prompts.messages.clear();
            CVQDAppDoc reopened(&prompts);
            ASSERT_TRUE(reopened.readDocumentFile(name, false))
                << prompts.messages.join("\n").toStdString();
            if (untouched) {
                EXPECT_TRUE(prompts.offered.isEmpty()) << "the document itself opens";
                EXPECT_EQ(objectCountOf(reopened), kOldPoints);
                EXPECT_FALSE(reopened.isModified());
                continue;
            }
            ++offers;
            ASSERT_EQ(prompts.offered.size(), 1);
            EXPECT_TRUE(prompts.offered.front().startsWith(QFileInfo(name).fileName()))
                << prompts.offered.front().toStdString();
            // The newest whole copy: the bytes the save was writing.
            EXPECT_EQ(objectCountOf(reopened), kNewPoints);
            EXPECT_TRUE(reopened.isModified()) << "the file does not hold it yet";
            EXPECT_EQ(reopened.pathName(), name);
        }
        if (!untouched) {
            // A Save puts it back under both names.
            CVQDAppDoc reopened(&prompts);
            ASSERT_TRUE(reopened.readDocumentFile(a, false));
            ASSERT_TRUE(reopened.doFileSave());
            CVQDAppDoc again(&prompts);
            prompts.offered.clear();
            ASSERT_TRUE(again.readDocumentFile(b, false));
            EXPECT_TRUE(prompts.offered.isEmpty());
            EXPECT_EQ(objectCountOf(again), kNewPoints);
        }
    }
    EXPECT_GT(kills, 6) << "the old bytes' copy and the new bytes each take several writes";
    EXPECT_GT(offers, 0);
}

}  // namespace
}  // namespace trellion
