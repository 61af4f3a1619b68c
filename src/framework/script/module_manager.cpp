/*
 * Turns the descriptors found in the resource tree into one list of shared modules, and loads,
 * unloads and reloads them through it. Discovery also fills a second list, sorted by priority,
 * which automatic loading walks, so discovery has to run first. Module is a friend and can call
 * back to have its place in the main list changed.
 */
#include "framework/script/module_manager.h"

#include "framework/core/app_state.h"
#include "framework/core/logger.h"
#include "framework/qvml/qvml_document.h"
#include "framework/resources/resource_manager.h"
#include "framework/script/module_watcher.h"

#include <algorithm>

ModuleManager g_modules;

// Scripts may discover, load and unload while a list is being walked, so the walks go over copies.

void ModuleManager::terminate()
{
    m_autoLoadModules.clear();
    m_modules.clear();
    m_autoReloadEnabled = false;
}

void ModuleManager::discoverModules()
{
    // Only the autoload list starts afresh. The modules stay, so a second run updates the known
    // ones in place.
    m_autoLoadModules.clear();
    for (const std::string& directory : g_resources.listDirectoryFiles("/")) {
        for (const std::string& file : g_resources.listDirectoryFiles("/" + directory)) {
            if (!g_resources.isFileType(file, "qvmod"))
                continue;
            const ModulePtr module = discoverModule(fmt::format("/{}/{}", directory, file));
            if (module && module->isAutoLoad())
                m_autoLoadModules.push_back({module->getAutoLoadPriority(), module});
        }
    }
    // autoLoadModules stops at the first priority above its limit, so it needs this order: with a
    // limit of 450, the priorities 100, 400 and 500 give two loads.
    std::stable_sort(m_autoLoadModules.begin(), m_autoLoadModules.end(),
                     [](const AutoLoad& a, const AutoLoad& b) { return a.priority < b.priority; });
}

ModulePtr ModuleManager::discoverModule(const std::string& path)
{
    try {
        ModuleDescriptor descriptor = ModuleDescriptor::read(*QVMLDocument::parse(path)->requireChild("Module"));
        // A known name keeps its Module object, so pointers held elsewhere still refer to the
        // module that takes in the new descriptor.
        if (ModulePtr known = getModule(descriptor.name)) {
            known->discover(std::move(descriptor));
            return known;
        }
        return m_modules.emplace_back(std::make_shared<Module>(std::move(descriptor)));
    } catch (const std::exception& exception) {
        g_logger.error("Unable to discover module from file '{}': {}", path, exception.what());
        return nullptr;
    }
}

void ModuleManager::autoLoadModules(int maxPriority)
{
    for (const AutoLoad& entry : std::vector(m_autoLoadModules)) {
        if (entry.priority > maxPriority)
            break;
        // A load that returns false does not end the walk, unlike in ensureModuleLoaded.
        entry.module->load();
    }
}

void ModuleManager::ensureModuleLoaded(std::string_view name)
{
    const ModulePtr module = getModule(name);
    if (!module || !module->load())
        g_logger.fatal("Unable to load '{}' module", name);
}

void ModuleManager::unloadModules()
{
    for (const ModulePtr& module : std::vector(m_modules))
        module->unload();
}

void ModuleManager::reloadModules()
{
    // Each pass frees one more level of dependencies.
    constexpr int passes = 10;
    std::vector<ModulePtr> unloaded;
    for (int pass = 0; pass < passes; ++pass) {
        for (const ModulePtr& module : std::vector(m_modules)) {
            if (module->canUnload()) {
                module->unload();
                unloaded.push_back(module);
            }
        }
    }
    // Backwards, so that dependencies come up first. If B needs A, A can go down only after B; the
    // list then holds B, A and the reload runs A, B.
    std::for_each(unloaded.rbegin(), unloaded.rend(), [](const ModulePtr& module) { module->load(); });
}

ModulePtr ModuleManager::getModule(std::string_view name) const
{
    const auto found = std::find_if(m_modules.begin(), m_modules.end(),
                                    [name](const ModulePtr& module) { return module->getName() == name; });
    return found == m_modules.end() ? nullptr : *found;
}

void ModuleManager::enableAutoReload()
{
    // A second call must not start another watcher, which would reload a changed module twice.
    if (std::exchange(m_autoReloadEnabled, true))
        return;
    if (m_setTitle)
        m_setTitle(g_appState.getName() + " (LIVE RELOAD ENABLED)");
    watchModuleFiles(m_modules);
}

void ModuleManager::updateModuleLoadOrder(const ModulePtr& module)
{
    // Taken out first, so that the module does not stand in the list twice. The insert position is
    // computed after the erase, which invalidates iterators.
    std::erase(m_modules, module);
    m_modules.insert(module->isLoaded() ? m_modules.end() : m_modules.begin(), module);
}
