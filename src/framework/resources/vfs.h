#pragma once

#include "framework/util/handle.h"

#include <physfs.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// PhysicsFS as this folder uses it: symbolic links count as what they point to, transfers are whole or failed, and
// calls fail instead of crashing while it is not running. Paths are taken as they are. After a failure lastError()
// tells why.
namespace vfs {

using File = stdext::unique_handle<PHYSFS_File, PHYSFS_close>;

enum class Kind { Missing, File, Directory };

/// The largest file that is read into memory.
inline constexpr int64_t maxFileSize = std::numeric_limits<int32_t>::max();

std::string lastError();

Kind kindOf(const std::string& path);
/// The mounted directory or archive that provides the path, or "".
std::string mountOf(const std::string& path);
std::vector<std::string> namesIn(const std::string& directory);

/// Refuses a directory.
File openRead(const std::string& path);
/// The whole of a file that is positioned at its start.
std::optional<std::string> readAll(PHYSFS_File* file);
std::optional<std::string> readFile(const std::string& path);

// These work in the write directory.
File openWrite(const std::string& path);
File openAppend(const std::string& path);
bool writeAll(PHYSFS_File* file, std::string_view bytes);
/// Creates missing parents too.
bool makeDirectory(const std::string& path);
/// The real path that a write would go to, unchecked; "" without a write directory.
std::string writePathOf(const std::string& path);
/// The directory must exist. A refusal keeps the previous one.
bool setWriteDirectory(const std::string& directory);

} // namespace vfs
