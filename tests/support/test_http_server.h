// A small HTTP server on 127.0.0.1 for the download tests: each path answers
// with a status and a body; a stalling reply sends part of its body and then
// waits until the client goes away. One connection at a time, on a thread of
// its own, every request answered and closed.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace trellion::testing {

struct TestHttpReply {
    int status = 200;
    std::string body;
    // Announce this many more bytes than the body holds and wait for the
    // client to hang up after sending the body.
    std::size_t stallAfter = 0;
};

class TestHttpServer {
  public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    void route(const std::string& path, TestHttpReply reply);
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(std::string_view path) const;
    std::u16string wideUrl(std::string_view path) const;
    // The request lines received so far, and the agent of the last one.
    std::vector<std::string> requestLines() const;
    std::string lastAgent() const;
    // Connections that ended with the client gone during a stalled reply.
    int hungUpClients() const { return hungUp_; }

  private:
    void serve();
    void answer(int connection);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> hungUp_{0};
    mutable std::mutex lock_;
    std::map<std::string, TestHttpReply> routes_;
    std::vector<std::string> requests_;
    std::string agent_;
    std::thread thread_;
};

// A port on 127.0.0.1 that nobody listens on.
int closedLocalPort();

}  // namespace trellion::testing
