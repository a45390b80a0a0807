#include <QCoreApplication>
#include <QDir>
#include <cstring>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QLocalSocket>
#include <QLocalServer>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>
#include <functional>
#include <vector>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "shell/app/startup/instance_handover.h"
#include "shell/app/startup/private_socket.h"
#include "shell/app/startup/single_instance.h"
#include "shell/documents/file_names.h"
#include "../../another_account.h"
#include "../../shell_test_support.h"

namespace trellion {
namespace {

QByteArray withCount(quint32 count, const QByteArray& rest) {
    char bytes[4];
    qToLittleEndian(count, bytes);
    return QByteArray(kHandOverMagic) + QByteArray(bytes, 4) + rest;
}

QByteArray lengthOf(quint32 length) {
    char bytes[4];
    qToLittleEndian(length, bytes);
    return QByteArray(bytes, 4);
}

TEST(HandOverMessage, RoundTripKeepsAbsolutePaths) {
    // The last, a Latin-1 name, reaches the running copy with its own bytes.
    const QStringList paths = {"/home/u/a.vqd", "/tmp/Ünïcode sketch.vq4", pathFromNative("/tmp/caf\xe9.vqd")};
    const QByteArray bytes = encodeHandOver(paths);
    // Exact-length copy: a read one byte too far is caught.
    const QByteArray exact(bytes.constData(), bytes.size());
    EXPECT_EQ(decodeHandOver(exact), paths);
    EXPECT_TRUE(bytes.contains("/tmp/caf\xe9.vqd"));
    EXPECT_EQ(decodeHandOver(encodeHandOver({})), QStringList{});
}

// A file dropped from a file manager comes as a URL whose percent-encoded
// bytes are the name's own.
TEST(FileNames, ADroppedUrlKeepsTheBytesOfItsName) {
    struct Case {
        const char* url;
        QByteArray bytes;
        QString shown;
    };
    const Case cases[] = {
        {"file:///tmp/caf%E9.vqd", "/tmp/caf\xe9.vqd", QStringLiteral("/tmp/caf\uFFFD.vqd")},
        {"file:///tmp/caf%C3%A9%20x.vqd", "/tmp/caf\xc3\xa9 x.vqd", QStringLiteral("/tmp/café x.vqd")},
    };
    for (const Case& c : cases) {
        const QString path = localFileOf(QUrl(QString::fromLatin1(c.url)));
        EXPECT_EQ(nativePath(path), c.bytes) << c.url;
        EXPECT_EQ(shownName(path), c.shown) << c.url;
    }
    EXPECT_TRUE(localFileOf(QUrl(QStringLiteral("https://example.com/a.vqd"))).isEmpty());
}

TEST(HandOverMessage, DamagedMessagesAreRefused) {
    const QByteArray good = encodeHandOver({"/a.vqd"});
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"wrong magic", QByteArray("VQD5OPEX") + good.mid(8)},
        {"no count", QByteArray(kHandOverMagic)},
        {"cut short", good.left(good.size() - 1)},
        {"trailing bytes", good + "x"},
        {"count beyond the paths", withCount(2, lengthOf(6) + "/a.vqd")},
        {"too many paths", withCount(kHandOverMaxPaths + 1, {})},
        {"zero length", withCount(1, lengthOf(0))},
        {"length beyond the bytes", withCount(1, lengthOf(0xFFFFFFFFu) + "/a")},
        {"overlong path", withCount(1, lengthOf(kHandOverMaxPathBytes + 1))},
    };
    for (const Case& c : cases) EXPECT_FALSE(decodeHandOver(c.bytes).has_value()) << c.what;
}

TEST(HandOverMessage, RelativePathsAreDropped) {
    const QByteArray bytes = withCount(2, lengthOf(5) + "a.vqd" + lengthOf(6) + "/b.vqd");
    EXPECT_EQ(decodeHandOver(bytes), QStringList{"/b.vqd"});
}

// A copy on another display, or in another login session, runs its own;
// two starts on one display share a name.
TEST(InstanceServerName, OnePerUserAndDisplay) {
    struct Case {
        uint user;
        QString display;
        QString name;
    };
    const Case cases[] = {
        {1000, ":0", "VQD5MainWin-1000-_0"},
        {1000, ":1", "VQD5MainWin-1000-_1"},
        {1001, ":0", "VQD5MainWin-1001-_0"},
        {1000, "localhost:10.0", "VQD5MainWin-1000-localhost_10.0"},
        {1000, "wayland-0", "VQD5MainWin-1000-wayland-0"},
        {1000, "session-c2", "VQD5MainWin-1000-session-c2"},
    };
    for (const Case& c : cases) EXPECT_EQ(instanceServerName(c.user, c.display), c.name) << c.display.toStdString();
    const QString longPath = "/run/user/1000/" + QString(60, u'w');
    const QString shortened = instanceServerName(1000, longPath);
    EXPECT_LE(shortened.size(), 40);
    EXPECT_NE(shortened, instanceServerName(1000, longPath + u'2'));
}

