#pragma once

#include "framework/core/lua_object.h"
#include "framework/net/wire.h"

#include <array>
#include <string>

class InputMessage;
using InputMessagePtr = std::shared_ptr<InputMessage>;

/// A received message. Integers are little-endian, and a string is a 16-bit count followed by that many bytes.
/// A read past the end throws stdext::exception and leaves the read position where it was. Logic thread only.
class InputMessage final : public LuaObject {
public:
    static InputMessagePtr create() { return std::make_shared<InputMessage>(); }

    InputMessage() { reset(); }

    /// Empties the message. `headerSize` is how much of the header reserve the frame's fields are going to fill.
    void reset(size_t headerSize = 0);

    /// Replaces the content, which is then read from its first byte.
    void setBuffer(const std::string& content);
    std::string_view getBuffer() const;

    uint8_t getU8() { return get<uint8_t>(); }
    uint16_t getU16() { return get<uint16_t>(); }
    uint32_t getU32() { return get<uint32_t>(); }
    uint64_t getU64() { return get<uint64_t>(); }
    std::string getString();

    /// A count of decimal places, then a 32-bit value with a bias of 2^31 - 1.
    double getDouble();

    uint8_t peekU8() const { return peek<uint8_t>(); }
    uint16_t peekU16() const { return peek<uint16_t>(); }
    uint32_t peekU32() const { return peek<uint32_t>(); }
    uint64_t peekU64() const { return peek<uint64_t>(); }

    /// A copy of at most `count` unread bytes.
    std::vector<uint8_t> peekBytes(int count) const;

    /// Throws unless `count` more bytes can be read.
    void checkRead(size_t count) const
    {
        if (m_readPos > m_end || count > m_end - m_readPos)
            throwEndReached();
    }

    /// Steps over bytes that must be there.
    void discard(size_t count)
    {
        checkRead(count);
        m_readPos += count;
    }

    /// Moves the read position modulo 65,536 without a check; a negative count steps back.
    void skipBytes(int count);

    /// Decrypts the next `size` bytes in place if that is the key's size, then reads one byte, which is 0 in a
    /// block that was encrypted for this key.
    bool decryptRsa(int size);

    /// An index into the buffer, good only for setReadPos.
    size_t getReadPos() const { return m_readPos; }
    void setReadPos(size_t position) { m_readPos = position; }

    int getReadSize() const { return static_cast<int>(m_readPos) - static_cast<int>(m_headerPos); }
    int getUnreadSize() const { return static_cast<int>(m_end) - static_cast<int>(m_readPos); }
    int getMessageSize() const { return static_cast<int>(m_end - m_headerPos); }
    bool eof() const { return m_readPos >= m_end; }

    /// Makes `bytes` the unread part, in place of whatever was unread.
    void fillBuffer(net::ByteView bytes);

    /// The unread part, which the framing decrypts in place.
    std::span<uint8_t> getUnreadBytes();

    /// Cuts the message off `count` bytes after the read position.
    void keepUnread(size_t count);

private:
    [[noreturn]] static void throwEndReached();

    template<typename Integer>
    Integer peek() const
    {
        checkRead(sizeof(Integer));
        return stdext::read_le<Integer>(m_buffer.data() + m_readPos);
    }

    template<typename Integer>
    Integer get()
    {
        const auto value = peek<Integer>();
        m_readPos += sizeof(Integer);
        return value;
    }

    // The message is m_buffer[m_headerPos, m_end), and m_end never lies beyond the buffer.
    size_t m_headerPos = 0;
    size_t m_readPos = 0;
    size_t m_end = 0;
    std::array<uint8_t, net::messageBufferSize> m_buffer{};
};
