#pragma once

#include <cstdint>
#include <string>
#include <string_view>

uint32_t crc32Of(std::string_view bytes);

/// Hexadecimal, without leading zeros.
std::string crc32Text(std::string_view bytes, bool upperCase = false);

/// 64 lower-case hexadecimal digits; "" when the digest cannot be computed.
std::string sha256Text(std::string_view bytes);
