// Runs a program of the system that a test reads its output with (a PDF or
// metafile converter). It is started with posix_spawn, which the thread
// sanitizer follows: QProcess starts its child in the parent's memory (a
// vfork-like clone), where the child's calls into the sanitizer's runtime
// change the parent's own records of its threads, and the parent then
// reports races that are not there or dies at its next thread.
#pragma once

#include <string>
#include <vector>

namespace trellion::testing {

struct ToolRun {
    int exitCode = -1;   // -1: not started, or ended by a signal
    std::string output;  // what it wrote to its standard output
};

// `command` is the program (looked up on PATH) and its arguments; the
// standard error goes where the test's does. Waits for its end.
ToolRun runTool(const std::vector<std::string>& command);

// A tool left running while the test goes on (a recorder), its standard
// output read as it comes; stopped (killed and waited for) at the latest
// when destroyed.
class RunningTool {
  public:
    RunningTool() = default;
    ~RunningTool();
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;
    // False when it could not be started (or one runs already).
    bool start(const std::vector<std::string>& command);
    bool running() const { return child_ > 0; }
    // What it wrote since the last read, without waiting.
    std::string readAvailable();
    void stop();

  private:
    int child_ = 0;
    int output_ = -1;
};

}  // namespace trellion::testing
