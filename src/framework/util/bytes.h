#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace stdext {

static_assert(std::endian::native == std::endian::little);

/// Reads a little-endian number at any alignment; the caller has checked the bounds.
template<class T>
    requires std::is_arithmetic_v<T>
T read_le(const void* source)
{
    T value;
    std::memcpy(&value, source, sizeof value);
    return value;
}

/// Writes a little-endian number at any alignment; the caller has checked the bounds.
template<class T>
    requires std::is_arithmetic_v<T>
void write_le(void* target, T value)
{
    std::memcpy(target, &value, sizeof value);
}

inline std::span<const uint8_t> as_bytes(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view as_text(std::span<const uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace stdext
