#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class LoopbackPeer;

/// A game server's side of the frames. It shares no code with the client's framing.
struct ServerFraming {
    bool blockFrames = false; ///< As from client version 1405.
    bool checksum = false;
    bool sequenced = false;
    std::optional<std::array<uint32_t, 4>> key = std::nullopt;

    /// `compressed` only sets the flag; the body is taken as it is.
    std::string frame(const std::string& body, bool compressed = false) const;

    /// Waits for the client's next frame. A wrong checksum fails the test.
    std::string receiveBody(LoopbackPeer& peer) const;
};

/// XTEA as it is published, a block at a time.
void encipherBlocks(std::string& blocks, const std::array<uint32_t, 4>& key);
void decipherBlocks(std::string& blocks, const std::array<uint32_t, 4>& key);

/// A complete raw deflate stream.
std::string deflateWhole(const std::string& bytes);
