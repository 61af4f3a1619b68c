#pragma once

#include <cstdint>
#include <string_view>

/// In a query, `None` stands for the current device.
enum class DeviceType : int32_t { None = 0, Desktop, Mobile, Browser, Console };
/// In a query, `None` stands for the current system.
enum class OperatingSystem : int32_t { None = 0, Windows, Linux, MacOS, Android, IOS };

/// What the program presents itself as; modules and style files are chosen by it.
struct Device {
    DeviceType type = DeviceType::None;
    OperatingSystem os = OperatingSystem::None;

    bool operator==(const Device&) const = default;
};

/// "" for a value without a short name.
std::string_view shortName(DeviceType type);
std::string_view shortName(OperatingSystem os);

/// `None` for a text that is no short name.
DeviceType deviceTypeByName(std::string_view name);
OperatingSystem operatingSystemByName(std::string_view name);
