/*
 * Answers questions about files, memory, processor and device from the environment, the file
 * system and /proc. Each system query is made afresh, while the device comes from m_device, which
 * start-up may replace. File system errors become a result instead of an exception.
 */
#include "framework/platform/platform.h"

#include "framework/util/math.h"
#include "framework/util/strings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

Platform g_platform;

namespace {

std::string withTrailingSlash(std::string path)
{
    // An empty path stays empty: a slash would turn an unknown current directory into the root.
    if (!path.empty() && !path.ends_with('/'))
        path += '/';
    return path;
}

double pagesToBytes(double pages)
{
    return pages * static_cast<double>(sysconf(_SC_PAGESIZE));
}

} // namespace

std::string Platform::getTempPath() const
{
    const char* directory = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; "/var/tmp" becomes "/var/tmp/".
    return withTrailingSlash(directory && *directory ? directory : "/tmp");
}

std::string Platform::getCurrentDir() const
{
    std::error_code error;
    return withTrailingSlash(std::filesystem::current_path(error));
}

bool Platform::fileExists(const std::string& path) const
{
    struct stat status {};
    // stat follows symbolic links, so a dangling link counts as missing and a link to a directory
    // as a directory.
    return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool Platform::copyFile(const std::string& source, const std::string& target) const
{
    std::error_code error;
    return std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error);
}

bool Platform::removeFile(const std::string& path) const
{
    return unlink(path.c_str()) == 0;
}

int64_t Platform::getFileModificationTime(const std::string& path) const
{
    constexpr int64_t secondsFrom1601To1970 = 11'644'473'600;
    constexpr int64_t unitsPerSecond = 10'000'000;
    constexpr int64_t nanosPerUnit = 100;

    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return 0;
    // A file changed 1 s and 500 ns after the start of 1970 gives 11644473601 * 10000000 + 5 =
    // 116444736010000005.
    const auto seconds = stdext::wrapping_add(secondsFrom1601To1970, status.st_mtim.tv_sec);
    return stdext::wrapping_add(stdext::wrapping_mul(seconds, unitsPerSecond), status.st_mtim.tv_nsec / nanosPerUnit);
}

std::string Platform::getCPUName() const
{
    std::ifstream cpuInfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuInfo, line);) {
        // The first processor's entry answers for all. Without a colon, find returns npos, npos +
        // 1 wraps to 0 and the whole line is kept.
        if (line.starts_with("model name"))
            return std::string(stdext::trimmed(std::string_view(line).substr(line.find(':') + 1)));
    }
    return {};
}

double Platform::getTotalSystemMemory() const
{
    return pagesToBytes(static_cast<double>(sysconf(_SC_PHYS_PAGES)));
}

double Platform::getMemoryUsage() const
{
    double mapped = 0;
    double resident = 0;
    // The resident size is the second field, so the first is read only to get past it. If the file
    // can't be opened, the result is 0.
    std::ifstream("/proc/self/statm") >> mapped >> resident;
    return pagesToBytes(resident);
}

std::string Platform::getDeviceShortName(DeviceType type) const
{
    return std::string(shortName(type == DeviceType::None ? m_device.type : type));
}

std::string Platform::getOsShortName(OperatingSystem os) const
{
    return std::string(shortName(os == OperatingSystem::None ? m_device.os : os));
}
