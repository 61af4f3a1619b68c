#pragma once

#include "framework/script/module.h"

#include <functional>

/// Finds the modules and keeps them: the unloaded ones first, then the loaded ones in the order in
/// which they finished loading. Script thread only.
class ModuleManager {
public:
    /// Forgets all modules without unloading them.
    void terminate();

    /// Reads every descriptor that lies one directory below the root, and renews the autoload order.
    void discoverModules();
    /// Null after a failure, which is logged and leaves a known module of that name as it was.
    ModulePtr discoverModule(const std::string& path);

    /// Loads the automatic modules up to that priority, the smallest first.
    void autoLoadModules(int maxPriority);
    /// A missing or failing module is fatal.
    void ensureModuleLoaded(std::string_view name);
    void unloadModules();
    /// Unloads all reloadable modules that no other needs, and loads them again.
    void reloadModules();

    ModulePtr getModule(std::string_view name) const;
    const std::vector<ModulePtr>& getModules() const { return m_modules; }
    /// The module whose load is in progress, or null.
    ModulePtr getCurrentModule() const { return m_currentModule; }

    /// From now on a reloadable module is reloaded when one of its present files changes.
    void enableAutoReload();
    bool isAutoReloadEnabled() const { return m_autoReloadEnabled; }
    /// Set by the application: how live reloading shows itself in the window's title.
    void setTitleSetter(std::function<void(const std::string& title)> setter) { m_setTitle = std::move(setter); }

private:
    friend class Module;

    void updateModuleLoadOrder(const ModulePtr& module);

    struct AutoLoad {
        int priority;
        ModulePtr module;
    };

    std::vector<ModulePtr> m_modules;
    /// By priority, and among equals in the order of discovery.
    std::vector<AutoLoad> m_autoLoadModules;
    ModulePtr m_currentModule;
    bool m_autoReloadEnabled = false;
    std::function<void(const std::string&)> m_setTitle;
};

extern ModuleManager g_modules;
