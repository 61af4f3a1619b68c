#include "framework/platform/device.h"

#include <array>

namespace {

// Indexed by the enumerations.
constexpr std::array<std::string_view, 5> deviceNames{"", "desktop", "mobile", "", "console"};
constexpr std::array<std::string_view, 6> systemNames{"", "windows", "linux", "macos", "android", "ios"};

template<typename Enum, typename Names>
std::string_view nameOf(Enum value, const Names& names)
{
    const auto index = static_cast<size_t>(value);
    return index < names.size() ? names[index] : std::string_view();
}

template<typename Enum, typename Names>
Enum valueOf(std::string_view name, const Names& names)
{
    for (size_t index = 0; index < names.size(); ++index) {
        if (names[index] == name)
            return static_cast<Enum>(index);
    }
    return Enum::None;
}

} // namespace

std::string_view shortName(DeviceType type)
{
    return nameOf(type, deviceNames);
}

std::string_view shortName(OperatingSystem os)
{
    return nameOf(os, systemNames);
}

DeviceType deviceTypeByName(std::string_view name)
{
    return valueOf<DeviceType>(name, deviceNames);
}

OperatingSystem operatingSystemByName(std::string_view name)
{
    return valueOf<OperatingSystem>(name, systemNames);
}
