#include "framework/resources/resource_manager.h"
#include "framework/resources/vfs.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool isSameDirectory(const fs::path& a, const fs::path& b)
{
    std::error_code ignored;
    return fs::equivalent(a, b, ignored);
}

/// A walk of the virtual tree.
struct VirtualListing {
    bool fullPath;
    bool recursive;
    std::vector<std::string> entries{};
    std::vector<std::string> inside{};

    void walk(const std::string& directory)
    {
        inside.push_back(directory);
        for (const std::string& name : vfs::namesIn(directory)) {
            const std::string path = (directory == "/" ? "" : directory) + "/" + name;
            if (!recursive || vfs::kindOf(path) != vfs::Kind::Directory)
                entries.push_back(fullPath ? path : name);
            else if (!leadsBack(path))
                walk(path);
        }
        inside.pop_back();
    }

    /// A virtual directory merges several real ones: the first mount's, and the one that this path lies in.
    bool leadsBack(const std::string& path) const
    {
        const std::string mount = vfs::mountOf(path) + "/";
        return std::ranges::any_of(inside, [&](const std::string& outer) {
            return isSameDirectory(mount + path, mount + outer) ||
                   isSameDirectory(mount + path, vfs::mountOf(outer) + "/" + outer);
        });
    }
};

/// A walk of a real tree, which mounts every directory that it enters.
struct RealListing {
    ResourceManager& resources;
    bool namesOnly;
    bool recursive;
    std::vector<std::string> entries{};
    std::vector<fs::path> inside{};

    void walk(const fs::path& directory)
    {
        if (std::ranges::any_of(inside, [&](const fs::path& outer) { return isSameDirectory(directory, outer); }))
            return;

        resources.addSearchPath(directory, true);
        inside.push_back(directory);
        std::error_code error;
        fs::directory_iterator entry(directory, error);
        if (error)
            throw fs::filesystem_error("directory_iterator::directory_iterator", directory, error);
        for (; entry != fs::end(entry); entry.increment(error))
            visit(entry->path());
        if (error)
            throw fs::filesystem_error("directory_iterator::operator++", directory, error);
        inside.pop_back();
    }

    void visit(const fs::path& path)
    {
        if (fs::is_directory(fs::status(path)) && recursive)
            walk(path);
        else
            entries.push_back(namesOnly ? path.filename() : path);
    }
};

} // namespace

std::vector<std::string> ResourceManager::listDirectoryFiles(const std::string& directory, bool fullPath, bool raw,
                                                             bool recursive) const
{
    VirtualListing listing{fullPath, recursive};
    listing.walk(raw ? directory : resolvePath(directory));
    std::ranges::sort(listing.entries);
    return std::move(listing.entries);
}

std::vector<std::string> ResourceManager::getDirectoryFiles(const std::string& directory, bool namesOnly,
                                                            bool recursive)
{
    RealListing listing{*this, namesOnly, recursive};
    std::error_code ignored;
    if (fs::exists(directory, ignored))
        listing.walk(directory);
    return std::move(listing.entries);
}