// The hand-over socket lives where only the user can make names: the
// session's runtime folder when it is the user's own, mode 0700 and no link
// (judged by its clean path); else a folder of the user's own in the user's
// cache folder, made when missing and made private again when its mode lets
// others in; none when the cache folder is not the user's alone or the name
// there is a link or no folder.
TEST(PrivateSocketFolder, OnlyAFolderOfTheUsersOwnThatNobodyElseMayEnterIsTaken) {
    const uid_t user = ::getuid();
    enum Made { Missing, Private, Enterable, Readable, Writable, Link, Others, File };
    // Makes `path` as `made` says; false when it could not.
    const auto make = [user](const QString& path, Made made) {
        const QByteArray name = QFile::encodeName(path);
        const auto folder = [](const QByteArray& at, mode_t mode, uid_t owner) {
            return ::mkdir(at.constData(), mode) == 0 && ::chmod(at.constData(), mode) == 0 &&
                   ::chown(at.constData(), owner, static_cast<gid_t>(-1)) == 0;
        };
        switch (made) {
            case Missing: return true;
            case Private: return folder(name, 0700, user);
            case Enterable: return folder(name, 0711, user);
            case Readable:
                return folder(name, 0755, user);
            case Writable: return folder(name, 01777, user);
            case Link:
                return folder(name + 'x', 0700, user) &&
                       ::symlink((name + 'x').constData(), name.constData()) == 0;
            case Others: return folder(name, 0700, testing::kOtherAccount);
            case File: {
                QFile file(path);
                return file.open(QIODevice::WriteOnly);
            }
        }
        return false;
    };
    enum Taken { Runtime, Own, None };
    const struct {
        const char* what;
        Made runtime, cache, own;
        Taken taken;
        bool trailingSlash = false;
    } cases[] = {
        {"a private runtime folder", Private, Private, Missing, Runtime},
        {"a private runtime folder named with a trailing slash", Private, Private, Missing, Runtime,
         true},
        {"a runtime folder others may enter", Enterable, Private, Missing, Own},
        {"a runtime folder others may write", Writable, Private, Missing, Own},
        {"a link to a private folder", Link, Private, Missing, Own},
        {"a link to a private folder named with a trailing slash", Link, Private, Missing, Own,
         true},
        {"no runtime folder", Missing, Private, Missing, Own},
        {"a runtime folder of another account", Others, Private, Missing, Own},
        {"no cache folder yet", Missing, Missing, Missing, Own},
        {"an own folder already made", Missing, Private, Private, Own},
        {"an own folder others may enter", Missing, Private, Enterable, Own},
        {"an own folder others may read", Missing, Private, Readable, Own},
        {"an own folder others may write", Missing, Private, Writable, Own},
        {"an own folder that is a link", Missing, Private, Link, None},
        {"a file at the own folder's name", Missing, Private, File, None},
        {"a cache folder others may write", Missing, Writable, Missing, None},
        {"a cache folder that is another account's", Missing, Others, Missing, None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.runtime == Others || c.cache == Others) && *testing::noOtherAccount() != '\0')
            continue;
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QString run = base.filePath(QStringLiteral("run"));
        const QString cache = base.filePath(QStringLiteral("cache"));
        const QString own = cache + u'/' + ownSocketFolderName();
        ASSERT_TRUE(make(run, c.runtime));
        ASSERT_TRUE(make(cache, c.cache));
        if (c.cache == Private || c.cache == Missing) {
            ASSERT_TRUE(make(own, c.own));
        }
        const QString expected = c.taken == Runtime ? run : c.taken == Own ? own : QString();
        EXPECT_EQ(privateSocketFolder(c.trailingSlash ? run + u'/' : run, cache, user), expected);
        if (c.taken == Own) {
            EXPECT_TRUE(isPrivateFolder(own, user))
                << "made with no access for others, or put right";
        }
    }
}

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureWidgetApplication();
        name = QStringLiteral("trellion-test-%1").arg(QCoreApplication::applicationPid());
        QLocalServer::removeServer(name);
    }
    void TearDown() override { QLocalServer::removeServer(name); }
    // Where the local server keeps the socket of `name`.
    QByteArray socketFile() const { return (QDir::tempPath() + u'/' + name).toLocal8Bit(); }
    // A Unix socket bound at `file` (nobody listening yet); -1 on failure.
    static int boundSocket(const QByteArray& file, sockaddr_un* address) {
        address->sun_family = AF_UNIX;
        if (static_cast<std::size_t>(file.size()) >= sizeof(address->sun_path)) return -1;
        std::memcpy(address->sun_path, file.constData(), static_cast<std::size_t>(file.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(address), sizeof(*address)) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    QString name;
};

TEST_F(SingleInstanceTest, SecondStartHandsItsPathsToTheRunningOne) {
    SingleInstance first(name);
    ASSERT_EQ(first.handOver({"/x.vqd"}, 200), SingleInstance::HandOver::NoCopyRunning) << "nobody runs yet";
    ASSERT_TRUE(first.listen());
    QStringList got;
    first.received = [&](const QStringList& paths) { got = paths; };

    auto handed = SingleInstance::HandOver::NoAnswer;
    QTimer::singleShot(0, [&] {
        SingleInstance second(name);
        handed = second.handOver({"/home/u/a.vqd", "/home/u/b.vq4"});
    });
    testing::spinEventLoopUntil([&] { return !got.isEmpty(); });
    EXPECT_EQ(handed, SingleInstance::HandOver::Taken);
    EXPECT_EQ(got, (QStringList{"/home/u/a.vqd", "/home/u/b.vq4"}));
}

TEST_F(SingleInstanceTest, SocketLeftByACrashDoesNotBlock) {
    // A bound socket file that nobody listens on, as a crashed copy leaves it
    // where the local server keeps its sockets.
    const QByteArray file = socketFile();
    sockaddr_un address{};
    const int fd = boundSocket(file, &address);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::access(file.constData(), F_OK), 0);

    SingleInstance next(name);
    EXPECT_EQ(next.handOver({"/a.vqd"}, 200), SingleInstance::HandOver::NoCopyRunning);
    EXPECT_TRUE(next.listen());
    SingleInstance third(name);
    EXPECT_EQ(third.handOver({"/a.vqd"}, 2000), SingleInstance::HandOver::Taken) << "the new copy answers";
}

