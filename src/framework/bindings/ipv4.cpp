/*
 * Converts IPv4 addresses between text and the scripts' numbers, which hold the first octet in the
 * lowest byte, and lists the addresses of a subnet.
 */
#include "framework/bindings/ipv4.h"

#include "framework/util/exception.h"
#include "framework/util/strings.h"

#include <charconv>
#include <stdexcept>

namespace {

constexpr int addressBits = 32;
// A prefix of 8 leaves 24 host bits, which limits a list to 16,777,216 steps.
constexpr int shortestPrefix = 8;

/// Between the scripts' order and the one in which addresses count up.
constexpr uint32_t swapOctets(uint32_t address)
{
    return address << 24 | (address & 0xFF00U) << 8 | (address >> 8 & 0xFF00U) | address >> 24;
}

} // namespace

std::string ipv4::toText(uint32_t address)
{
    return fmt::format("{}.{}.{}.{}", address & 0xFFU, address >> 8 & 0xFFU, address >> 16 & 0xFFU, address >> 24);
}

uint32_t ipv4::fromText(std::string_view text)
{
    const std::vector<std::string_view> pieces = stdext::split_all(text, '.');
    bool valid = pieces.size() == 4;
    uint32_t address = 0;
    for (const std::string_view piece : pieces) {
        uint8_t octet = 0;
        const char* end = piece.data() + piece.size();
        const auto parsed = std::from_chars(piece.data(), end, octet);
        // An empty piece, 256, which does not fit uint8_t, and "1x", which leaves a rest, all
        // clear the flag.
        valid = valid && parsed.ec == std::errc() && parsed.ptr == end;
        address = address << 8 | octet;
    }
    if (!valid)
        throw std::invalid_argument(fmt::format("invalid IPv4 address '{}'", text));
    return swapOctets(address);
}

std::vector<uint32_t> ipv4::listSubnetAddresses(uint32_t address, uint8_t prefixLength)
{
    // Also keeps the shift below under 32 bits, where it would be undefined.
    if (prefixLength >= addressBits)
        return {address};
    if (prefixLength < shortestPrefix)
        throw stdext::exception("the prefix length must be at least {}", shortestPrefix);

    const uint32_t hostMask = 0xFFFFFFFFU >> prefixLength;
    const uint32_t network = swapOctets(address) & ~hostMask;
    std::vector<uint32_t> addresses;
    for (uint32_t host = 0; host <= hostMask; ++host) {
        const uint32_t lastOctet = (network | host) & 0xFFU;
        // Applies to every block of 256, not only to the ends of the subnet: a prefix of 24 gives
        // 254 addresses, and one of 16 gives 256 times 254, or 65,024.
        if (lastOctet != 0 && lastOctet != 0xFF)
            addresses.push_back(swapOctets(network | host));
    }
    return addresses;
}
