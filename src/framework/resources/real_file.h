#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Files by their real paths, outside the virtual file system.

/// Nothing unless it is a regular file that can be read whole.
std::optional<std::string> loadRegularFile(const std::string& path);

/// Gives a file the mode bits of another.
std::error_code copyModeBits(const std::string& source, const std::string& target);

/// Replaces the contents of an existing regular file, or of the one that a link points to, all at once or not at all.
std::error_code replaceRegularFile(const std::string& path, std::string_view bytes);
