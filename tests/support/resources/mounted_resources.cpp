/*
 * Points the global resource manager at temporary directories and, at the end, clears the
 * downloads before shutting it down.
 */
#include "support/resources/mounted_resources.h"

#include "framework/resources/download_store.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

MountedResources::MountedResources()
{
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    g_resources.init("korvu");

    // Discovery looks for a file of this name from the current directory, so both are set up
    // briefly and then undone.
    const std::string marker = work.write("marker", "");
    const fs::path previous = fs::current_path();
    fs::current_path(work.path());
    const bool found = g_resources.discoverWorkDir("marker");
    fs::current_path(previous);
    fs::remove(marker);

    if (!found || !g_resources.setWriteDir(written.path()))
        throw std::runtime_error("cannot mount the temporary directories");
}

MountedResources::~MountedResources()
{
    g_downloads.clear();
    g_resources.terminate();
}
