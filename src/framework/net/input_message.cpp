/*
 * Holds one received message in a fixed buffer and hands it out value by value. A message is
 * prepared with reset and then fillBuffer, which puts the content at the read position; after
 * that, getters check the remaining length before they move that position towards the end.
 * Decryption works on the same bytes in place, so nothing is copied until a caller takes a string
 * or a vector.
 */
#include "framework/net/input_message.h"

#include "framework/config/crypt.h"
#include "framework/util/exception.h"

#include <algorithm>
#include <cmath>

void InputMessage::reset(size_t headerSize)
{
    // Starting headerSize bytes before the end of the reserve puts the body at
    // net::headerReserve() once the header has been read.
    m_headerPos = m_readPos = m_end = net::headerReserve() - headerSize;
}

void InputMessage::setBuffer(const std::string& content)
{
    reset();
    fillBuffer(stdext::as_bytes(content));
}

std::string_view InputMessage::getBuffer() const
{
    return stdext::as_text({m_buffer.data() + m_headerPos, m_end - m_headerPos});
}

std::string InputMessage::getString()
{
    // Only peeked, so that a string cut short throws in discard before anything is consumed. For a
    // length of 3, discard steps over 5 bytes and the text starts 3 before the new position.
    const size_t length = peekU16();
    discard(sizeof(uint16_t) + length);
    return std::string(stdext::as_text({m_buffer.data() + m_readPos - length, length}));
}

double InputMessage::getDouble()
{
    constexpr uint32_t bias = 0x7FFFFFFF;
    // Checks both fields together; otherwise a missing value would throw with the precision byte
    // already consumed.
    checkRead(sizeof(uint8_t) + sizeof(uint32_t));
    const int precision = getU8();
    // The subtraction wraps below the bias, which gives negative values: with precision 2, bias +
    // 150 reads as 1.5 and bias - 1 as -0.01.
    const auto value = static_cast<int32_t>(getU32() - bias);
    return value * (precision == 2 ? 0.01 : std::pow(10.0, -precision));
}

std::vector<uint8_t> InputMessage::peekBytes(int count) const
{
    count = std::min(count, getUnreadSize());
    if (count <= 0)
        return {};
    const uint8_t* first = m_buffer.data() + m_readPos;
    return {first, first + count};
}

void InputMessage::skipBytes(int count)
{
    // A negative count becomes a huge size_t, and the sum wraps back: -2 from position 10 gives 8.
    const size_t target = m_readPos + static_cast<size_t>(count);
    // The end of a message that fills the buffer is the one position that must not wrap.
    m_readPos = target == m_end ? target : target % net::messageBufferSize;
}

bool InputMessage::decryptRsa(int size)
{
    const auto blockSize = static_cast<size_t>(std::max(size, 0));
    checkRead(blockSize);
    // A failure is only noted here, so that the block's first byte is consumed either way.
    const bool failed =
        size > 0 && size == g_crypt.rsaGetSize() && !g_crypt.rsaDecrypt(getUnreadBytes().first(blockSize));
    return getU8() == 0 && !failed;
}

void InputMessage::fillBuffer(net::ByteView bytes)
{
    // setReadPos and skipBytes can leave the position before the message, where content must not
    // be written.
    if (m_readPos < m_headerPos || m_readPos + bytes.size() > m_buffer.size())
        throw stdext::exception("InputMessage max buffer size reached");
    std::copy(bytes.begin(), bytes.end(), m_buffer.data() + m_readPos);
    m_end = m_readPos + bytes.size();
}

std::span<uint8_t> InputMessage::getUnreadBytes()
{
    if (eof())
        return {};
    return {m_buffer.data() + m_readPos, m_end - m_readPos};
}

void InputMessage::keepUnread(size_t count)
{
    checkRead(count);
    // The lower bound keeps m_end from falling below m_headerPos, so that the sizes computed from
    // them cannot wrap.
    m_end = std::max(m_headerPos, m_readPos + count);
}

void InputMessage::throwEndReached()
{
    throw stdext::exception("InputMessage eof reached");
}
