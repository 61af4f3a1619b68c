#pragma once

#include "framework/sound/sound_buffer.h"
#include "framework/sound/sound_source.h"

#include <array>

/// Plays a file of any length by decoding it into a ring of buffers that update() refills. It is made without its
/// file, and a play() before the file has arrived takes effect then.
class StreamSoundSource final : public SoundSource {
public:
    static constexpr size_t fragmentSize = 102'400;
    static constexpr size_t bufferCount = 4;

    explicit StreamSoundSource(const AudioDevicePtr& device);
    ~StreamSoundSource() override;

    /// Null says that the file could not be opened: the source stops for good.
    void setSoundFile(SoundFilePtr file);

    /// Goes on where decoding had got to, or starts over once the whole file has been decoded.
    void play() override;
    void stop() override;
    bool isPlaying() const override { return m_playing && !isInert(); }
    bool isStreaming() const override { return true; }
    /// The device would loop the queued fragments only, so a stream loops by rewinding its file.
    void setLooping(bool looping) override { m_looping = looping; }
    void update() override;

private:
    void start();
    void stopForGood();

    size_t countPlayedBuffers() const;
    void unqueueBuffers(size_t count);
    /// Fills and queues the free buffers; false when that added nothing.
    bool refill();
    bool fillBufferAndQueue(SoundBuffer& buffer);
    size_t decode(std::span<char> fragment);

    SoundFilePtr m_soundFile;
    std::array<SoundBuffer, bufferCount> m_buffers;
    size_t m_firstQueued = 0;
    size_t m_queuedCount = 0;
    bool m_playing = false;
    bool m_eof = false;
    bool m_unplayable = false;
};
