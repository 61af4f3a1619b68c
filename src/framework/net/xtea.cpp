#include "framework/net/xtea.h"

#include "framework/net/wire.h"

namespace xtea {

namespace {

constexpr uint32_t cycles = 32;
constexpr uint32_t delta = 0x9E3779B9;

uint32_t mix(uint32_t word)
{
    return ((word << 4) ^ (word >> 5)) + word;
}

/// The blocks are independent, so one cycle runs over all of them before the next: the processor can then overlap
/// their work, where the cycles of a single block each wait for the one before.
template<typename Cycle>
void forEachBlock(std::span<uint8_t> blocks, Cycle cycle)
{
    uint8_t* const end = blocks.data() + blocks.size();
    for (uint8_t* block = blocks.data(); block != end; block += blockSize) {
        auto first = stdext::read_le<uint32_t>(block);
        auto second = stdext::read_le<uint32_t>(block + sizeof(first));
        cycle(first, second);
        stdext::write_le(block, first);
        stdext::write_le(block + sizeof(first), second);
    }
}

struct CycleKeys {
    uint32_t first;
    uint32_t second;
};

CycleKeys keysOfCycle(const Key& key, uint32_t cycle)
{
    const uint32_t sum = cycle * delta;
    const uint32_t nextSum = sum + delta;
    return {sum + key[sum & 3], nextSum + key[(nextSum >> 11) & 3]};
}

} // namespace

void encrypt(std::span<uint8_t> blocks, const Key& key)
{
    for (uint32_t cycle = 0; cycle < cycles; ++cycle) {
        forEachBlock(blocks, [keys = keysOfCycle(key, cycle)](uint32_t& first, uint32_t& second) {
            first += mix(second) ^ keys.first;
            second += mix(first) ^ keys.second;
        });
    }
}

void decrypt(std::span<uint8_t> blocks, const Key& key)
{
    for (uint32_t cycle = cycles; cycle-- > 0;) {
        forEachBlock(blocks, [keys = keysOfCycle(key, cycle)](uint32_t& first, uint32_t& second) {
            second -= mix(first) ^ keys.second;
            first -= mix(second) ^ keys.first;
        });
    }
}

} // namespace xtea
