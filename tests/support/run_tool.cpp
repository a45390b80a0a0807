/*
 * Starts external programs with their standard output going into a pipe, and collects what they
 * write. One path reads to the end of the output and then waits for the exit code; the other
 * leaves the child running, with a non-blocking pipe that is polled for whatever has arrived. Both
 * share one spawn helper, which hands the child and the reading end to the caller, who must close
 * the one and wait for the other.
 */
#include "support/run_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace trellion::testing {

namespace {

// Starts the command with its standard output into a pipe: the child and the
// pipe's reading end, or a child of 0 when it could not be started.
struct Spawned {
    pid_t child = 0;
    int output = -1;
};

Spawned spawnWithOutputPipe(const std::vector<std::string>& command) {
    Spawned spawned;
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 makes as
    // its standard output does not carry the flag and stays open.
    if (command.empty() || pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return spawned;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& part : command) {
        argv.push_back(const_cast<char*>(part.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its writing end, or a read would never see the end of the output after
    // the child has gone.
    close(pipeEnds[1]);
    if (started != 0) {
        close(pipeEnds[0]);
        return spawned;
    }
    spawned.child = child;
    spawned.output = pipeEnds[0];
    return spawned;
}

}  // namespace

ToolRun runTool(const std::vector<std::string>& command) {
    ToolRun run;
    const Spawned spawned = spawnWithOutputPipe(command);
    if (spawned.child <= 0) {
        return run;
    }
    char buffer[4096];
    // Reads to the end before waiting: a child with more output than the pipe holds would block on
    // its write and never exit.
    for (;;) {
        const ssize_t count = read(spawned.output, buffer, sizeof buffer);
        if (count > 0) {
            run.output.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    close(spawned.output);
    int status = 0;
    while (waitpid(spawned.child, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

RunningTool::~RunningTool() {
    stop();
}

bool RunningTool::start(const std::vector<std::string>& command) {
    // A child that ended by itself still counts as running until stop has waited for it.
    if (running()) {
        return false;
    }
    const Spawned spawned = spawnWithOutputPipe(command);
    if (spawned.child <= 0) {
        return false;
    }
    fcntl(spawned.output, F_SETFL, fcntl(spawned.output, F_GETFL) | O_NONBLOCK);
    child_ = spawned.child;
    output_ = spawned.output;
    return true;
}

std::string RunningTool::readAvailable() {
    std::string read;
    if (output_ < 0) {
        return read;
    }
    char buffer[4096];
    // An empty pipe and a closed one both end the loop, so an empty result does not tell whether
    // the tool has finished.
    for (;;) {
        const ssize_t count = ::read(output_, buffer, sizeof buffer);
        if (count > 0) {
            read.append(buffer, static_cast<std::size_t>(count));
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    return read;
}

void RunningTool::stop() {
    if (child_ > 0) {
        kill(child_, SIGKILL);
        int status = 0;
        while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        // Clearing both fields makes a second stop, such as the destructor's, do nothing, and lets
        // start be used again.
        child_ = 0;
    }
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
}

}  // namespace trellion::testing
