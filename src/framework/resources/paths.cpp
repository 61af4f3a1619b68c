/*
 * Converts paths from scripts and archives into the forms that the virtual file system and the
 * installers use. Paths below the work directory and output paths of archive entries pass through
 * confined(), which answers "" for one that would leave its base. Paths for reading go through
 * resolvePath() instead, which makes them absolute, starting from the running script's directory
 * where there is one.
 */
#include "framework/resources/paths.h"

#include "framework/resources/resource_manager.h"
#include "framework/resources/vfs.h"
#include "framework/util/strings.h"

#include <algorithm>
#include <filesystem>

// Scripts and archives are shared with Windows, so its rules hold everywhere: a backslash separates, and a drive
// letter or a network share makes a path absolute.
namespace {

constexpr size_t none = std::string::npos;

std::string withSlashes(std::string_view path)
{
    std::string result(path);
    std::ranges::replace(result, '\\', '/');
    return result;
}

bool isAbsolute(std::string_view path)
{
    // Expects forward slashes. A single leading slash does not count as absolute; confined() drops
    // it, so "/a" becomes "a".
    const bool onDrive = path.size() >= 3 && stdext::is_alpha(path[0]) && path.substr(1, 2) == ":/";
    return onDrive || path.starts_with("//");
}

/// The path with "." and ".." folded; "" unless it names something below the directory that it starts from.
std::string confined(const std::string& path)
{
    if (isAbsolute(path) || path.find('\0') != none)
        return {};
    // Folding comes before the tests, so "a/../b" passes as "b" while "a/../../b" shows itself as
    // "../b". It can also uncover a drive, as in "./C:/x", which is why isAbsolute() is asked a
    // second time. normalizePath() turns round the backslashes that std::filesystem produces on
    // Windows.
    const std::string normal = ResourceManager::normalizePath(std::filesystem::path(path).lexically_normal().string());
    const bool escapes = isAbsolute(normal) || normal == "." || normal == ".." || normal.starts_with("../");
    return escapes ? "" : normal;
}

// For "data/" in "mydata/data/x" this gives 7, not 2, since a match must begin the path or follow
// a slash.
size_t findAtElementStart(std::string_view path, std::string_view part)
{
    size_t position = path.find(part);
    while (position != none && position != 0 && path[position - 1] != '/')
        position = path.find(part, position + 1);
    return position;
}

} // namespace

std::string archiveEntryOutputPath(std::string_view entryName, std::string_view prefix, bool strip)
{
    std::string name = withSlashes(entryName);
    while (name.starts_with("./"))
        name.erase(0, 2);

    std::string selector = ResourceManager::normalizePath(prefix);
    if (selector.empty())
        return confined(strip ? name.substr(name.find('/') + 1) : name);

    // A prefix without an extension names a directory.
    if (!selector.ends_with('/') && selector.find('.', selector.rfind('/') + 1) == none)
        selector += '/';
    const size_t position = findAtElementStart(name, selector);
    if (position == none)
        return {};
    // With the prefix "data", "pack/data/x.txt" matches at 5 and gives "x.txt" when stripping,
    // otherwise "data/x.txt".
    return confined(name.substr(strip ? position + selector.size() : position));
}

std::string ResourceManager::normalizePath(std::string_view path)
{
    std::string result = withSlashes(path);
    // A path of slashes alone finds npos here, which erases everything.
    result.erase(0, result.find_first_not_of('/'));
    return result;
}

std::string ResourceManager::toWorkDirPath(std::string_view path)
{
    return confined(normalizePath(path));
}

std::string ResourceManager::resolvePath(const std::string& path) const
{
    std::string resolved = path;
    if (!path.starts_with('/')) {
        const bool inScriptContext = m_scriptDirectory && !(m_isRecording && m_isRecording());
        // The surplus slashes that this puts together are folded below: "/modules/a" and "b.lua"
        // end as "/modules/a/b.lua".
        resolved = (inScriptContext ? "/" + m_scriptDirectory() : "") + "/" + path;
    }
    stdext::replace_all(resolved, "//", "/");
    return resolved;
}

std::string ResourceManager::getRealDir(const std::string& path) const
{
    return vfs::mountOf(resolvePath(path));
}

std::string ResourceManager::getRealPath(const std::string& path) const
{
    return getRealDir(path) + "/" + (path.empty() || path.starts_with('/') ? path : resolvePath(path));
}

std::string ResourceManager::getFileName(const std::string& path) const
{
    // With no separator, npos + 1 wraps to 0 and the whole path is returned.
    return path.substr(path.find_last_of("/\\") + 1);
}

bool ResourceManager::isFileType(const std::string& name, const std::string& extension) const
{
    // The dot belongs to the test, so "mylua" is not of type "lua".
    return name.ends_with("." + extension);
}

std::string ResourceManager::guessFilePath(const std::string& name, const std::string& extension) const
{
    return isFileType(name, extension) ? name : name + "." + extension;
}
