#pragma once

#include <system_error>

namespace net {

/// The peer hung up, a relay session ended or a playback ran out. Its value, 2, is also that of a system error,
/// so compare whole codes: `error == net::endOfFile()`.
std::error_code endOfFile();

/// The system's ETIMEDOUT.
std::error_code timedOut();

/// The system's EPROTO: the peer sent something that cannot be read.
std::error_code protocolError();

} // namespace net
