#include "framework/sound/stream_sound_source.h"

#include "framework/core/logger.h"
#include "framework/sound/al_calls.h"
#include "framework/sound/sound_file.h"
#include "framework/sound/sound_manager.h"

#include <algorithm>

namespace {

/// The device copies what it is given, and all streams refill on one thread, so they can share this.
std::array<char, StreamSoundSource::fragmentSize> scratch;

/// Repeats the first `length` bytes as often as they fit whole, and gives the length of all of them.
size_t repeatWithin(std::span<char> bytes, size_t length)
{
    size_t filled = length;
    for (; bytes.size() - filled >= length; filled += length)
        std::copy_n(bytes.data(), length, bytes.data() + filled);
    return filled;
}

} // namespace

StreamSoundSource::StreamSoundSource(const AudioDevicePtr& device)
    : SoundSource(device), m_buffers{SoundBuffer(device), SoundBuffer(device), SoundBuffer(device), SoundBuffer(device)}
{
}

StreamSoundSource::~StreamSoundSource()
{
    // The device refuses to delete buffers that are still queued.
    SoundSource::stop();
}

void StreamSoundSource::setSoundFile(SoundFilePtr file)
{
    m_soundFile = std::move(file);
    if (!m_soundFile)
        stopForGood();
    else if (isPlaying())
        start();
}

void StreamSoundSource::play()
{
    if (isInert() || m_unplayable)
        return;
    m_playing = true;
    g_sounds.addActiveSource(static_self_cast<SoundSource>());
    if (m_soundFile)
        start();
}

void StreamSoundSource::start()
{
    if (m_eof) {
        m_soundFile->reset();
        m_eof = false;
    }
    unqueueBuffers(countPlayedBuffers());
    refill();
    if (m_playing)
        SoundSource::play();
}

void StreamSoundSource::stop()
{
    m_playing = false;
    SoundSource::stop();
    m_queuedCount = 0;
}

void StreamSoundSource::stopForGood()
{
    m_unplayable = true;
    stop();
}

void StreamSoundSource::update()
{
    if (!m_soundFile)
        return;
    SoundSource::update();
    if (!isPlaying())
        return;

    unqueueBuffers(countPlayedBuffers());
    const size_t queuedBefore = m_queuedCount;
    const bool refilled = refill();
    if (!m_playing || isBuffering())
        return;

    if (refilled) {
        // If the source ran dry during the refill, it has played the older buffers too.
        unqueueBuffers(queuedBefore);
        g_logger.traceError("audio buffer underrun");
        SoundSource::play();
    } else if (m_eof) {
        stop();
    }
}

size_t StreamSoundSource::countPlayedBuffers() const
{
    ALint count = 0;
    alGetSourcei(getSourceId(), AL_BUFFERS_PROCESSED, &count);
    return std::min(static_cast<size_t>(count), m_queuedCount);
}

void StreamSoundSource::unqueueBuffers(size_t count)
{
    if (count == 0)
        return;
    std::array<ALuint, bufferCount> ids{};
    alSourceUnqueueBuffers(getSourceId(), static_cast<ALsizei>(count), ids.data());
    m_firstQueued = (m_firstQueued + count) % bufferCount;
    m_queuedCount -= count;
}

bool StreamSoundSource::refill()
{
    bool added = false;
    while (m_queuedCount < bufferCount && fillBufferAndQueue(m_buffers[(m_firstQueued + m_queuedCount) % bufferCount]))
        added = true;
    return added;
}

bool StreamSoundSource::fillBufferAndQueue(SoundBuffer& buffer)
{
    if (m_eof && !m_looping)
        return false;
    const size_t size = decode(scratch);
    if (size == 0)
        return false;

    const ALuint id = buffer.getId();
    if (const char* dataError = buffer.setSamples({scratch.data(), size}, *m_soundFile)) {
        g_logger.error("Unable to refill audio buffer for '{}': {}", m_soundFile->getName(), dataError);
    } else if (const char* queueError = audioErrorOf([&] { alSourceQueueBuffers(getSourceId(), 1, &id); })) {
        g_logger.error("Unable to queue audio buffer for '{}': {}", m_soundFile->getName(), queueError);
    } else {
        ++m_queuedCount;
        return true;
    }
    // Every further fragment would fail in the same way.
    stopForGood();
    return false;
}

size_t StreamSoundSource::decode(std::span<char> fragment)
{
    size_t filled = m_soundFile->read(fragment);
    while (m_looping && filled < fragment.size()) {
        m_soundFile->reset();
        const std::span<char> rest = fragment.subspan(filled);
        const size_t size = m_soundFile->read(rest);
        if (size == 0)
            break;
        // A file of a few samples would otherwise be rewound thousands of times.
        filled += repeatWithin(rest, size);
    }
    m_eof = filled < fragment.size();
    return filled;
}
