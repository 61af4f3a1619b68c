#pragma once

#include "framework/script/lua_reference.h"
#include "framework/script/module_descriptor.h"

/// A directory of scripts that are loaded and unloaded together. Script thread only.
class Module : public LuaObject {
public:
    /// Needs a running script engine.
    explicit Module(ModuleDescriptor descriptor);

    /// Takes a descriptor that was read again. A load in progress goes on with the old one.
    void discover(ModuleDescriptor descriptor) { m_descriptor = std::move(descriptor); }

    /// Loads the dependencies, runs the scripts and the load hook, then loads the load-later modules.
    /// False after a failure, which is logged. A module that is disabled, meant for another device or
    /// running its own code right now is left alone, and the result is true.
    bool load();
    /// Does not ask whether other modules depend on this one.
    void unload();
    bool reload();

    bool isLoaded() const { return m_loaded; }
    /// Whether a loaded module depends on this one.
    bool isDependent() const;
    bool hasDependency(std::string_view name, bool recursive = false) const;
    bool canReload() const { return isReloadable() && !isDependent(); }
    bool canUnload() const { return m_loaded && canReload(); }

    const std::string& getName() const { return m_descriptor.name; }
    const std::string& getDescription() const { return m_descriptor.description; }
    const std::string& getAuthor() const { return m_descriptor.author; }
    const std::string& getWebsite() const { return m_descriptor.website; }
    const std::string& getVersion() const { return m_descriptor.version; }
    bool isReloadable() const { return m_descriptor.reloadable; }
    bool isSandboxed() const { return m_descriptor.sandboxed; }
    bool isAutoLoad() const { return m_descriptor.autoLoad; }
    int getAutoLoadPriority() const { return m_descriptor.autoLoadPriority; }

    /// The globals of a sandboxed module, and what "require" gives for any loaded module.
    const LuaReference* getSandbox() const { return &m_sandbox; }

private:
    void loadDependencies(const std::vector<std::string>& names) const;
    void loadLaterModules(const std::vector<std::string>& names) const;
    /// Runs the files and then the hook in the module's own environment.
    void run(const std::vector<std::string>& files, const ModuleDescriptor::Hook& hook);
    void setLoaded(bool loaded);

    ModuleDescriptor m_descriptor;
    LuaReference m_sandbox;
    bool m_loaded = false;
    bool m_running = false;
};

using ModulePtr = std::shared_ptr<Module>;