// A frozen or stopped copy still holds its name, and the system takes the
// connection for it: the new start waits a few seconds at most for an answer
// that does not come, then opens its documents itself. Should the copy wake
// afterwards, the unconfirmed message opens nothing there.
TEST_F(SingleInstanceTest, ACopyThatDoesNotAnswerLeavesTheDocumentsToTheNewStart) {
    const QByteArray file = socketFile();
    sockaddr_un address{};
    const int fd = boundSocket(file, &address);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::listen(fd, 8), 0);  // listening, as a stopped copy's socket is, and never answering

    SingleInstance late(name);
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(late.handOver({"/home/u/a.vqd"}, 500), SingleInstance::HandOver::NoAnswer);
    EXPECT_LT(waited.elapsed(), 5000) << "a few seconds at most";
    EXPECT_FALSE(late.listen()) << "the frozen copy keeps its name";

    // The copy wakes: it finds the whole message and no confirmation after it.
    const int taken = ::accept(fd, nullptr, nullptr);
    ASSERT_GE(taken, 0);
    QByteArray message;
    char chunk[256];
    for (ssize_t n; (n = ::read(taken, chunk, sizeof chunk)) > 0;) message.append(chunk, static_cast<int>(n));
    EXPECT_EQ(decodeHandOver(message), QStringList{"/home/u/a.vqd"});
    ::close(taken);
    ::close(fd);
}

// The running copy opens a message only once the sender confirms it is still
// waiting: a sender that gave up (its answer came late) leaves nothing to open.
TEST_F(SingleInstanceTest, AnUnconfirmedMessageOpensNothing) {
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    int opened = 0;
    running.received = [&](const QStringList&) { ++opened; };

    QLocalSocket gaveUp;
    gaveUp.connectToServer(name);
    ASSERT_TRUE(gaveUp.waitForConnected(2000));
    gaveUp.write(encodeHandOver({"/home/u/a.vqd"}));
    gaveUp.flush();
    testing::spinEventLoopUntil([&] { return gaveUp.bytesAvailable() > 0; });
    char answer = 0;
    ASSERT_TRUE(gaveUp.getChar(&answer));
    EXPECT_EQ(answer, kHandOverAcknowledged);
    gaveUp.abort();

    // A later start is served as usual, and only its documents open.
    QStringList got;
    running.received = [&](const QStringList& paths) {
        ++opened;
        got = paths;
    };
    EXPECT_EQ(SingleInstance(name).handOver({"/home/u/b.vqd"}), SingleInstance::HandOver::Taken);
    testing::spinEventLoopUntil([&] { return !got.isEmpty(); });
    EXPECT_EQ(got, QStringList{"/home/u/b.vqd"});
    EXPECT_EQ(opened, 1);
}

