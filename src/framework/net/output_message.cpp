/*
 * Builds an outgoing message in a fixed buffer whose front is kept free for header fields. The add
 * functions claim room through append, which checks the bounds before it changes anything. Once
 * the body is complete, enclose extends it into the reserve in front and over padding behind, so
 * the body itself never moves.
 */
#include "framework/net/output_message.h"

#include "framework/config/crypt.h"
#include "framework/util/exception.h"

#include <algorithm>

// Every request makes a message of its own, so the 64 KiB buffer is left as it comes.
OutputMessage::OutputMessage() // NOLINT(cppcoreguidelines-pro-type-member-init)
{
    reset();
}

void OutputMessage::reset()
{
    m_headerPos = m_writePos = net::headerReserve();
    m_size = 0;
}

void OutputMessage::setBuffer(const std::string& content)
{
    reset();
    addBytes(content);
}

std::string_view OutputMessage::getBuffer() const
{
    // setMessageSize checks nothing, so the range is checked before a view of it is made.
    if (m_headerPos + m_size > m_buffer.size())
        throwBufferFull();
    return stdext::as_text({m_buffer.data() + m_headerPos, m_size});
}

void OutputMessage::addString(std::string_view text)
{
    // A text of exactly 65,536 bytes passes here but cannot fit in append, so the count below is
    // never truncated.
    if (text.size() > net::messageBufferSize)
        throw stdext::exception("string length > {}", net::messageBufferSize);
    uint8_t* target = append(sizeof(uint16_t) + text.size());
    stdext::write_le(target, static_cast<uint16_t>(text.size()));
    std::copy(text.begin(), text.end(), target + sizeof(uint16_t));
}

void OutputMessage::addBytes(const std::string& bytes)
{
    std::memcpy(append(bytes.size()), bytes.data(), bytes.size());
}

void OutputMessage::addPaddingBytes(int count, uint8_t byte)
{
    // A negative count would turn into a huge size when cast.
    if (count > 0)
        std::fill_n(append(static_cast<size_t>(count)), count, byte);
}

void OutputMessage::encryptRsa()
{
    const auto blockSize = static_cast<size_t>(g_crypt.rsaGetSize());
    if (m_size < blockSize)
        throw stdext::exception("insufficient bytes in buffer to encrypt");
    // setWritePos may have put the position nearer to the buffer's start than one block, and the
    // subtraction below would wrap. With a block of 128 and a position of 200, bytes 72 to 199 are
    // encrypted.
    if (m_writePos < blockSize)
        throwBufferFull();
    if (blockSize == 0 || !g_crypt.rsaEncrypt(std::span(m_buffer).subspan(m_writePos - blockSize, blockSize)))
        throw stdext::exception("rsa encryption failed");
}

std::span<uint8_t> OutputMessage::enclose(size_t headerSize, size_t paddingSize)
{
    const size_t end = m_headerPos + m_size;
    if (headerSize > m_headerPos || end + paddingSize > m_buffer.size())
        throwBufferFull();
    // Cleared explicitly, because the buffer is uninitialised and may hold bytes of an earlier
    // message. A 10-byte body with a 6-byte header and 2 of padding becomes 18 bytes.
    std::fill_n(m_buffer.data() + end, paddingSize, 0);
    m_headerPos -= headerSize;
    m_writePos = end + paddingSize;
    m_size += headerSize + paddingSize;
    return {m_buffer.data() + m_headerPos, m_size};
}

void OutputMessage::throwBufferFull()
{
    throw stdext::exception("OutputMessage max buffer size reached");
}
