// A process of another account (nobody's, 65534) at a local socket, as
// another user on a shared machine could be: it listens at a path and
// reports what reached it, or it connects to one as a second start would.
// Making one takes root; without it the tests say so and are skipped.
#pragma once

#include <QByteArray>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace trellion::testing {

// The other account's uid.
inline constexpr uid_t kOtherAccount = 65534;

class AnotherAccountListener {
  public:
    // Listens at `path` as the other account; listening() says whether it does.
    explicit AnotherAccountListener(const QByteArray& path);
    ~AnotherAccountListener();
    bool listening() const { return listening_; }
    // Ends the listener: the connections it took and the bytes written to them.
    struct Seen {
        int connections = -1;
        long long bytes = -1;
    };
    Seen stop();

  private:
    pid_t child_ = -1;
    int stop_ = -1;
    int results_ = -1;
    bool listening_ = false;
};

namespace another_account {

// In the child, before anything else: nothing but system calls (the parent
// has threads).
inline bool becomeTheOtherAccount() {
    return ::setgroups(0, nullptr) == 0 &&
           ::setresgid(kOtherAccount, kOtherAccount, kOtherAccount) == 0 &&
           ::setresuid(kOtherAccount, kOtherAccount, kOtherAccount) == 0;
}

inline bool addressOf(const QByteArray& path, sockaddr_un* address) {
    address->sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof(address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

inline void writeAll(int fd, const void* bytes, std::size_t size) {
    const auto* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n <= 0)
            return;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
}

inline bool readAll(int fd, void* bytes, std::size_t size) {
    auto* at = static_cast<char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::read(fd, at, size);
        if (n <= 0)
            return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

[[noreturn]] inline void listenAndReport(const sockaddr_un& address, int ready, int stop,
                                         int results) {
    long long counts[2] = {0, 0};  // connections, bytes
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (!becomeTheOtherAccount() || server < 0 ||
        ::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(server, 8) != 0)
        ::_exit(1);
    writeAll(ready, "R", 1);
    ::close(ready);
    while (true) {
        pollfd waits[2] = {{server, POLLIN, 0}, {stop, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0)
            continue;
        // Told to stop: the connections made before are taken first.
        const bool stopping = waits[1].revents != 0;
        if (stopping)
            ::fcntl(server, F_SETFL, O_NONBLOCK);
        else if ((waits[0].revents & POLLIN) == 0)
            continue;
        const int taken = ::accept(server, nullptr, nullptr);
        if (taken < 0 && stopping)
            break;
        if (taken < 0)
            continue;
        ++counts[0];
        // Never answers: read until the other end gives up.
        char chunk[512];
        for (ssize_t n; (n = ::read(taken, chunk, sizeof chunk)) > 0;)
            counts[1] += n;
        ::close(taken);
    }
    ::unlink(address.sun_path);
    writeAll(results, counts, sizeof counts);
    ::_exit(0);
}

}  // namespace another_account

// Why another account cannot be made here; empty when it can.
inline const char* noOtherAccount() {
    return ::geteuid() == 0 ? "" : "a process of another account can only be made by root (setuid)";
}

// A folder anyone may make names in, as the temporary folder is.
inline bool openToEveryone(const QByteArray& folder) {
    return ::chmod(folder.constData(), 01777) == 0;
}

inline AnotherAccountListener::AnotherAccountListener(const QByteArray& path) {
    sockaddr_un address{};
    int ready[2];
    int stop[2];
    int results[2];
    if (!another_account::addressOf(path, &address) || ::pipe(ready) != 0)
        return;
    if (::pipe(stop) != 0 || ::pipe(results) != 0)
        return;
    child_ = ::fork();
    if (child_ == 0) {
        ::close(ready[0]);
        ::close(stop[1]);
        ::close(results[0]);
        another_account::listenAndReport(address, ready[1], stop[0], results[1]);
    }
    ::close(ready[1]);
    ::close(stop[0]);
    ::close(results[1]);
    stop_ = stop[1];
    results_ = results[0];
    char said = 0;
    listening_ = child_ > 0 && another_account::readAll(ready[0], &said, 1) && said == 'R';
    ::close(ready[0]);
}

inline AnotherAccountListener::Seen AnotherAccountListener::stop() {
    Seen seen;
    if (child_ <= 0)
        return seen;
    ::close(stop_);
    stop_ = -1;
    long long counts[2];
    if (another_account::readAll(results_, counts, sizeof counts)) {
        seen.connections = static_cast<int>(counts[0]);
        seen.bytes = counts[1];
    }
    ::close(results_);
    results_ = -1;
    ::waitpid(child_, nullptr, 0);
    child_ = -1;
    return seen;
}

inline AnotherAccountListener::~AnotherAccountListener() {
    stop();
}

// Connects to `path` as the other account, sends `message` and, when 'A'
// comes back, 'C'. The bytes that came back; -1 when it could not connect.
// The server may be this process's: `pump` runs its events until the
// answer is known.
inline long long sendAsAnotherAccount(const QByteArray& path, const QByteArray& message,
                                      void (*pump)()) {
    sockaddr_un address{};
    int results[2];
    if (!another_account::addressOf(path, &address) || ::pipe(results) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(results[0]);
        long long answered = -1;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (another_account::becomeTheOtherAccount() && fd >= 0 &&
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            answered = 0;
            ::send(fd, message.constData(), static_cast<std::size_t>(message.size()), MSG_NOSIGNAL);
            char answer = 0;
            if (::read(fd, &answer, 1) == 1) {
                ++answered;
                if (answer == 'A')
                    ::send(fd, "C", 1, MSG_NOSIGNAL);
            }
        }
        another_account::writeAll(results[1], &answered, sizeof answered);
        ::_exit(0);
    }
    ::close(results[1]);
    long long answered = -1;
    if (child > 0) {
        // The server in this process answers only while its event loop runs.
        while (true) {
            pollfd wait{results[0], POLLIN, 0};
            if (::poll(&wait, 1, 10) > 0)
                break;
            pump();
        }
        another_account::readAll(results[0], &answered, sizeof answered);
        ::waitpid(child, nullptr, 0);
    }
    ::close(results[0]);
    return answered;
}

}  // namespace trellion::testing
