#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace stdext {

/// Mixes an integer, or another hash, into the seed.
constexpr void hash_combine(uint64_t& seed, uint64_t hash)
{
    seed ^= hash + 0x9e3779b9 + (seed << 6) + (seed >> 2);
}

/// Both zeros and NaN count as the same value.
constexpr void hash_combine_float(uint64_t& seed, float value)
{
    constexpr uint64_t fnvOffset = 0xcbf29ce484222325;
    constexpr uint64_t fnvPrime = 0x100000001b3;
    const uint32_t bits = value < 0 || value > 0 ? std::bit_cast<uint32_t>(value) : 0;
    uint64_t hash = fnvOffset;
    for (int shift = 0; shift < 32; shift += 8)
        hash = (hash ^ ((bits >> shift) & 0xFF)) * fnvPrime;
    hash_combine(seed, hash);
}

/// Lets a container with std::string keys be searched by std::string_view, together with std::equal_to<>.
struct string_hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

} // namespace stdext
