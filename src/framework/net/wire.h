#pragma once

#include "framework/net/client_profile.h"
#include "framework/util/bytes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace net {

using ByteView = std::span<const uint8_t>;

/// Bytes that several queues or threads hold at once, and that therefore never change.
using SharedBytes = std::shared_ptr<const std::vector<uint8_t>>;

constexpr size_t messageBufferSize = 65536;

/// The room that a new message keeps in front of its body for the frame's fields.
inline size_t headerReserve()
{
    return usesBlockFrames() ? 7 : 8;
}

} // namespace net
