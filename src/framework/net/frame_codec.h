#pragma once

#include "framework/net/frame_inflater.h"
#include "framework/net/xtea.h"

class InputMessage;
class OutputMessage;

/// Puts bodies into the game protocol's frames and takes them out again, in place.
///
///     before version 1405:  u16 bytes that follow | u32 check | u16 inner length | body | padding
///     from version 1405:    u16 blocks of 8 bytes | u32 check | u8 padding count | body | padding
///
/// The check field is a sequence number, whose top bit marks a compressed body, or else an Adler-32 of what
/// follows, or absent. XTEA covers everything after it. Before version 1405 the inner length and the padding
/// exist only with XTEA. Errors are thrown as stdext::exception. Logic thread only.
class FrameCodec {
public:
    static constexpr size_t sizeFieldSize = 2;

    /// How many bytes follow a frame's size field.
    static size_t getRemainingSize(uint16_t sizeField);

    void enableChecksum() { m_checksum = true; }
    void enableSequenceNumbers() { m_sequenced = true; }
    void enableXtea() { m_encrypted = true; }
    void setXteaKey(const xtea::Key& key) { m_key = key; }
    const xtea::Key& getXteaKey() const { return m_key; }

    /// The size of the fields in front of the body.
    size_t getHeaderSize() const;

    /// A message that has no room for its frame is left as it was.
    void frame(OutputMessage& message);

    /// Fills `message` so that its unread part is the body. From version 1405 a frame that is neither encrypted
    /// nor compressed keeps its padding count and its padding there.
    void unframe(uint16_t sizeField, net::ByteView remainder, InputMessage& message);

private:
    size_t getCheckFieldSize() const;
    size_t getInnerFieldSize() const;
    void verifyChecksum(InputMessage& message) const;
    void decrypt(InputMessage& message) const;

    bool m_checksum = false;
    bool m_sequenced = false;
    bool m_encrypted = false;
    xtea::Key m_key{};
    uint32_t m_packetNumber = 0;
    FrameInflater m_inflater;
};
