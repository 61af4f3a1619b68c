#pragma once

#include <cstdint>

/// How a draw is blended with what is already there.
enum class CompositionMode : int32_t {
    NORMAL,
    MULTIPLY,
    ADD, ///< Weighs both sides by one minus the source colour; it is not a plain sum.
    REPLACE,
    DESTINATION_BLENDING,
    LIGHT,
};

/// The values are OpenGL's.
enum class BlendEquation : uint32_t {
    ADD = 0x8006,
    MIN = 0x8007,
    MAX = 0x8008,
    SUBTRACT = 0x800A,
    REVERSE_SUBTRACT = 0x800B,
};
