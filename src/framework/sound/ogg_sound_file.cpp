/*
 * Decodes Ogg Vorbis data from a FileStream through libvorbisfile, which reaches the stream only
 * by the read, seek and tell callbacks defined here. open must succeed first: it attaches the
 * decoder and works out channels, rate and decoded size. read then continues from the decoder's
 * position, and reset returns to the start.
 */
#include "framework/sound/ogg_sound_file.h"

#include "framework/util/math.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>

namespace {

constexpr int littleEndian = 0;
constexpr int signedSamples = 1;
constexpr int wholeFile = -1;

/// No exception may unwind through the decoder, which is C.
template<class Result, class Operation>
Result onStream(void* source, Result failure, Operation operation) noexcept
{
    try {
        return static_cast<Result>(operation(*static_cast<FileStream*>(source)));
    } catch (const std::exception&) {
        return failure;
    }
}

size_t readStream(void* destination, size_t itemSize, size_t itemCount, void* source)
{
    return onStream(source, size_t{0},
                    [&](FileStream& stream) { return stream.read(destination, itemSize, itemCount); });
}

int seekStream(void* source, ogg_int64_t offset, int whence)
{
    return onStream(source, -1, [&](FileStream& stream) {
        // A position before the start wraps around, and the stream refuses it as lying beyond the end.
        auto position = static_cast<size_t>(offset);
        // An offset of -20 from position 100 wraps as unsigned and still adds up to 80.
        if (whence == SEEK_CUR)
            position += stream.tell();
        else if (whence == SEEK_END)
            position += stream.size();
        else if (whence != SEEK_SET)
            return -1;
        stream.seek(position);
        return 0;
    });
}

long tellStream(void* source)
{
    return onStream(source, -1L, [](const FileStream& stream) { return stream.tell(); });
}

} // namespace

OggSoundFile::~OggSoundFile()
{
    ov_clear(&m_decoder);
}

bool OggSoundFile::open()
{
    // The close callback is null, so ov_clear leaves the stream itself to m_stream.
    if (ov_open_callbacks(m_stream.get(), &m_decoder, nullptr, 0, {readStream, seekStream, nullptr, tellStream}) != 0)
        return false;
    const vorbis_info* info = ov_info(&m_decoder, wholeFile);
    if (!info)
        return false;

    m_channels = info->channels;
    m_rate = stdext::saturate_cast<int>(info->rate);
    const int64_t frameSize = int64_t{bytesPerSample} * m_channels;
    // This bound keeps frames times frameSize within int64_t. A negative total is an error code of
    // the library and is clamped to a size of 0.
    const int64_t mostFrames = std::numeric_limits<int64_t>::max() / frameSize;
    m_size = static_cast<uint64_t>(std::clamp<int64_t>(ov_pcm_total(&m_decoder, wholeFile), 0, mostFrames) * frameSize);
    return true;
}

size_t OggSoundFile::read(std::span<char> destination)
{
    size_t filled = 0;
    while (filled < destination.size()) {
        // One call decodes at most one packet, hence the loop.
        const long count =
            ov_read(&m_decoder, &destination[filled], stdext::saturate_cast<int>(destination.size() - filled),
                    littleEndian, bytesPerSample, signedSamples, nullptr);
        // OV_HOLE marks a gap in the data, after which decoding goes on. Zero is the end, and
        // other errors end the read with what is already filled.
        if (count > 0)
            filled += static_cast<size_t>(count);
        else if (count != OV_HOLE)
            break;
    }
    return filled;
}

void OggSoundFile::reset()
{
    ov_pcm_seek(&m_decoder, 0);
}
