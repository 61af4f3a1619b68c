/*
 * Wraps PhysicsFS so that the functions taking a path ask whether the library is initialised
 * before they rely on it. Reading goes through kindOf, which judges a link by its target, then
 * openRead and readAll; readFile chains the two. Where PhysicsFS itself stops at a link, the code
 * turns to std::filesystem with a real path built from a mount or the write directory. Failures
 * come back as null, nullopt, false or an empty value, and several branches set PhysicsFS's error
 * code by hand so that lastError() has a reason to give.
 */
#include "framework/resources/vfs.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace vfs {
namespace {

bool isRunning()
{
    return PHYSFS_isInit() != 0;
}

std::vector<std::string> takeList(char** list)
{
    const stdext::unique_handle<char*, PHYSFS_freeList> owner(list);
    std::vector<std::string> texts;
    // PhysicsFS ends a list with a null pointer, and a null list gives an empty vector.
    for (char** text = list; text && *text; ++text)
        texts.emplace_back(*text);
    return texts;
}

Kind kindOfLinkTarget(const std::string& path)
{
    const std::string mount = mountOf(path);
    std::error_code ignored;
    // PhysicsFS follows the links inside an archive by itself, to files only.
    if (!fs::is_directory(mount, ignored))
        return Kind::File;
    // fs::status follows a chain of links to its end, so a dangling link is reported as Missing.
    const fs::file_status target = fs::status(mount + "/" + path, ignored);
    if (!fs::exists(target))
        return Kind::Missing;
    return fs::is_directory(target) ? Kind::Directory : Kind::File;
}

} // namespace

std::string lastError()
{
    // Reading the code also resets it in PhysicsFS, so only the first call after a failure gets
    // the reason.
    const char* text = PHYSFS_getErrorByCode(isRunning() ? PHYSFS_getLastErrorCode() : PHYSFS_ERR_NOT_INITIALIZED);
    return text ? text : "unknown error";
}

Kind kindOf(const std::string& path)
{
    PHYSFS_Stat status{};
    if (!isRunning() || PHYSFS_stat(path.c_str(), &status) == 0)
        return Kind::Missing;
    if (status.filetype == PHYSFS_FILETYPE_SYMLINK)
        return kindOfLinkTarget(path);
    return status.filetype == PHYSFS_FILETYPE_DIRECTORY ? Kind::Directory : Kind::File;
}

std::string mountOf(const std::string& path)
{
    const char* mount = isRunning() ? PHYSFS_getRealDir(path.c_str()) : nullptr;
    return mount ? mount : "";
}

std::vector<std::string> namesIn(const std::string& directory)
{
    // Missing is also the answer while PhysicsFS is not running, so the calls below need no check
    // of their own.
    if (kindOf(directory) == Kind::Missing)
        return {};

    std::vector<std::string> names = takeList(PHYSFS_enumerateFiles(directory.c_str()));
    // PhysicsFS passes over a mount in which the directory is a link.
    const std::string relative = directory.substr(0, directory.find_last_not_of('/') + 1);
    for (const std::string& mount : takeList(PHYSFS_getSearchPath())) {
        const fs::path real = mount + "/" + relative;
        std::error_code error;
        // The trailing slashes had to go first: "maps/" would name the link's target, and the test
        // would say no.
        if (!fs::is_symlink(real, error))
            continue;
        for (fs::directory_iterator entry(real, error); !error && entry != fs::end(entry); entry.increment(error))
            names.push_back(entry->path().filename());
    }
    // std::unique drops equal neighbours only, hence the sort: b, a, b becomes a, b, b and then a,
    // b.
    std::ranges::sort(names);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

File openRead(const std::string& path)
{
    if (kindOf(path) == Kind::Directory) {
        PHYSFS_setErrorCode(PHYSFS_ERR_NOT_A_FILE);
        return nullptr;
    }
    return File(isRunning() ? PHYSFS_openRead(path.c_str()) : nullptr);
}

std::optional<std::string> readAll(PHYSFS_File* file)
{
    const int64_t length = PHYSFS_fileLength(file);
    if (length < 0 || length > maxFileSize) {
        PHYSFS_setErrorCode(PHYSFS_ERR_UNSUPPORTED);
        return std::nullopt;
    }

    // Filled step by step, so that a length which an archive merely claims touches no memory.
    constexpr size_t step = 1 << 20;
    const auto size = static_cast<size_t>(length);
    std::string bytes;
    // Reserving once spares the copies that growing step by step would cause.
    bytes.reserve(size);
    while (bytes.size() < size) {
        const size_t done = bytes.size();
        // A file of 2.5 MiB grows to 1, 2 and then 2.5 MiB. After a short read the resize below
        // cuts the unfilled tail, so that the next read continues right behind the last byte
        // received.
        bytes.resize(std::min(done + step, size));
        const int64_t count = PHYSFS_readBytes(file, bytes.data() + done, bytes.size() - done);
        // Zero bytes before the stated length means that the file ended early, which PhysicsFS
        // does not count as an error. A negative count keeps the reason PhysicsFS set.
        if (count == 0)
            PHYSFS_setErrorCode(PHYSFS_ERR_CORRUPT);
        if (count <= 0)
            return std::nullopt;
        bytes.resize(done + static_cast<size_t>(count));
    }
    return bytes;
}

std::optional<std::string> readFile(const std::string& path)
{
    const File file = openRead(path);
    return file ? readAll(file.get()) : std::nullopt;
}

File openWrite(const std::string& path)
{
    return File(isRunning() ? PHYSFS_openWrite(path.c_str()) : nullptr);
}

File openAppend(const std::string& path)
{
    return File(isRunning() ? PHYSFS_openAppend(path.c_str()) : nullptr);
}

bool writeAll(PHYSFS_File* file, std::string_view bytes)
{
    // A short write sets no error; the next attempt tells the reason.
    while (!bytes.empty()) {
        const int64_t count = PHYSFS_writeBytes(file, bytes.data(), bytes.size());
        if (count <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(count));
    }
    return true;
}

bool makeDirectory(const std::string& path)
{
    if (!isRunning())
        return false;
    if (PHYSFS_mkdir(path.c_str()) != 0)
        return true;

    // PhysicsFS has accepted the name, but it stumbles over a link to a directory.
    const PHYSFS_ErrorCode error = PHYSFS_getLastErrorCode();
    // Fetching the code cleared it, so it is put back for lastError().
    PHYSFS_setErrorCode(error);
    // These two must not reach create_directories: writePathOf checks no names and gives ""
    // without a write directory.
    if (error == PHYSFS_ERR_BAD_FILENAME || error == PHYSFS_ERR_NO_WRITE_DIR)
        return false;
    std::error_code ignored;
    fs::create_directories(writePathOf(path), ignored);
    // The disk is asked because create_directories also returns false for a directory that already
    // existed.
    return fs::is_directory(writePathOf(path), ignored);
}

std::string writePathOf(const std::string& path)
{
    const char* directory = isRunning() ? PHYSFS_getWriteDir() : nullptr;
    return directory ? directory + ("/" + path) : "";
}

bool setWriteDirectory(const std::string& directory)
{
    if (!isRunning())
        return false;

    // Given anything else, PhysicsFS would drop the present write directory and truncate a file of that name.
    std::error_code ignored;
    if (!fs::is_directory(directory, ignored)) {
        PHYSFS_setErrorCode(PHYSFS_ERR_NOT_FOUND);
        return false;
    }
    // PhysicsFS refuses the change while files are still open for writing in the present
    // directory.
    return PHYSFS_setWriteDir(directory.c_str()) != 0;
}

} // namespace vfs
