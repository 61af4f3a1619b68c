#pragma once

#include <cstddef>
#include <cstdint>

/// The pools in the order in which they reach the screen.
enum class DrawPoolType : uint8_t {
    MAP,
    CREATURE_INFORMATION,
    LIGHT,
    FOREGROUND_MAP,
    FOREGROUND,
    LAST, ///< No pool.
};

/// The layers of one pool; a later one covers an earlier one.
enum class DrawOrder : uint8_t { FIRST, SECOND, THIRD, FOURTH, FIFTH };

constexpr std::size_t drawPoolCount = static_cast<std::size_t>(DrawPoolType::LAST);
constexpr std::size_t drawOrderCount = static_cast<std::size_t>(DrawOrder::FIFTH) + 1;
