/*
 * Queues each block a sink writes and later completes it through the callback given at opening,
 * oldest first, from a playing thread. Sinks, playing threads and the test's object hold one state
 * by shared pointer, so it lives until the last of them lets go. Writing, resetting and completing
 * take the same lock, so a completion never overlaps a reset.
 */
#include "support/fake_sound_output.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace trellion::testing {

struct FakeSoundOutput::Shared {
    struct Pending {
        SoundBlockDone done;
        void* context;
        int block;
    };
    // Held while a completion runs, as a real output holds its own.
    mutable std::mutex lock;
    VqdErrTag openResult = 0;
    int opens = 0;
    int resets = 0;
    std::vector<Written> blocks;
    std::deque<Pending> queue;
    std::atomic<bool> playing{false};
    std::thread player;

    // Completes the oldest queued block; false when none waits.
    bool playOne() {
        std::lock_guard<std::mutex> guard(lock);
        if (queue.empty()) {
            return false;
        }
        const Pending next = queue.front();
        queue.pop_front();
        // The lock is not recursive, so the callback must not write to or reset a fake sink on
        // this thread: it would wait for itself.
        next.done(next.context, next.block);
        return true;
    }
};

namespace {

std::shared_ptr<FakeSoundOutput::Shared> gInstalled;

class FakeSink final : public SoundSink {
  public:
    FakeSink(std::shared_ptr<FakeSoundOutput::Shared> shared, SoundBlockDone done, void* context)
        : shared_(std::move(shared)), done_(done), context_(context) {}
    bool write(int block, const std::int16_t* frames, int frameCount) override {
        std::lock_guard<std::mutex> guard(shared_->lock);
        // A negative block is queued for completion but not recorded. Frames hold two samples
        // each, so 512 frames copy 1024 values.
        if (block >= 0) {
            shared_->blocks.push_back({block, {frames, frames + 2 * frameCount}});
        }
        shared_->queue.push_back({done_, context_, block});
        return true;
    }
    void reset() override {
        std::lock_guard<std::mutex> guard(shared_->lock);
        ++shared_->resets;
        // Drops only the waiting blocks with this sink's context, without completing them; those
        // of other contexts stay queued.
        std::erase_if(shared_->queue, [this](const auto& p) { return p.context == context_; });
    }

  private:
    std::shared_ptr<FakeSoundOutput::Shared> shared_;
    SoundBlockDone done_;
    void* context_;
};

VqdErrTag openFakeSink(SoundBlockDone done, void* context, std::unique_ptr<SoundSink>* sink) {
    std::lock_guard<std::mutex> guard(gInstalled->lock);
    // Counted before the result is looked at, so refused opens count too.
    ++gInstalled->opens;
    if (gInstalled->openResult != 0) {
        return gInstalled->openResult;
    }
    *sink = std::make_unique<FakeSink>(gInstalled, done, context);
    return 0;
}

}  // namespace

FakeSoundOutput::FakeSoundOutput() : shared_(std::make_shared<Shared>()) {
    gInstalled = shared_;
    setSoundSinkOpener(openFakeSink);
}

FakeSoundOutput::~FakeSoundOutput() {
    stopPlaying();
    setSoundSinkOpener(nullptr);
    gInstalled.reset();
}

void FakeSoundOutput::setOpenResult(VqdErrTag result) {
    std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->openResult = result;
}

int FakeSoundOutput::opens() const {
    std::lock_guard<std::mutex> guard(shared_->lock);
    return shared_->opens;
}

int FakeSoundOutput::resets() const {
    std::lock_guard<std::mutex> guard(shared_->lock);
    return shared_->resets;
}

std::vector<FakeSoundOutput::Written> FakeSoundOutput::blocks() const {
    std::lock_guard<std::mutex> guard(shared_->lock);
    return shared_->blocks;
}

void FakeSoundOutput::playQueued() {
    std::thread([shared = shared_] {
        while (shared->playOne()) {
        }
    }).join();
}

void FakeSoundOutput::startPlaying() {
    // Assigning to a thread that is still joinable ends the program, so an earlier player is
    // joined first.
    stopPlaying();
    shared_->playing = true;
    shared_->player = std::thread([shared = shared_] {
        while (shared->playing) {
            if (!shared->playOne()) {
                std::this_thread::yield();
            }
        }
    });
}

void FakeSoundOutput::stopPlaying() {
    // The flag must clear before the join, or the player's loop would never end. Blocks still
    // queued stay there.
    shared_->playing = false;
    if (shared_->player.joinable()) {
        shared_->player.join();
    }
}

}  // namespace trellion::testing
