/*
 * Produces the server's half of a WebSocket conversation: the handshake's answer, frames, and
 * payloads compressed for permessage-deflate. A message can go through MessageDeflater::compress()
 * and then into serverFrame(), whose first byte the caller chooses. The deflater keeps one zlib
 * stream for its whole life, so the order of its calls shapes the output.
 */
#include "support/net/web_socket_frames.h"

#include "framework/util/bytes.h"

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <array>
#include <stdexcept>

std::string webSocketAcceptFor(std::string_view key)
{
    const std::string text = std::string(key) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    std::array<uint8_t, SHA_DIGEST_LENGTH> digest{};
    // The 20 bytes of a SHA-1 digest encode to 28 characters, and EVP_EncodeBlock() adds a zero
    // byte that its result does not count.
    std::array<uint8_t, 32> encoded{};
    SHA1(stdext::as_bytes(text).data(), text.size(), digest.data());
    const int size = EVP_EncodeBlock(encoded.data(), digest.data(), digest.size());
    return {encoded.begin(), encoded.begin() + size};
}

std::string serverFrame(uint8_t first, std::string_view payload)
{
    std::string frame(1, static_cast<char>(first));
    if (payload.size() < 126) {
        frame += static_cast<char>(payload.size());
    } else {
        // The size in the fewest bytes that hold it.
        const bool wide = payload.size() > 0xFFFF;
        frame += static_cast<char>(wide ? 127 : 126);
        // Most significant byte first: 300 is written as 126, 01, 2C, and 70000 as 127 and the
        // eight bytes 00 00 00 00 00 01 11 70.
        for (int shift = wide ? 56 : 8; shift >= 0; shift -= 8)
            frame += static_cast<char>((payload.size() >> shift) & 0xFF);
    }
    return frame.append(payload);
}

std::string wordsOfSize(size_t size, uint32_t seed)
{
    static constexpr std::string_view words[] = {"sword ",  "shield ", "potion ", "rune ", "gold ",   "torch ", "rope ",
                                                 "scroll ", "helmet ", "boots ",  "ring ", "amulet ", "arrow ", "bow "};
    std::string text;
    while (text.size() < size) {
        // The same seed gives the same text, as the unsigned arithmetic wraps. The word comes from
        // the upper bits, because the low bits of such a generator repeat quickly.
        seed = seed * 1664525 + 1013904223;
        text += words[(seed >> 16) % std::size(words)];
    }
    text.resize(size);
    return text;
}

struct MessageDeflater::State {
    z_stream stream{};
};

MessageDeflater::MessageDeflater(int windowBits, bool keepsContext)
    : m_state(std::make_unique<State>()), m_keepsContext(keepsContext)
{
    // Negative window bits make zlib write raw deflate data, without its header and checksum.
    if (deflateInit2(&m_state->stream, Z_BEST_COMPRESSION, Z_DEFLATED, -windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib refused the window size");
}

MessageDeflater::~MessageDeflater()
{
    deflateEnd(&m_state->stream);
}

std::string MessageDeflater::compress(std::string_view message)
{
    z_stream& stream = m_state->stream;
    // Forgets the earlier messages, so that this one can be inflated alone.
    if (!m_keepsContext)
        deflateReset(&stream);
    std::string compressed(deflateBound(&stream, message.size()) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(message.data()));
    stream.avail_in = static_cast<uInt>(message.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = static_cast<uInt>(compressed.size());
    // A sync flush ends on a byte boundary and keeps the window, to which the next message can
    // refer back.
    const int result = deflate(&stream, Z_SYNC_FLUSH);
    // An empty message right after a flush leaves nothing to write; an empty stored block stands for it.
    if (result == Z_BUF_ERROR && message.empty())
        return std::string(1, '\0');
    if (result != Z_OK || stream.avail_in != 0)
        throw std::runtime_error("zlib did not compress a message whole");
    // A flush ends in 00 00 ff ff, which the extension leaves out.
    compressed.resize(compressed.size() - stream.avail_out - 4);
    return compressed;
}
