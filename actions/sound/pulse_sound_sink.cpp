#include "actions/sound/pulse_sound_sink.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "actions/sound/sound_format.h"

namespace trellion {

namespace {

// The stream keeps about this much ahead of the speaker, and asks for more
// in pieces of about the second figure: a stop flushes what it kept, so the
// first bounds only how soon a sound starts.
constexpr pa_usec_t kPulseTargetLatency = 100 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kPulseRequestSize = 20 * PA_USEC_PER_MSEC;
// A server that accepts the connection but never answers gives up after this.
constexpr pa_usec_t kPulseOpenTimeout = 5 * PA_USEC_PER_SEC;
// Blocks waiting to be played: a player keeps two and a primer.
constexpr int kPulseQueueSize = 8;

// Everything the mainloop thread touches (the context, the stream, the
// queue, the corked flag) is touched elsewhere only under the mainloop's
// lock. Completions run on the mainloop thread under that lock, so a reset
// that cleared the queue under it reports nothing more.
class PulseSoundSink final : public SoundSink {
  public:
    PulseSoundSink(SoundBlockDone done, void* context) : done_(done), doneContext_(context) {}
    ~PulseSoundSink() override { close(); }
    PulseSoundSink(const PulseSoundSink&) = delete;
    PulseSoundSink& operator=(const PulseSoundSink&) = delete;

    bool open() {
        loop_ = pa_threaded_mainloop_new();
        if (loop_ == nullptr) {
            return false;
        }
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Trellion");
        if (context_ == nullptr) {
            return false;
        }
        pa_context_set_state_callback(context_, onContextState, this);
        // No server is started on the program's behalf: without one there is no sound.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
            pa_threaded_mainloop_start(loop_) < 0) {
            return false;
        }
        running_ = true;
        pa_threaded_mainloop_lock(loop_);
        pa_time_event* deadline =
            pa_context_rttime_new(context_, pa_rtclock_now() + kPulseOpenTimeout, onTimeout, this);
        const bool opened = deadline != nullptr && connectStream();
        if (deadline != nullptr) {
            pa_threaded_mainloop_get_api(loop_)->time_free(deadline);
        }
        pa_threaded_mainloop_unlock(loop_);
        return opened;
    }

    bool write(int block, const std::int16_t* frames, int frameCount) override {
        pa_threaded_mainloop_lock(loop_);
        const bool taken = !failed_.load() && count_ < kPulseQueueSize;
        if (taken) {
            queue_[(head_ + count_) % kPulseQueueSize] = {
                block, reinterpret_cast<const char*>(frames),
                static_cast<std::size_t>(frameCount) * kSoundFrameBytes, 0};
            ++count_;
            // The primer alone does not wake a silenced output.
            if (block >= 0 && corked_) {
                corked_ = false;
                // What the server asked for while corked is filled now: it
                // asks for no more until that is written.
                const std::size_t asked = pa_stream_writable_size(stream_);
                fill(asked == static_cast<std::size_t>(-1) ? 0 : asked);
                drop(pa_stream_cork(stream_, 0, nullptr, nullptr));
            }
        }
        pa_threaded_mainloop_unlock(loop_);
        return taken || block < 0;
    }

    void reset() override {
        pa_threaded_mainloop_lock(loop_);
        head_ = 0;
        count_ = 0;
        if (!failed_.load() && !corked_) {
            corked_ = true;
            // Paused first, so that the refill the flush asks for waits for
            // the next sound instead of queueing silence ahead of it.
            drop(pa_stream_cork(stream_, 1, nullptr, nullptr));
            drop(pa_stream_flush(stream_, nullptr, nullptr));
        }
        pa_threaded_mainloop_unlock(loop_);
    }

    bool failed() const override { return failed_.load(); }

  private:
    struct Pending {
        int block;
        const char* data;
        std::size_t size;
        std::size_t offset;
    };

    static void drop(pa_operation* operation) {
        if (operation != nullptr) {
            pa_operation_unref(operation);
        }
    }

