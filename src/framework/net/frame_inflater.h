#pragma once

#include "framework/net/wire.h"

struct z_stream_s;

/// Inflates the compressed bodies of one protocol. A server either compresses each body by itself or all of them
/// as one raw deflate stream; the first body shows which. Logic thread only.
class FrameInflater {
public:
    FrameInflater();
    ~FrameInflater();
    FrameInflater(const FrameInflater&) = delete;
    FrameInflater& operator=(const FrameInflater&) = delete;

    /// The result is valid until the next call on any inflater. Throws stdext::exception for a body that is
    /// damaged, empty or too large for a message.
    net::ByteView inflate(net::ByteView body);

private:
    enum class Mode : uint8_t { Unknown, WholeMessage, Stream };

    net::ByteView inflateWhole(net::ByteView body);
    net::ByteView inflateStream(net::ByteView body);
    void rewindOutput();
    int feed(net::ByteView input, int flush);
    net::ByteView getOutput() const;

    Mode m_mode = Mode::Unknown;
    std::unique_ptr<z_stream_s> m_stream;
};
