#pragma once

#include "framework/core/lua_object.h"
#include "framework/net/wire.h"

#include <array>
#include <string>

class OutputMessage;
using OutputMessagePtr = std::shared_ptr<OutputMessage>;

/// A message being built, in the encoding that InputMessage reads. Whatever does not fit the buffer throws
/// stdext::exception and leaves the message as it was. Logic thread only.
class OutputMessage final : public LuaObject {
public:
    static OutputMessagePtr create() { return std::make_shared<OutputMessage>(); }

    OutputMessage();

    void reset();
    void setBuffer(const std::string& content);
    std::string_view getBuffer() const;

    void addU8(uint8_t value) { stdext::write_le(append(sizeof(value)), value); }
    void addU16(uint16_t value) { stdext::write_le(append(sizeof(value)), value); }
    void addU32(uint32_t value) { stdext::write_le(append(sizeof(value)), value); }
    void addU64(uint64_t value) { stdext::write_le(append(sizeof(value)), value); }
    void addString(std::string_view text);

    /// Appends the bytes as they are, with no count in front.
    void addBytes(const std::string& bytes);
    void addPaddingBytes(int count, uint8_t byte = 0);

    /// Encrypts, in place, the block of the key's size that ends at the write position.
    void encryptRsa();

    /// The setters accept any value; it is checked by the operation that would use it.
    int getMessageSize() const { return static_cast<int>(m_size); }
    void setMessageSize(uint16_t size) { m_size = size; }
    int getWritePos() const { return static_cast<int>(m_writePos); }
    void setWritePos(uint16_t position) { m_writePos = position; }

    /// Grows the message by a frame's fields in front, which the caller fills in, and by zero bytes behind.
    /// Returns the whole message.
    std::span<uint8_t> enclose(size_t headerSize, size_t paddingSize);

private:
    [[noreturn]] static void throwBufferFull();

    /// Claims `count` bytes at the write position.
    uint8_t* append(size_t count)
    {
        if (m_writePos + count > m_buffer.size())
            throwBufferFull();
        m_writePos += count;
        m_size += count;
        return m_buffer.data() + m_writePos - count;
    }

    size_t m_headerPos = 0;
    size_t m_writePos = 0;
    size_t m_size = 0;
    std::array<uint8_t, net::messageBufferSize> m_buffer;
};
