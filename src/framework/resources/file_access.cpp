#include "framework/core/logger.h"
#include "framework/platform/durable_file.h"
#include "framework/platform/platform.h"
#include "framework/resources/download_store.h"
#include "framework/resources/file_stream.h"
#include "framework/resources/paths.h"
#include "framework/resources/real_file.h"
#include "framework/resources/resource_manager.h"
#include "framework/resources/vfs.h"
#include "framework/util/exception.h"
#include "framework/util/strings.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

DownloadStore::Body downloadAt(std::string_view path)
{
    return path.starts_with(downloadsPrefix) ? g_downloads.find(path.substr(downloadsPrefix.size() - 1)) : nullptr;
}

[[noreturn]] void throwUnreadable(const std::string& path)
{
    throw stdext::exception("unable to open file '{}': {}", path, vfs::lastError());
}

/// Whether PhysicsFS takes the name, which then cannot lead out of the write directory.
bool isAcceptedName(std::string_view relative)
{
    return relative.find(':') == std::string_view::npos &&
           std::ranges::none_of(stdext::split_all(relative, '/'),
                                [](std::string_view element) { return element == "." || element == ".."; });
}

} // namespace

bool ResourceManager::fileExists(const std::string& path) const
{
    if (path.starts_with(downloadsPrefix))
        return downloadAt(path) != nullptr;
    return vfs::kindOf(resolvePath(path)) == vfs::Kind::File;
}

bool ResourceManager::fileExistsInWorkDir(const std::string& path) const
{
    const std::string relative = toWorkDirPath(path);
    std::error_code ignored;
    return !relative.empty() && fs::is_regular_file(fs::path(m_workDir) / relative, ignored);
}

bool ResourceManager::directoryExists(const std::string& path) const
{
    return path == "/downloads" || vfs::kindOf(resolvePath(path)) == vfs::Kind::Directory;
}

int64_t ResourceManager::getFileTime(const std::string& path) const
{
    return getRealDir(path).empty() ? 0 : g_platform.getFileModificationTime(getRealPath(path));
}

std::string ResourceManager::readFileContents(const std::string& path) const
{
    const std::string resolved = resolvePath(path);
    if (const DownloadStore::Body download = downloadAt(resolved))
        return *download;
    std::optional<std::string> bytes = vfs::readFile(resolved);
    if (!bytes)
        throwUnreadable(resolved);
    return std::move(*bytes);
}

std::string ResourceManager::readFileContentsFromWorkDir(const std::string& path) const
{
    const std::string relative = toWorkDirPath(path);
    if (relative.empty())
        throw stdext::exception("invalid workdir file path '{}'", path);
    const std::string realPath = fs::path(m_workDir) / relative;
    std::optional<std::string> bytes = loadRegularFile(realPath);
    if (!bytes)
        throw stdext::exception("unable to open workdir file '{}'", realPath);
    return std::move(*bytes);
}

FileStreamPtr ResourceManager::openFile(const std::string& path) const
{
    const std::string resolved = resolvePath(path);
    vfs::File file = vfs::openRead(resolved);
    if (!file)
        throwUnreadable(resolved);
    return std::make_shared<FileStream>(resolved, file.release(), false);
}

FileStreamPtr ResourceManager::createFile(const std::string& path)
{
    vfs::File file = vfs::openWrite(path);
    if (!file)
        throw stdext::exception("failed to create file '{}': {}", path, vfs::lastError());
    return std::make_shared<FileStream>(path, file.release(), true);
}

bool ResourceManager::writeFileContents(const std::string& path, std::string_view data)
{
    const std::string relative = normalizePath(path);
    const std::string realPath = vfs::writePathOf(relative);
    std::error_code ignored;
    const fs::file_status before = fs::status(realPath, ignored);
    // Renaming would destroy a device rather than write to it. A name that PhysicsFS would refuse goes on to be
    // refused below.
    if (fs::is_other(before) && isAcceptedName(relative))
        return writeInPlace(realPath, data);

    // Opening for appending checks the name and the right to write, and harms nothing.
    if (!vfs::openAppend(relative)) {
        g_logger.error(vfs::lastError());
        return false;
    }
    const std::error_code error = replaceRegularFile(realPath, data);
    if (!error)
        return true;

    if (!fs::exists(before))
        fs::remove(fs::canonical(realPath, ignored), ignored);
    g_logger.error(error.message());
    return false;
}

bool ResourceManager::writeInPlace(const std::string& realPath, std::string_view data)
{
    // Not through PhysicsFS, which cannot close a file that it cannot sync, and devices cannot be synced.
    const std::error_code error = writeToDevice(realPath, data);
    if (error)
        g_logger.error(error.message());
    return !error;
}

bool ResourceManager::writeFileAndDirectories(const std::string& path, std::string_view data)
{
    return createDirectories(fs::path(normalizePath(path)).parent_path()) && writeFileContents(path, data);
}

bool ResourceManager::writeFileContentsToWorkDir(const std::string& path, std::string_view data)
{
    return writingToWorkDir([&] { return writeFileAndDirectories(path, data); });
}

bool ResourceManager::deleteFile(const std::string& path)
{
    // To PhysicsFS the root is the write directory itself, which it would remove when empty.
    const std::string resolved = resolvePath(path);
    return !normalizePath(resolved).empty() && PHYSFS_isInit() != 0 && PHYSFS_delete(resolved.c_str()) != 0;
}

bool ResourceManager::makeDir(const std::string& path)
{
    return vfs::makeDirectory(path);
}

bool ResourceManager::createDirectories(const std::string& path)
{
    std::string prefix;
    for (const std::string& element : stdext::split(path, "/")) {
        if (element == ".")
            continue;
        prefix += (prefix.empty() ? "" : "/") + element;

        std::error_code ignored;
        const fs::file_status status = fs::status(vfs::writePathOf(prefix), ignored);
        if (fs::exists(status) && !fs::is_directory(status)) {
            g_logger.error("Unable to create directory '{}': path is a file", prefix);
            return false;
        }
        if (!vfs::makeDirectory(prefix)) {
            g_logger.error("Unable to create directory '{}': {}", prefix, vfs::lastError());
            return false;
        }
    }
    return true;
}
