/*
 * Wraps an outgoing body in place, working outwards: padding and inner field first, then XTEA, the
 * check field and last the size. Unwrapping goes the other way, from the check field in to
 * decryption, padding and inflation. The client version and the enable flags choose the fields
 * anew on every call, while the packet number and the inflater carry state from one frame to the
 * next.
 */
#include "framework/net/frame_codec.h"

#include "framework/net/input_message.h"
#include "framework/net/output_message.h"
#include "framework/util/exception.h"

#include <fmt/core.h>
#include <zlib.h>

#include <limits>

namespace {

constexpr size_t checkFieldSize = 4;
constexpr uint32_t compressedFlag = 0x80000000;

uint32_t checksumOf(net::ByteView bytes)
{
    return static_cast<uint32_t>(adler32(1, bytes.data(), static_cast<uInt>(bytes.size())));
}

[[noreturn]] void failDecryption(const char* reason)
{
    throw stdext::exception("failed to decrypt message: {}", reason);
}

/// Reads the inner length or the padding count, and cuts the padding off.
void removePadding(InputMessage& message)
{
    int bodySize = 0;
    if (net::usesBlockFrames()) {
        // The count is read first and so is no longer unread: of 16 bytes with a count of 4, 15
        // remain and the body has 11. A count above the rest gives a negative size, which is
        // refused below.
        const int padding = message.getU8();
        bodySize = message.getUnreadSize() - padding;
    } else {
        bodySize = message.getU16();
    }
    if (bodySize < 0 || bodySize > message.getUnreadSize())
        failDecryption("invalid decrypted network message");
    message.keepUnread(static_cast<size_t>(bodySize));
}

} // namespace

size_t FrameCodec::getRemainingSize(uint16_t sizeField)
{
    // A field of 3 means 3 * 8 + 4 = 28 bytes in block frames and 3 bytes otherwise. The largest
    // block count that passes is 8191, for 65532 bytes, so the result fits the 16-bit count of
    // Connection::read.
    const size_t size = net::usesBlockFrames() ? sizeField * xtea::blockSize + checkFieldSize : sizeField;
    if (size == 0 || size > std::numeric_limits<uint16_t>::max())
        throw stdext::exception("invalid packet size = {}", size);
    return size;
}

size_t FrameCodec::getHeaderSize() const
{
    return sizeFieldSize + getCheckFieldSize() + getInnerFieldSize();
}

size_t FrameCodec::getCheckFieldSize() const
{
    return m_sequenced || m_checksum ? checkFieldSize : 0;
}

size_t FrameCodec::getInnerFieldSize() const
{
    if (net::usesBlockFrames())
        return sizeof(uint8_t);
    return m_encrypted ? sizeof(uint16_t) : 0;
}

void FrameCodec::frame(OutputMessage& message)
{
    const bool blockFrames = net::usesBlockFrames();
    const size_t bodySize = message.getBuffer().size();
    // An encrypted body of 11 bytes makes 2 + 11 = 13 before version 1405, an overhang of 5 and so
    // 3 bytes of padding; from version 1405 it makes 1 + 11 = 12, and the padding is 4.
    const size_t overhang = (getInnerFieldSize() + bodySize) % xtea::blockSize;
    const size_t padding = (blockFrames || m_encrypted) && overhang > 0 ? xtea::blockSize - overhang : 0;

    const std::span<uint8_t> whole = message.enclose(getHeaderSize(), padding);
    const std::span<uint8_t> remainder = whole.subspan(sizeFieldSize);
    const std::span<uint8_t> content = remainder.subspan(getCheckFieldSize());

    if (blockFrames)
        content[0] = static_cast<uint8_t>(padding);
    else if (m_encrypted)
        stdext::write_le(content.data(), static_cast<uint16_t>(bodySize));
    if (m_encrypted)
        xtea::encrypt(content, m_key);

    // Comes after the encryption, because unframe verifies the checksum before it decrypts.
    // Sequence numbers win if both kinds of check are enabled.
    if (m_sequenced)
        stdext::write_le(remainder.data(), m_packetNumber++);
    else if (m_checksum)
        stdext::write_le(remainder.data(), checksumOf(content));

    const size_t size = blockFrames ? (remainder.size() - checkFieldSize) / xtea::blockSize : remainder.size();
    stdext::write_le(whole.data(), static_cast<uint16_t>(size));
}

void FrameCodec::unframe(uint16_t sizeField, net::ByteView remainder, InputMessage& message)
{
    std::array<uint8_t, sizeFieldSize> sizeBytes{};
    stdext::write_le(sizeBytes.data(), sizeField);
    message.reset(getHeaderSize());
    message.fillBuffer(sizeBytes);
    message.discard(sizeFieldSize);
    message.fillBuffer(remainder);

    bool compressed = false;
    if (m_sequenced)
        compressed = (message.getU32() & compressedFlag) != 0;
    else if (m_checksum)
        verifyChecksum(message);

    if (m_encrypted)
        decrypt(message);
    // Padding must also go from a compressed block frame without XTEA, or it would reach the
    // inflater as part of the body.
    if (m_encrypted || (compressed && net::usesBlockFrames()))
        removePadding(message);
    if (compressed)
        message.fillBuffer(m_inflater.inflate(message.getUnreadBytes()));
}

void FrameCodec::verifyChecksum(InputMessage& message) const
{
    const uint32_t checksum = message.getU32();
    if (checksum == checksumOf(message.getUnreadBytes()))
        return;

    std::string header;
    for (const uint8_t byte : stdext::as_bytes(message.getBuffer().substr(0, getHeaderSize())))
        header += fmt::format("{:02X} ", byte);
    throw stdext::exception("got a network message with invalid checksum, header: {}, size: {}", header,
                            message.getMessageSize());
}

void FrameCodec::decrypt(InputMessage& message) const
{
    const std::span<uint8_t> blocks = message.getUnreadBytes();
    if (blocks.size() % xtea::blockSize != 0)
        failDecryption("invalid encrypted network message");
    xtea::decrypt(blocks, m_key);
}
