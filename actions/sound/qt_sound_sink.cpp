#include "actions/sound/qt_sound_sink.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

#include "actions/sound/sound_format.h"

namespace trellion {

namespace {

// What the audio sink pulls: the written blocks in order, each reported done
// once read to its end, and silence while none waits. The lock is held
// while a completion runs, so a cleared feed reports nothing more.
class BlockFeed final : public QIODevice {
  public:
    BlockFeed(SoundBlockDone done, void* context) : done_(done), context_(context) {}

    void enqueue(int block, const std::int16_t* frames, int frameCount) {
        std::lock_guard<std::mutex> guard(lock_);
        queue_.push_back({block, reinterpret_cast<const char*>(frames),
                          static_cast<qint64>(frameCount) * kSoundFrameBytes, 0});
    }
    void clear() {
        std::lock_guard<std::mutex> guard(lock_);
        queue_.clear();
    }
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        std::lock_guard<std::mutex> guard(lock_);
        qint64 filled = 0;
        while (filled < maxSize && !queue_.empty()) {
            Pending& front = queue_.front();
            const qint64 n = std::min(maxSize - filled, front.size - front.offset);
            std::memcpy(data + filled, front.data + front.offset, static_cast<std::size_t>(n));
            filled += n;
            front.offset += n;
            if (front.offset == front.size) {
                const int block = front.block;
                queue_.pop_front();
                done_(context_, block);
            }
        }
        std::memset(data + filled, 0, static_cast<std::size_t>(maxSize - filled));
        return maxSize;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    struct Pending {
        int block;
        const char* data;
        qint64 size;
        qint64 offset;
    };
    SoundBlockDone done_;
    void* context_;
    std::mutex lock_;
    std::deque<Pending> queue_;
};

QAudioFormat soundFormat() {
    QAudioFormat format;
    format.setSampleRate(kSoundSampleRate);
    format.setChannelCount(kSoundChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

class QtSoundSink final : public SoundSink {
  public:
    QtSoundSink(const QAudioDevice& device, SoundBlockDone done, void* context)
        : feed_(done, context), sink_(device, soundFormat()) {
        // Unbuffered: a buffered device would keep what it read ahead of the
        // sink through a reset and play it at the start of the next sound.
        feed_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~QtSoundSink() override { reset(); }

    bool write(int block, const std::int16_t* frames, int frameCount) override {
        feed_.enqueue(block, frames, frameCount);
        // The primer alone does not wake a silenced output.
        if (block >= 0 && sink_.state() == QAudio::StoppedState) {
            sink_.start(&feed_);
        }
        return sink_.error() == QAudio::NoError || block < 0;
    }
    void reset() override {
        sink_.stop();
        feed_.clear();
    }
    bool failed() const override {
        // An underrun is only a pause; the others mean the stream is gone.
        const QAudio::Error error = sink_.error();
        return error != QAudio::NoError && error != QAudio::UnderrunError;
    }

  private:
    // The feed outlives the sink that pulls from it.
    BlockFeed feed_;
    QAudioSink sink_;
};

}  // namespace

VqdErrTag openQtSoundSink(SoundBlockDone done, void* context, std::unique_ptr<SoundSink>* sink) {
    if (QCoreApplication::instance() == nullptr) {
        return kResultSoundDeviceFailed;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(soundFormat())) {
        return kResultSoundDeviceFailed;
    }
    auto* made = new (std::nothrow) QtSoundSink(device, done, context);
    if (made == nullptr) {
        return kResultOutOfMemory;
    }
    sink->reset(made);
    return kResultSuccess;
}

}  // namespace trellion
