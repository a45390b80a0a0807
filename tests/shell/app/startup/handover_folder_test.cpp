// Where the hand-over socket lives when the session's runtime folder is not
// private (unset under su or ssh): in a folder only the user can make names
// in, so that no other account can switch the hand-over off by making a name
// first, and a folder of the user's own with too open a mode is put right.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../../another_account.h"
#include "../../shell_test_support.h"
#include "shell/app/startup/instance_handover.h"
#include "shell/app/startup/single_instance.h"

namespace trellion {
namespace {

// One variable of the environment, put back as it was at the end.
class EnvironmentValue {
  public:
    EnvironmentValue(const char* name, std::optional<QByteArray> value)
        : name_(name),
          kept_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        set(value);
    }
    ~EnvironmentValue() { set(kept_); }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

  private:
    void set(const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name_, *value);
        else
            qunsetenv(name_);
    }
    const char* name_;
    std::optional<QByteArray> kept_;
};

enum class Made { folder, link, file };

// Makes `path` as the other account would; false when it could not.
bool madeByAnotherAccount(const QByteArray& path, Made made) {
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (!testing::another_account::becomeTheOtherAccount())
            ::_exit(1);
        bool done = false;
        switch (made) {
            case Made::folder:
                done = ::mkdir(path.constData(), 0700) == 0;
                break;
            case Made::link:
                done = ::symlink("/", path.constData()) == 0;
                break;
            case Made::file: {
                const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
                done = fd >= 0 && ::close(fd) == 0;
                break;
            }
        }
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A second start hands its documents to the first on `name`.
bool handsOver(const QString& name) {
    SingleInstance first(name);
    if (!first.listen())
        return false;
    QStringList got;
    first.received = [&](const QStringList& paths) { got = paths; };
    auto handed = SingleInstance::HandOver::NoAnswer;
    QTimer::singleShot(0, [&] {
        SingleInstance second(name);
        handed = second.handOver({"/home/u/a.vqd"});
    });
    testing::spinEventLoopUntil(
        [&] { return !got.isEmpty() || handed != SingleInstance::HandOver::NoAnswer; });
    testing::spinEventLoopUntil([&] { return !got.isEmpty(); });
    return handed == SingleInstance::HandOver::Taken && got == QStringList{"/home/u/a.vqd"};
}

class HandOverFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureWidgetApplication();
        ASSERT_TRUE(base.isValid());
        // A temporary folder anyone may make names in, and a home of the user's own.
        temp = base.filePath(QStringLiteral("tmp"));
        home = base.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkdir(temp));
        ASSERT_TRUE(testing::openToEveryone(QFile::encodeName(temp)));
        ASSERT_TRUE(QDir().mkdir(home));
        ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    }

    QTemporaryDir base;
    QString temp;
    QString home;
    std::optional<EnvironmentValue> runtime{std::in_place, "XDG_RUNTIME_DIR", std::nullopt};
    EnvironmentValue tmpdir{"TMPDIR",
                            QFile::encodeName(QDir(base.path()).filePath(QStringLiteral("tmp")))};
    EnvironmentValue homeValue{
        "HOME", QFile::encodeName(QDir(base.path()).filePath(QStringLiteral("home")))};
    EnvironmentValue cache{"XDG_CACHE_HOME", std::nullopt};
};

TEST_F(HandOverFolderTest,
       WhateverAnotherAccountMadeInTheTemporaryFolderFirstASecondStartHandsItsDocumentsOver) {
    if (*testing::noOtherAccount() != '\0')
        GTEST_SKIP() << testing::noOtherAccount();
    ASSERT_EQ(QDir::tempPath(), temp);
    const QByteArray oldName =
        QFile::encodeName(temp + QStringLiteral("/trellion-%1").arg(::getuid()));
    for (const Made made : {Made::folder, Made::link, Made::file}) {
        SCOPED_TRACE(static_cast<int>(made));
        ASSERT_TRUE(madeByAnotherAccount(oldName, made));
        const QString name = instanceServerName();
        ASSERT_FALSE(name.isEmpty()) << "the hand-over has a name";
        EXPECT_FALSE(name.startsWith(temp + u'/')) << name.toStdString();
        EXPECT_TRUE(handsOver(name)) << name.toStdString();
        QFile::remove(name);
        ASSERT_EQ(::unlink(oldName.constData()) == 0 || ::rmdir(oldName.constData()) == 0, true);
    }
}

// A folder of the user's own for the sockets that another mode left open to
// others (an older build made it so, or the user by hand) is made private
// again, and the hand-over goes on working in it.
TEST_F(HandOverFolderTest, AFolderOfTheUsersOwnWithTooOpenAModeIsPutRight) {
    const QString name = instanceServerName();
    ASSERT_FALSE(name.isEmpty());
    const QByteArray folder = QFile::encodeName(QFileInfo(name).path());
    ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
    EXPECT_EQ(instanceServerName(), name);
    struct stat status {};
    ASSERT_EQ(::lstat(folder.constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_TRUE(handsOver(name));
}

// A runtime folder named with a trailing slash is judged as the same path
// without it: a link to a private folder is passed over either way.
TEST_F(HandOverFolderTest, ARuntimeFolderIsJudgedByItsCleanPath) {
    const QString target = base.filePath(QStringLiteral("private"));
    ASSERT_TRUE(QDir().mkdir(target));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0700), 0);
    const QString link = base.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QFile::link(target, link));
    for (const QString& given : {link, link + u'/', link + QStringLiteral("//")}) {
        SCOPED_TRACE(given.toStdString());
        runtime.reset();
        runtime.emplace("XDG_RUNTIME_DIR", QFile::encodeName(given));
        const QString name = instanceServerName();
        EXPECT_FALSE(name.startsWith(link)) << name.toStdString();
        EXPECT_FALSE(name.startsWith(target)) << name.toStdString();
    }
}

}  // namespace
}  // namespace trellion
