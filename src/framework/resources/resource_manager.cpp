/*
 * Starts and stops PhysicsFS, finds the work directory, chooses the write directory and maintains
 * the search path. addSearchPath() and removeSearchPath() keep m_searchPaths in step with the
 * mounts, and its entries also serve as prefixes for paths that do not mount as given. init() has
 * to come first, since mounting fails until PhysicsFS runs. setWriteDir() swaps the old write
 * directory's mount for the new one, and writingToWorkDir() uses it to switch to the work
 * directory for one action and back.
 */
#include "framework/resources/resource_manager.h"

#include "framework/core/app_state.h"
#include "framework/core/logger.h"
#include "framework/platform/durable_file.h"
#include "framework/platform/platform.h"
#include "framework/resources/vfs.h"
#include "framework/util/scope_exit.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

ResourceManager g_resources;

namespace {

// PhysicsFS takes 1 for appending, so the flag is turned round. The null mount point stands for
// the root of the virtual tree.
bool mount(const std::string& path, bool inFront)
{
    return PHYSFS_isInit() != 0 && PHYSFS_mount(path.c_str(), nullptr, inFront ? 0 : 1) != 0;
}

bool unmount(const std::string& path)
{
    return PHYSFS_isInit() != 0 && PHYSFS_unmount(path.c_str()) != 0;
}

std::optional<std::string> createUserDirectory(const std::string& option)
{
    std::error_code error;
    // Made absolute so that it still names the same place after a change of the current directory.
    std::string directory = fs::absolute(option, error);
    if (error) {
        g_logger.error("Unable to resolve user directory '{}': {}", option, error.message());
        return std::nullopt;
    }
    fs::create_directories(directory, error);
    if (error) {
        g_logger.error("Unable to create user directory '{}': {}", directory, error.message());
        return std::nullopt;
    }
    return directory;
}

// Only a directory that is newly made here is restricted to its owner; an existing one keeps its
// permissions. Empty preferences mean that getUserDir() found no directory, and then nothing is
// created.
std::optional<std::string> createPreferenceSubdirectory(const std::string& preferences, const std::string& name)
{
    std::string directory = preferences + name;
    std::error_code error;
    if (preferences.empty())
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    else if (fs::create_directories(directory, error))
        fs::permissions(directory, fs::perms::owner_all, error);
    if (error) {
        g_logger.error("Unable to create write directory '{}': {}", directory, error.message());
        return std::nullopt;
    }
    return directory;
}

} // namespace

void ResourceManager::init(const std::string& programArgument)
{
    if (PHYSFS_isInit() == 0 && PHYSFS_init(programArgument.c_str()) == 0)
        g_logger.fatal("Unable to initialize the virtual file system");
    // PhysicsFS ignores symbolic links unless they are permitted.
    PHYSFS_permitSymbolicLinks(1);
    surviveFileSizeLimit();
    m_executablePath = g_platform.getExecutablePath();
}

void ResourceManager::terminate()
{
    if (PHYSFS_isInit() != 0)
        PHYSFS_deinit();
    // Shutting PhysicsFS down drops the mounts and the write directory, so the members that mirror
    // them are emptied too.
    m_workDir.clear();
    m_writeDir.clear();
    m_searchPaths.clear();
}

bool ResourceManager::discoverWorkDir(const std::string& markerFile)
{
    const std::string base = PHYSFS_getBaseDir();
    const std::string candidates[] = {g_platform.getCurrentDir(), base, base + "/game_data/", base + "../",
                                      base + "../share/" + g_appState.getCompactName() + "/"};
    // Order matters: the first candidate with the marker wins, beginning with the current
    // directory. A candidate without it is unmounted again. The winner is mounted directly and so
    // does not appear in m_searchPaths.
    for (const std::string& candidate : candidates) {
        if (!mount(candidate, true))
            continue;
        if (vfs::kindOf(markerFile) != vfs::Kind::Missing) {
            g_logger.debug("Found work dir at '{}'", candidate);
            m_workDir = candidate;
            return true;
        }
        unmount(candidate);
    }
    return false;
}

