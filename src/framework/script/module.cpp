#include "framework/script/module.h"

#include "framework/core/logger.h"
#include "framework/core/timer.h"
#include "framework/platform/platform.h"
#include "framework/script/lua_internal.h"
#include "framework/script/module_manager.h"
#include "framework/util/exception.h"
#include "framework/util/scope_exit.h"

#include <algorithm>

namespace {

/// Gives the running thread other globals: chunks that are compiled meanwhile keep them.
class EnvironmentScope {
public:
    /// Null stands for the global table.
    explicit EnvironmentScope(const LuaReference* environment)
    {
        lua_State* state = g_lua.state();
        lua_pushvalue(state, LUA_GLOBALSINDEX);
        m_previous = LuaReference::pop();
        if (environment)
            environment->push();
        else
            luainternal::pushGlobalEnvironment(state);
        lua_replace(state, LUA_GLOBALSINDEX);
    }

    ~EnvironmentScope()
    {
        m_previous.push();
        lua_replace(g_lua.state(), LUA_GLOBALSINDEX);
    }

    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    LuaReference m_previous;
};

LuaReference createSandbox()
{
    g_lua.pushTable();
    g_lua.pushTable();
    luainternal::pushGlobalEnvironment(g_lua.state());
    g_lua.storeField("__index");
    lua_setmetatable(g_lua.state(), -2);
    return LuaReference::pop();
}

void emptyTable(const LuaReference& table)
{
    table.push();
    const int index = g_lua.stackSize();
    for (LuaTableWalk walk(index); walk.next();) {
        g_lua.pushNil();
        lua_rawset(g_lua.state(), index);
    }
    g_lua.pop();
}

/// Sets package.loaded[name]; the registry holds that table whatever scripts do to their globals.
void setPackageEntry(std::string_view name, const LuaReference* value)
{
    lua_getfield(g_lua.state(), LUA_REGISTRYINDEX, "_LOADED");
    push_luavalue(value);
    g_lua.storeField(name);
    g_lua.pop();
}

} // namespace

Module::Module(ModuleDescriptor descriptor) : m_descriptor(std::move(descriptor)), m_sandbox(createSandbox()) {}

bool Module::load()
{
    if (m_loaded || m_running || !m_descriptor.enabled || !m_descriptor.supports(g_platform.getDevice()))
        return true;
    // Finalisers still run while the engine closes, but the sandbox is gone.
    if (m_sandbox.isEmpty())
        return false;

    const Timer timer;
    const ModuleDescriptor descriptor = m_descriptor;
    const stdext::scoped_value current(g_modules.m_currentModule, static_self_cast<Module>());
    try {
        setPackageEntry(getName(), &m_sandbox);
        loadDependencies(descriptor.dependencies);
        // A dependency may have loaded this module in turn, or tried to and so removed the entry.
        if (m_loaded)
            return true;
        setPackageEntry(getName(), &m_sandbox);
        run(descriptor.scripts, descriptor.onLoad);
    } catch (const std::exception& exception) {
        setPackageEntry(getName(), nullptr);
        g_logger.error("Unable to load module '{}': {}", getName(), exception.what());
        return false;
    }

    setLoaded(true);
    g_logger.debug("Loaded module '{}' ({:.2f}s)", getName(), timer.elapsedSeconds());
    loadLaterModules(descriptor.loadLater);
    return true;
}

void Module::unload()
{
    if (!m_loaded || m_running || m_sandbox.isEmpty())
        return;

    try {
        run({}, ModuleDescriptor::Hook(m_descriptor.onUnload));
    } catch (const std::exception& exception) {
        g_logger.error("Unable to unload module '{}': {}", getName(), exception.what());
    }
    emptyTable(m_sandbox);
    setPackageEntry(getName(), nullptr);
    // Code compiled while the module ran, its unload hook included, is specialised for the module's functions that
    // it called. It keeps them and all they captured, such as the module's windows, for as long as it lives, and a
    // loop of another module that called them lives on. So it goes with the module.
    g_lua.dropCompiledCode();
    setLoaded(false);
}

bool Module::reload()
{
    unload();
    return load();
}

bool Module::isDependent() const
{
    const auto& modules = g_modules.getModules();
    return std::any_of(modules.begin(), modules.end(),
                       [this](const ModulePtr& other) { return other->isLoaded() && other->hasDependency(getName()); });
}

bool Module::hasDependency(std::string_view name, bool recursive) const
{
    std::vector<const Module*> reached{this};
    for (size_t next = 0; next < reached.size(); ++next) {
        for (const std::string& dependency : reached[next]->m_descriptor.dependencies) {
            if (dependency == name)
                return true;
            const Module* module = recursive ? g_modules.getModule(dependency).get() : nullptr;
            if (module && std::find(reached.begin(), reached.end(), module) == reached.end())
                reached.push_back(module);
        }
    }
    return false;
}

void Module::loadDependencies(const std::vector<std::string>& names) const
{
    for (const std::string& name : names) {
        if (name == getName())
            throw stdext::exception("cannot depend on itself");
        const ModulePtr dependency = g_modules.getModule(name);
        if (!dependency)
            throw stdext::exception("dependency '{}' was not found", name);
        if (dependency->hasDependency(getName(), true))
            throw stdext::exception("dependency '{}' is recursively depending on itself", name);
        if (!dependency->load())
            throw stdext::exception("dependency '{}' has failed to load", name);
    }
}

void Module::loadLaterModules(const std::vector<std::string>& names) const
{
    for (const std::string& name : names) {
        if (const ModulePtr module = g_modules.getModule(name))
            module->load();
        else
            g_logger.error("Unable to find module '{}' required by '{}'", name, getName());
    }
}

void Module::run(const std::vector<std::string>& files, const ModuleDescriptor::Hook& hook)
{
    const stdext::scoped_value running(m_running, true);
    const EnvironmentScope environment(isSandboxed() ? &m_sandbox : nullptr);
    for (const std::string& file : files) {
        g_lua.loadScriptFile(file);
        g_lua.protectedCall(0, 0);
    }
    if (!hook.source.empty()) {
        g_lua.loadBuffer(hook.source, hook.chunkName);
        g_lua.protectedCall(0, 0);
    }
}

void Module::setLoaded(bool loaded)
{
    m_loaded = loaded;
    g_modules.updateModuleLoadOrder(static_self_cast<Module>());
}
