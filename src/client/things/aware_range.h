#pragma once

#include <cstdint>

/// How many cells the server describes on each side of the centre.
struct AwareRange {
    uint8_t left = 0;
    uint8_t top = 0;
    uint8_t right = 0;
    uint8_t bottom = 0;

    constexpr int horizontal() const { return left + right + 1; }
    constexpr int vertical() const { return top + bottom + 1; }

    constexpr bool operator==(const AwareRange&) const = default;
};