std::string ResourceManager::getUserDir() const
{
    // PhysicsFS frees its last answer at each call, so it is asked once for all threads.
    static const std::string directory = [] {
        // An empty answer is kept for good as well, so the first call must come after init().
        const char* path = PHYSFS_isInit() == 0 ? nullptr
                                                : PHYSFS_getPrefDir(g_appState.getOrganizationName().c_str(),
                                                                    g_appState.getCompactName().c_str());
        return std::string(path ? path : "");
    }();
    return directory;
}

bool ResourceManager::setupUserWriteDir(const std::string& appWriteDirName)
{
    const std::optional<std::string> directory = m_userDirOption.empty()
                                                     ? createPreferenceSubdirectory(getUserDir(), appWriteDirName)
                                                     : createUserDirectory(m_userDirOption);
    return directory && setWriteDir(*directory);
}

bool ResourceManager::setWriteDir(const std::string& directory)
{
    if (!vfs::setWriteDirectory(directory)) {
        g_logger.error("Unable to set write directory '{}': {}", directory, vfs::lastError());
        return false;
    }

    if (!m_writeDir.empty())
        removeSearchPath(m_writeDir);
    m_writeDir = directory;
    // Writing already works at this point, so a failed mount is logged and the result stays true.
    if (!addSearchPath(directory, false))
        g_logger.error("Unable to add write '{}' directory to search path", directory);
    return true;
}

void ResourceManager::clearWriteDir()
{
    PHYSFS_setWriteDir(nullptr);
    removeSearchPath(m_writeDir);
    m_writeDir.clear();
}

bool ResourceManager::writingToWorkDir(const std::function<bool()>& action)
{
    // A copy, because setWriteDir() overwrites m_writeDir.
    const std::string previous = m_writeDir;
    if (!setWriteDir(m_workDir))
        return false;

    const stdext::scope_exit switchBack([&] {
        // With no previous directory, or one that is now refused, writing is switched off rather
        // than left pointing at the work directory.
        if (previous.empty() || !setWriteDir(previous))
            clearWriteDir();
        // Leaving the work directory has unmounted it, unless it is the write directory as well.
        removeSearchPath(m_workDir);
        // removeSearchPath() drops one entry at most, and none when the path is no longer mounted,
        // while setWriteDir() may have added a second. Without this the list would grow with each
        // call. Unmounting first also matters, since mounting a path that is still mounted would
        // leave it at its old place instead of in front.
        std::erase(m_searchPaths, m_workDir);
        addSearchPath(m_workDir, true);
    });
    return action();
}

bool ResourceManager::addSearchPath(const std::string& path, bool pushFront)
{
    std::string mounted = path;
    // Tries the path as given, then behind each earlier entry: "mods.zip" behind "/opt/game/"
    // becomes "/opt/game/mods.zip". The two are joined without a slash, so one of them has to
    // bring it.
    for (auto prefix = m_searchPaths.begin(); !mount(mounted, pushFront); ++prefix) {
        if (prefix == m_searchPaths.end())
            return false;
        mounted = *prefix + path;
    }
    // The form that mounted is recorded, and removeSearchPath() needs that same form.
    m_searchPaths.insert(pushFront ? m_searchPaths.begin() : m_searchPaths.end(), std::move(mounted));
    return true;
}

bool ResourceManager::removeSearchPath(const std::string& path)
{
    // PhysicsFS refuses to unmount a path while a file from it is open. The entry then stays, so
    // the list still matches the mounts.
    if (!unmount(path))
        return false;
    if (const auto entry = std::ranges::find(m_searchPaths, path); entry != m_searchPaths.end())
        m_searchPaths.erase(entry);
    return true;
}

void ResourceManager::searchAndAddPackages(const std::string& directory, const std::string& ending)
{
    // All are located first, since a mounted package may hide the next one.
    std::vector<std::string> packages;
    for (const std::string& path : listDirectoryFiles(directory, true)) {
        // resolvePath() gives a leading slash, so the real directory and the virtual path join
        // directly into a real path.
        if (getFileName(path).ends_with(ending))
            packages.push_back(getRealDir(path) + resolvePath(path));
    }
    for (const std::string& package : packages) {
        if (!addSearchPath(package, true))
            g_logger.error("Unable to read package '{}': {}", package, vfs::lastError());
    }
}
