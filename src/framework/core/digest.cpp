/*
 * CRC-32 through zlib and SHA-256 through OpenSSL, both given as hexadecimal text.
 */
#include "framework/core/digest.h"

#include "framework/util/bytes.h"
#include "framework/util/strings.h"

#include <fmt/core.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <array>

uint32_t crc32Of(std::string_view bytes)
{
    return static_cast<uint32_t>(crc32_z(0, stdext::as_bytes(bytes).data(), bytes.size()));
}

std::string crc32Text(std::string_view bytes, bool upperCase)
{
    const uint32_t crc = crc32Of(bytes);
    // No width is given, so a CRC of 0x00ab12cd comes out as the six digits `ab12cd`.
    return upperCase ? fmt::format("{:X}", crc) : fmt::format("{:x}", crc);
}

std::string sha256Text(std::string_view bytes)
{
    std::array<uint8_t, SHA256_DIGEST_LENGTH> digest{};
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, EVP_sha256(), nullptr) != 1)
        return {};
    return stdext::to_hex(stdext::as_text(digest));
}
