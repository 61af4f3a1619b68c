#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

/// The Sec-WebSocket-Accept that answers a request's Sec-WebSocket-Key.
std::string webSocketAcceptFor(std::string_view key);

/// A server's frame of a message, unmasked, its size written as briefly as it can be: `first` holds its flags and
/// opcode.
std::string serverFrame(uint8_t first, std::string_view payload);

/// A text of that many bytes, of words in a random order: it compresses, but not to nothing.
std::string wordsOfSize(size_t size, uint32_t seed);

/// Compresses messages as a permessage-deflate peer does, each to a payload without the tail that the extension leaves
/// out, within a window of `windowBits`; each message after the first refers back to those before it unless told not
/// to.
class MessageDeflater {
public:
    explicit MessageDeflater(int windowBits = 15, bool keepsContext = true);
    ~MessageDeflater();
    MessageDeflater(const MessageDeflater&) = delete;
    MessageDeflater& operator=(const MessageDeflater&) = delete;

    std::string compress(std::string_view message);

private:
    struct State;
    std::unique_ptr<State> m_state;
    bool m_keepsContext;
};
