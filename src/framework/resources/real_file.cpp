/*
 * Loads and replaces files by their real paths. A replacement is written to a temporary file,
 * given the target's mode bits and then renamed over the target, so the old contents stay in place
 * until the new ones are complete. Failures come back as an empty optional or an error code.
 */
#include "framework/resources/real_file.h"

#include "framework/platform/durable_file.h"
#include "framework/platform/platform.h"
#include "framework/resources/vfs.h"

#include <fmt/core.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

std::optional<std::string> loadRegularFile(const std::string& path)
{
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    if (error || size > vfs::maxFileSize)
        return std::nullopt;

    std::string bytes(size, '\0');
    std::ifstream file(path, std::ios::binary);
    // Also fails when the file has shrunk since its size was taken, so a partly filled buffer is
    // not returned.
    if (!file.read(bytes.data(), std::ssize(bytes)))
        return std::nullopt;
    return bytes;
}

std::error_code copyModeBits(const std::string& source, const std::string& target)
{
    std::error_code error;
    const fs::perms mode = fs::status(source, error).permissions();
    if (!error)
        fs::permissions(target, mode, error);
    return error;
}

std::error_code replaceRegularFile(const std::string& path, std::string_view bytes)
{
    std::error_code error;
    // Resolves links first; otherwise the rename would replace the link itself.
    const fs::path target = fs::canonical(path, error);
    if (error)
        return error;

    // Several clients may share the directory, and a client's threads may write into it at once (screenshots are
    // saved on the thread pool), so each write has a name of its own.
    static std::atomic<uint64_t> writes = 0;
    // It lies beside the target because a rename cannot cross file systems.
    const fs::path temporary =
        target.parent_path() / fmt::format(".saving-{}-{}", g_platform.getProcessId(), writes.fetch_add(1));
    error = writeDurableFile(temporary, bytes);
    if (!error)
        error = copyModeBits(target, temporary);
    if (!error)
        fs::rename(temporary, target, error);
    if (error) {
        // A separate code keeps the cleanup from overwriting the error that is returned.
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    return error;
}
