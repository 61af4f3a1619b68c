#pragma once

#include <array>
#include <cstdint>
#include <span>

/// XTEA with 32 cycles, in place, over independent blocks of two little-endian words.
namespace xtea {

using Key = std::array<uint32_t, 4>;

constexpr size_t blockSize = 8;

/// The size of `blocks` must be a multiple of the block size.
void encrypt(std::span<uint8_t> blocks, const Key& key);
void decrypt(std::span<uint8_t> blocks, const Key& key);

} // namespace xtea
