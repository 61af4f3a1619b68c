#include "framework/net/record_file.h"

#include <algorithm>
#include <filesystem>

namespace net {

std::string getRecordPath(std::string_view name)
{
    const std::filesystem::path path(name);
    const bool climbs = std::find(path.begin(), path.end(), "..") != path.end();
    if (climbs || path.has_root_path() || name.find('\0') != std::string_view::npos)
        return {};
    return (recordsDirectory / path).string();
}

} // namespace net
