/*
 * Inflates bodies into one output buffer that all inflaters share, with a zlib state that is
 * either reset after each body or carried on to the next. The first body is tried as a complete
 * raw deflate stream and, if it does not end like one, fed again from a reset state as part of a
 * running stream. That choice then stays, as a running stream needs the history of the bodies
 * before.
 */
#include "framework/net/frame_inflater.h"

#include "framework/util/exception.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <new>

namespace {

/// The tail of the empty block that a sync flush ends with. Some servers leave it out.
constexpr std::array<uint8_t, 4> flushTrailer = {0x00, 0x00, 0xFF, 0xFF};

/// Larger than any body that a message can hold, so filling it means that the body is too large.
std::array<uint8_t, net::messageBufferSize> outputBuffer;

[[noreturn]] void fail(const char* reason)
{
    throw stdext::exception("failed to decompress message - {}", reason);
}

const char* describe(const z_stream& stream, int result)
{
    return stream.msg ? stream.msg : zError(result);
}

bool endsWithTrailer(net::ByteView body)
{
    return body.size() >= flushTrailer.size() && std::equal(flushTrailer.rbegin(), flushTrailer.rend(), body.rbegin());
}

} // namespace

FrameInflater::FrameInflater() : m_stream(std::make_unique<z_stream>())
{
    // Negative window bits select raw deflate, without zlib's header and checksum.
    if (inflateInit2(m_stream.get(), -MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
}

FrameInflater::~FrameInflater()
{
    inflateEnd(m_stream.get());
}

net::ByteView FrameInflater::inflate(net::ByteView body)
{
    const net::ByteView output = m_mode == Mode::Stream ? inflateStream(body) : inflateWhole(body);
    if (output.size() == outputBuffer.size())
        fail("the body is too large");
    if (output.empty())
        fail("the body is empty");
    return output;
}

net::ByteView FrameInflater::inflateWhole(net::ByteView body)
{
    rewindOutput();
    const int result = feed(body, Z_FINISH);
    const net::ByteView output = getOutput();
    // Taken before the reset, which clears the stream's message.
    const char* reason = describe(*m_stream, result);
    inflateReset(m_stream.get());

    // Running out of room says nothing about the mode.
    if (output.size() == outputBuffer.size())
        return output;
    // An empty result does not settle the mode, so such a first body is tried again as a stream.
    if (result == Z_STREAM_END && (!output.empty() || m_mode == Mode::WholeMessage)) {
        m_mode = Mode::WholeMessage;
        return output;
    }
    if (m_mode == Mode::WholeMessage)
        fail(reason);
    m_mode = Mode::Stream;
    return inflateStream(body);
}

net::ByteView FrameInflater::inflateStream(net::ByteView body)
{
    rewindOutput();
    int result = feed(body, Z_SYNC_FLUSH);
    // Without these four bytes the stream would stop inside the empty block and take the start of
    // the next body for that block's length fields.
    if (result == Z_OK && m_stream->avail_out > 0 && !endsWithTrailer(body))
        result = feed(flushTrailer, Z_SYNC_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END)
        fail(describe(*m_stream, result));
    return getOutput();
}

void FrameInflater::rewindOutput()
{
    m_stream->next_out = outputBuffer.data();
    m_stream->avail_out = outputBuffer.size();
}

int FrameInflater::feed(net::ByteView input, int flush)
{
    m_stream->next_in = input.data();
    m_stream->avail_in = static_cast<uInt>(input.size());
    return ::inflate(m_stream.get(), flush);
}

net::ByteView FrameInflater::getOutput() const
{
    return {outputBuffer.data(), outputBuffer.size() - m_stream->avail_out};
}