// A running copy too busy to take the connection (its queue full) keeps its
// name: the start that got no answer does not remove its socket.
TEST_F(SingleInstanceTest, ALiveCopyThatDoesNotAnswerKeepsItsName) {
    const QByteArray file = socketFile();
    sockaddr_un address{};
    const int fd = boundSocket(file, &address);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::listen(fd, 0), 0);
    // Fill its queue of connections waiting to be taken.
    std::vector<int> waiting;
    for (int i = 0; i < 8; ++i) {
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(client);
            break;
        }
        waiting.push_back(client);
    }
    ASSERT_FALSE(waiting.empty());

    SingleInstance late(name);
    EXPECT_EQ(late.handOver({"/a.vqd"}, 300), SingleInstance::HandOver::NoAnswer);
    EXPECT_FALSE(late.listen());
    // The busy copy still holds its name and takes its waiting connection.
    EXPECT_EQ(::access(file.constData(), F_OK), 0);
    const int taken = ::accept(fd, nullptr, nullptr);
    EXPECT_GE(taken, 0);
    if (taken >= 0) ::close(taken);
    for (int client : waiting) ::close(client);
    ::close(fd);
}

// Another account listening first on the name, as it could in a folder
// everyone may write: the start sends it nothing, waits for no answer from
// it, and runs on its own beside it.
TEST_F(SingleInstanceTest, ANameAnotherAccountListensOnIsPassedOverUnwritten) {
    if (*testing::noOtherAccount() != '\0') GTEST_SKIP() << testing::noOtherAccount();
    QTemporaryDir open;
    ASSERT_TRUE(open.isValid());
    ASSERT_TRUE(testing::openToEveryone(QFile::encodeName(open.path())));
    const QString path = open.filePath(QStringLiteral("VQD5MainWin-0-_0"));
    testing::AnotherAccountListener other(QFile::encodeName(path));
    ASSERT_TRUE(other.listening());

    SingleInstance start(path);
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(start.handOver({"/home/u/exam answers.vqd"}, 20000),
              SingleInstance::HandOver::NotOurs);
    EXPECT_LT(waited.elapsed(), 10000) << "no wait for an answer";
    EXPECT_FALSE(start.listen()) << "the other account's socket stays where it is";
    const testing::AnotherAccountListener::Seen seen = other.stop();
    EXPECT_GE(seen.connections, 1) << "the start reached it";
    EXPECT_EQ(seen.bytes, 0) << "and wrote nothing to it";
}

// A running copy whose socket another account can reach (a socket file
// others may open) answers that account nothing and opens nothing it sends;
// the user's own starts are served as before.
TEST_F(SingleInstanceTest, AConnectionFromAnotherAccountIsDroppedUnanswered) {
    if (*testing::noOtherAccount() != '\0') GTEST_SKIP() << testing::noOtherAccount();
    QTemporaryDir open;
    ASSERT_TRUE(open.isValid());
    ASSERT_TRUE(testing::openToEveryone(QFile::encodeName(open.path())));
    const QString path = open.filePath(QStringLiteral("running"));
    SingleInstance running(path);
    ASSERT_TRUE(running.listen());
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    QStringList got;
    running.received = [&](const QStringList& paths) { got += paths; };

    const long long answered =
        testing::sendAsAnotherAccount(QFile::encodeName(path), encodeHandOver({"/home/u/planted.vqd"}),
                                      [] { QCoreApplication::processEvents(); });
    EXPECT_EQ(answered, 0) << "connected, and answered nothing";

    EXPECT_EQ(SingleInstance(path).handOver({"/home/u/b.vqd"}), SingleInstance::HandOver::Taken);
    testing::spinEventLoopUntil([&] { return !got.isEmpty(); });
    EXPECT_EQ(got, QStringList{"/home/u/b.vqd"});
}

}  // namespace
}  // namespace trellion
