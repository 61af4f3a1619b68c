#include "framework/core/logger.h"
#include "framework/platform/durable_file.h"
#include "framework/platform/platform.h"
#include "framework/resources/download_store.h"
#include "framework/resources/real_file.h"
#include "framework/resources/resource_manager.h"

#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view newMark = "-new-";
constexpr std::string_view oldMark = "-old-";

/// A file name read as key + mark + digits + extension. Only an update copy has a mark and digits.
struct ExecutableName {
    std::string key;
    std::string_view mark;
    std::string extension;

    explicit ExecutableName(const fs::path& path) : key(path.stem()), extension(path.extension())
    {
        const std::string_view head = std::string_view(key).substr(0, key.find_last_not_of("0123456789") + 1);
        for (const std::string_view candidate : {newMark, oldMark}) {
            if (head.size() < key.size() && head.ends_with(candidate))
                mark = candidate;
        }
        if (isUpdateCopy())
            key.resize(head.size() - mark.size());
    }

    bool isUpdateCopy() const { return !mark.empty(); }
    bool isSameProgram(const ExecutableName& other) const { return key == other.key && extension == other.extension; }
};

fs::path updateCopyPath(const fs::path& executable, std::string_view mark, std::time_t time)
{
    const ExecutableName name(executable);
    const fs::path path = executable.parent_path() / fmt::format("{}{}{}{}", name.key, mark, time, name.extension);
    // The running file may be an update copy itself.
    return path == executable ? updateCopyPath(executable, mark, time + 1) : path;
}

/// The other regular files of the same program beside the executable.
std::vector<fs::path> findCopies(const fs::path& executable)
{
    const ExecutableName program(executable);
    std::vector<fs::path> copies;
    std::error_code error;
    for (fs::directory_iterator entry(executable.parent_path(), error); !error && entry != fs::end(entry);
         entry.increment(error)) {
        std::error_code ignored;
        if (entry->path().filename() != executable.filename() && program.isSameProgram(ExecutableName(entry->path())) &&
            fs::is_regular_file(entry->symlink_status(ignored)))
            copies.push_back(entry->path());
    }
    return error ? std::vector<fs::path>() : copies;
}

/// A new copy gets its mode bits last, so one that was left half written is never started.
bool mayBeStarted(const fs::path& copy)
{
    std::error_code error;
    const fs::perms mode = fs::status(copy, error).permissions();
    return !error && (mode & fs::perms::owner_exec) != fs::perms::none && ExecutableName(copy).mark != oldMark;
}

/// The earliest possible time for a file that cannot be examined.
fs::file_time_type writeTime(const fs::path& path)
{
    std::error_code ignored;
    return fs::last_write_time(path, ignored);
}

void removeQuietly(const fs::path& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

bool moveFile(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    return !error;
}

} // namespace

void ResourceManager::updateExecutable(const std::string& name)
{
    if (name.size() <= 2)
        g_logger.fatal("Invalid executable name");
    const std::string key = name.substr(name.starts_with('/') ? 1 : 0);
    const DownloadStore::Body body = g_downloads.find(key);
    if (!body)
        g_logger.fatal("Cannot find executable: {} in downloads", key);

    const std::time_t now = std::time(nullptr);
    const std::string newPath = updateCopyPath(m_executablePath, newMark, now);
    const std::string oldPath = updateCopyPath(m_executablePath, oldMark, now);

    g_logger.info("Updating binary file: {}", m_executablePath);
    if (writeDurableFile(newPath, *body))
        g_logger.fatal("Can't write {}", newPath);
    if (copyModeBits(m_executablePath, newPath)) {
        removeQuietly(newPath);
        g_logger.fatal("Can't make {} executable", newPath);
    }
    if (!moveFile(m_executablePath, oldPath)) {
        removeQuietly(newPath);
        g_logger.fatal("Can't move the running executable: {}", m_executablePath);
    }
    if (!moveFile(newPath, m_executablePath)) {
        moveFile(oldPath, m_executablePath);
        g_logger.fatal("Can't install the new executable: {}", m_executablePath);
    }
    g_logger.info("Executable updated: {}", m_executablePath);
}

bool ResourceManager::launchNewestExecutable(const std::vector<std::string>& arguments)
{
    const fs::path running = m_executablePath;
    const std::vector<fs::path> copies = findCopies(running);

    fs::path newest = running;
    for (const fs::path& copy : copies) {
        if (mayBeStarted(copy) && writeTime(copy) > writeTime(newest))
            newest = copy;
    }
    for (const fs::path& copy : copies) {
        if (copy != newest && ExecutableName(copy).isUpdateCopy())
            removeQuietly(copy);
    }
    return newest != running && g_platform.spawnProcess(newest, arguments);
}
