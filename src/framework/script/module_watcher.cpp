/*
 * Polls the modification times of module files and reloads a module when one of them grows. The
 * file list is built once on the caller's thread and then lent to one pool thread at a time. A
 * change found there comes back as a dispatcher event, which looks the module up by name.
 */
#include "framework/script/module_watcher.h"

#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/core/thread_pool.h"
#include "framework/platform/platform.h"
#include "framework/resources/resource_manager.h"
#include "framework/script/module_manager.h"

namespace {

constexpr int scanIntervalMillis = 500;

struct FileInfo {
    /// By name, so that the scanning thread owns no module.
    std::string moduleName;
    std::string realPath;
    int64_t modificationTime = 0;
};

struct Watch {
    /// Belongs to whoever has set `scanning`.
    std::vector<FileInfo> files;
    std::atomic<bool> scanning{false};
};

void addFilesOf(const std::string& moduleName, std::vector<FileInfo>& files)
{
    // The list is shared by all watched modules, so only its growth tells whether this one added a
    // file.
    const size_t countBefore = files.size();
    for (const std::string& path : g_resources.listDirectoryFiles("/" + moduleName, true, false, true)) {
        std::string realPath = g_resources.getRealPath(path);
        if (const int64_t time = g_platform.getFileModificationTime(realPath); time > 0)
            files.push_back({moduleName, std::move(realPath), time});
    }
    if (files.size() == countBefore)
        g_logger.warning("ERROR: unable to find any file for module({})", moduleName);
}

void reloadModule(const std::string& name)
{
    // The module may have left the manager before the event runs; then nothing is reloaded.
    if (const ModulePtr module = g_modules.getModule(name)) {
        g_logger.info("Reloading {}", name);
        module->reload();
    }
}

/// Stops at the first change; a later scan finds the next.
void scan(std::vector<FileInfo>& files)
{
    for (FileInfo& file : files) {
        const int64_t time = g_platform.getFileModificationTime(file.realPath);
        if (time > file.modificationTime) {
            // Stored before the event is queued, so the next scan does not report the same change
            // again.
            file.modificationTime = time;
            g_dispatcher.addEvent([name = file.moduleName] { reloadModule(name); });
            return;
        }
    }
}

} // namespace

void watchModuleFiles(const std::vector<ModulePtr>& modules)
{
    const auto watch = std::make_shared<Watch>();
    for (const ModulePtr& module : modules) {
        if (module->isReloadable())
            addFilesOf(module->getName(), watch->files);
    }

    const auto startScan = [watch] {
        // Claims the file list. A tick that finds the last scan still running gives up, so two
        // scans never share the list.
        if (watch->scanning.exchange(true))
            return;
        g_threadPool.detach([watch] {
            scan(watch->files);
            // Must come last: from here on the next tick may lend the list to another thread.
            watch->scanning = false;
        });
    };
    g_dispatcher.cycleEvent(startScan, scanIntervalMillis);
}