    // Waits (under the lock) until the context and then the stream are
    // ready; false when either fails or the open times out.
    bool connectStream() {
        if (!waitUntil([this] { return contextState(); })) {
            return false;
        }
        const pa_sample_spec spec{PA_SAMPLE_S16LE, kSoundSampleRate, kSoundChannels};
        stream_ = pa_stream_new(context_, "Sound", &spec, nullptr);
        if (stream_ == nullptr) {
            return false;
        }
        pa_stream_set_state_callback(stream_, onStreamState, this);
        pa_stream_set_write_callback(stream_, onWriteRequest, this);
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kPulseTargetLatency, &spec));
        buffer.prebuf = static_cast<std::uint32_t>(-1);
        buffer.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(kPulseRequestSize, &spec));
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
        if (pa_stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
            return false;
        }
        return waitUntil([this] { return streamState(); });
    }

    // 1 ready, 0 still on its way, -1 failed.
    int contextState() const {
        const pa_context_state_t state = pa_context_get_state(context_);
        return state == PA_CONTEXT_READY ? 1 : (PA_CONTEXT_IS_GOOD(state) ? 0 : -1);
    }
    int streamState() const {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        return state == PA_STREAM_READY ? 1 : (PA_STREAM_IS_GOOD(state) ? 0 : -1);
    }

    template <typename State>
    bool waitUntil(State state) {
        for (;;) {
            const int now = state();
            if (now != 0) {
                return now > 0;
            }
            if (timedOut_) {
                return false;
            }
            pa_threaded_mainloop_wait(loop_);
        }
    }

    // Writes `bytes` to the stream: the queued blocks in order, each reported
    // done once written to its end, and silence after them.
    void fill(std::size_t bytes) {
        while (bytes >= static_cast<std::size_t>(kSoundFrameBytes)) {
            void* buffer = nullptr;
            std::size_t size = bytes;
            if (pa_stream_begin_write(stream_, &buffer, &size) < 0 || buffer == nullptr) {
                return;
            }
            size = std::min(size, bytes);
            size -= size % kSoundFrameBytes;
            if (size == 0) {
                pa_stream_cancel_write(stream_);
                return;
            }
            char* out = static_cast<char*>(buffer);
            std::size_t filled = 0;
            while (filled < size && count_ > 0) {
                Pending& front = queue_[head_];
                const std::size_t n = std::min(size - filled, front.size - front.offset);
                std::memcpy(out + filled, front.data + front.offset, n);
                filled += n;
                front.offset += n;
                if (front.offset == front.size) {
                    const int block = front.block;
                    head_ = (head_ + 1) % kPulseQueueSize;
                    --count_;
                    done_(doneContext_, block);
                }
            }
            std::memset(out + filled, 0, size - filled);
            if (pa_stream_write(stream_, buffer, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
                return;
            }
            bytes -= size;
        }
    }

    // The mainloop thread is stopped (joined) before the stream and the
    // context are let go, so nothing else touches them meanwhile.
    void close() {
        if (loop_ == nullptr) {
            return;
        }
        if (running_) {
            pa_threaded_mainloop_stop(loop_);
        }
        if (stream_ != nullptr) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_unref(stream_);
        }
        if (context_ != nullptr) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }

    static void onContextState(pa_context* context, void* self) {
        auto* sink = static_cast<PulseSoundSink*>(self);
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
            sink->failed_.store(true);
        }
        pa_threaded_mainloop_signal(sink->loop_, 0);
    }
    static void onStreamState(pa_stream* stream, void* self) {
        auto* sink = static_cast<PulseSoundSink*>(self);
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
            sink->failed_.store(true);
        }
        pa_threaded_mainloop_signal(sink->loop_, 0);
    }
    static void onWriteRequest(pa_stream*, std::size_t bytes, void* self) {
        auto* sink = static_cast<PulseSoundSink*>(self);
        if (!sink->corked_) {
            sink->fill(bytes);
        }
    }
    static void onTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
        auto* sink = static_cast<PulseSoundSink*>(self);
        sink->timedOut_ = true;
        pa_threaded_mainloop_signal(sink->loop_, 0);
    }

    SoundBlockDone done_;
    void* doneContext_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool running_ = false;
    bool timedOut_ = false;
    bool corked_ = true;
    std::atomic<bool> failed_{false};
    Pending queue_[kPulseQueueSize] = {};
    int head_ = 0;
    int count_ = 0;
};

}  // namespace

VqdErrTag openPulseSoundSink(SoundBlockDone done, void* context, std::unique_ptr<SoundSink>* sink) {
    auto* made = new (std::nothrow) PulseSoundSink(done, context);
    if (made == nullptr) {
        return kResultOutOfMemory;
    }
    std::unique_ptr<SoundSink> owned(made);
    if (!made->open()) {
        return kResultSoundDeviceFailed;
    }
    *sink = std::move(owned);
    return kResultSuccess;
}

}  // namespace trellion
