#pragma once

#include <cstdint>

namespace Qvn {

/// What kind of line a chat or text message is. The values run from 0 to 56 and the scripts give them their names;
/// these are the ones that the client itself tells apart.
enum class MessageMode : uint8_t {
    None = 0,
    Say = 1,
    Whisper = 2,
    Yell = 3,
    /// A server byte without a translation.
    Invalid = 255,
};

inline constexpr int messageModeCount = 57;

} // namespace Qvn
