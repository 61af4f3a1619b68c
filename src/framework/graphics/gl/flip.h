#pragma once

#include <cstdint>

/// How a frame buffer is mirrored when it is drawn. Any other value counts as `None`.
enum class Flip : uint8_t { None, Horizontal, Vertical };
