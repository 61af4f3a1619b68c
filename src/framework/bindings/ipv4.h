#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Addresses as scripts know them: numbers with the first octet in the lowest byte.
namespace ipv4 {

std::string toText(uint32_t address);

/// Throws std::invalid_argument for anything but four dotted decimal numbers.
uint32_t fromText(std::string_view text);

/// In ascending order, without the addresses that end in 0 or 255. From a prefix length of 32 on, the
/// address alone. Throws for a prefix length below 8, whose list would not fit into memory.
std::vector<uint32_t> listSubnetAddresses(uint32_t address, uint8_t prefixLength);

} // namespace ipv4
