#pragma once

#include "framework/resources/resource_manager.h"
#include "support/util/files.h"

/// Runs g_resources over temporary directories: `work` is the discovered work directory (it starts empty) and
/// `written` the write directory. The preference directory lies in `home`.
class MountedResources {
public:
    MountedResources();
    MountedResources(const MountedResources&) = delete;
    MountedResources& operator=(const MountedResources&) = delete;
    ~MountedResources();

    /// Puts a file into the work directory, where it has this virtual path.
    void add(std::string_view path, std::string_view bytes) const { work.write(path, bytes); }

    TempDir work;
    TempDir written;
    TempDir home;
};
