/*
 * Serves canned HTTP replies on a loopback port from one background thread, which accepts, answers
 * and closes a connection before taking the next. Tests set the replies and read the recorded
 * requests from their own thread, so the routes, the request lines and the agent are shared under
 * one lock. Shutdown is a flag that the waiting loops check between short polls.
 */
#include "support/test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace trellion::testing {

namespace {

// Bounds how long a waiting loop takes to notice stop_, and so how long the destructor's join
// waits on it.
constexpr int kPollMs = 20;

int boundLoopbackSocket(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The port stays 0, which lets the kernel pick a free one; getsockname then reads the choice
    // back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("bind");
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return fd;
}

// Also true when the peer has hung up; the recv that follows tells the two apart by returning 0.
bool readable(int fd, int ms) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, ms) > 0;
}

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished
        // client into an error instead of a SIGPIPE that would end the test process.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string headerValue(const std::string& request, std::string_view name) {
    const std::size_t at = request.find(std::string("\r\n") + std::string(name) + ": ");
    if (at == std::string::npos)
        return {};
    // The 4 covers the line break before the name and the colon and space after it. The name must
    // match in case.
    const std::size_t start = at + 4 + name.size();
    return request.substr(start, request.find("\r\n", start) - start);
}

}  // namespace

TestHttpServer::TestHttpServer() {
    listener_ = boundLoopbackSocket(&port_);
    ::listen(listener_, 8);
    // Started last, since the thread uses the listener at once.
    thread_ = std::thread([this] { serve(); });
}

TestHttpServer::~TestHttpServer() {
    stop_ = true;
    // The thread polls the listener until it ends, so the socket is closed only after the join.
    thread_.join();
    ::close(listener_);
}

void TestHttpServer::route(const std::string& path, TestHttpReply reply) {
    std::lock_guard guard(lock_);
    routes_[path] = std::move(reply);
}

std::string TestHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::u16string TestHttpServer::wideUrl(std::string_view path) const {
    const std::string narrow = url(path);
    return std::u16string(narrow.begin(), narrow.end());
}

std::vector<std::string> TestHttpServer::requestLines() const {
    std::lock_guard guard(lock_);
    return requests_;
}

std::string TestHttpServer::lastAgent() const {
    std::lock_guard guard(lock_);
    return agent_;
}

void TestHttpServer::serve() {
    while (!stop_) {
        if (!readable(listener_, kPollMs))
            continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        answer(connection);
        ::close(connection);
    }
}

void TestHttpServer::answer(int connection) {
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
        if (!readable(connection, kPollMs))
            continue;
        char bytes[1024];
        const ssize_t got = ::recv(connection, bytes, sizeof bytes, 0);
        if (got <= 0)
            return;
        request.append(bytes, static_cast<std::size_t>(got));
    }
    const std::string line = request.substr(0, request.find("\r\n"));
    // For "GET /a HTTP/1.1" the path starts at 4 and the next space is at 6, giving "/a".
    const std::size_t pathStart = line.find(' ') + 1;
    const std::string path = line.substr(pathStart, line.find(' ', pathStart) - pathStart);
    TestHttpReply reply{404, "not here", 0};
    {
        std::lock_guard guard(lock_);
        // Recorded before anything is sent, so a client that has its reply finds its request in
        // requestLines.
        requests_.push_back(line);
        agent_ = headerValue(request, "User-Agent");
        if (const auto found = routes_.find(path); found != routes_.end())
            reply = found->second;
    }
    // A body of 10 bytes with stallAfter 5 announces 15, which leaves the client waiting for 5
    // that never come.
    const std::string head =
        "HTTP/1.1 " + std::to_string(reply.status) +
        " Reply\r\nContent-Length: " + std::to_string(reply.body.size() + reply.stallAfter) +
        "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    if (!sendAll(connection, head) || !sendAll(connection, reply.body) || reply.stallAfter == 0)
        return;
    while (!stop_) {
        if (!readable(connection, kPollMs))
            continue;
        char byte = 0;
        // Bytes the client still sends are dropped; only its hanging up or a failed read counts,
        // not a server shutdown.
        if (::recv(connection, &byte, 1, 0) <= 0) {
            ++hungUp_;
            return;
        }
    }
}

// The socket is bound but never listens, so once it is closed a connection to the port is refused
// unless another program has taken it.
int closedLocalPort() {
    int port = 0;
    ::close(boundLoopbackSocket(&port));
    return port;
}

}  // namespace trellion::testing
