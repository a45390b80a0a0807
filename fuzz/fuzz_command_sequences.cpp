// Runs the command sequences of command_sequence_steps.h: a page that loses
// its invariants, or a step whose Undo then Redo does not give back its saved
// objects, is a finding. A watchdog thread ends the run when a step does not
// end (a hang is a finding, written out as a crash input). With FUZZ_TRACE set
// in the environment every step is written to stderr, for reading a
// finding's input back as the steps it takes.
//
// An empty corpus folder is first seeded with a few short sequences.
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "command_sequence_steps.h"

using namespace trellion;
using namespace trellion::command_sequences;

namespace {

// Seconds a step may take before the watchdog calls it a hang; a sanitizer
// build on a busy machine takes well under a second for any step here.
constexpr int kStepSeconds = 10;

// --- the watchdog ------------------------------------------------------------

struct Watchdog {
    std::mutex mutex;
    std::condition_variable wake;
    std::uint64_t step = 0;  // odd while a step runs
    const char* what = "";
    int row = -1;
    pthread_t runner = pthread_self();  // the thread that runs the steps

    void begin(const char* name, int commandRow) {
        std::lock_guard<std::mutex> lock(mutex);
        what = name;
        row = commandRow;
        ++step;
        wake.notify_one();
    }
    void end() {
        std::lock_guard<std::mutex> lock(mutex);
        ++step;
        wake.notify_one();
    }
    [[noreturn]] void watch() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return step % 2 == 1; });
            const std::uint64_t started = step;
            if (!wake.wait_for(lock, std::chrono::seconds(kStepSeconds),
                               [this, started] { return step != started; })) {
                std::fprintf(stderr, "==watchdog== the step '%s' (row %d) did not end in %d s\n",
                             what, row, kStepSeconds);
                // Aborted on the stuck thread, the report shows where it spins.
                pthread_kill(runner, SIGABRT);
                std::this_thread::sleep_for(std::chrono::seconds(kStepSeconds));
                std::abort();
            }
        }
    }
};

// Never destroyed: its thread waits on it until the process ends.
Watchdog& watchdog() {
    static Watchdog* dog = new Watchdog;
    return *dog;
}

// With FUZZ_TRACE set in the environment every step is written to stderr,
// for reading a finding's input back as the steps it takes.
bool tracing() {
    static const bool on = std::getenv("FUZZ_TRACE") != nullptr;
    return on;
}

void beginStep(const char* name, int row) {
    if (tracing()) {
        std::fprintf(stderr, "step: %s %d\n", name, row);
    }
    watchdog().begin(name, row);
}

void endStep() {
    watchdog().end();
}

bool startEngine() {
    static const bool started = [] {
        if (startUpEngineWithCommands() == 0 || !enterSequenceRows()) {
            return false;
        }
        setTimeSource([] { return sequenceNow.load(); }, 1000);
        stepBegins = beginStep;
        stepEnds = endStep;
        watchdog().runner = pthread_self();
        std::thread([] { watchdog().watch(); }).detach();
        return true;
    }();
    return started;
}

// Seeds: each sketch with a selection and a command, some with a drag,
// undo and redo; none merges.
void writeSeeds(const std::filesystem::path& folder) {
    const std::vector<std::vector<std::uint8_t>> seeds{
        {0, 3, 0, 2, 0, 1, 4, 3, 0, 0, 60, 60, 10, 10, 5, 6},  // a midpoint, a drag, undo, redo
        {1, 3, 1, 0, 3, 0, 3, 7, 10},                        // a segment, time passing
        {2, 3, 0, 2, 0, 43, 5, 6},                           // a radius
        {3, 3, 0, 4, 0, 36, 4, 0, 0, 1, 100, 100, 5, 5},     // a perimeter, a drag
        {4, 3, 1, 2, 5, 2, 2, 7, 3},                         // an intersection
        {5, 3, 0, 0, 0, 22, 5, 6},                           // hiding
    };
    int n = 0;
    for (const std::vector<std::uint8_t>& seed : seeds) {
        std::ofstream out(folder / ("seed-" + std::to_string(n++)), std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.data()),
                  static_cast<std::streamsize>(seed.size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    initMemoryReserve();
    initStreamTable();
    setDisplayUnits(DisplayUnits{});
    resetObjectModelState();
    startEngine();
    for (int i = *argc - 1; i > 0; --i) {
        const std::string arg = (*argv)[i];
        if (!arg.empty() && arg[0] != '-') {
            std::error_code error;
            if (std::filesystem::is_directory(arg, error) &&
                std::filesystem::is_empty(arg, error)) {
                writeSeeds(arg);
            }
            break;
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!startEngine()) {
        return 0;
    }
    const std::string fault = runSequence(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "==invariant== %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
