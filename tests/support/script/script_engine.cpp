/*
 * Gives tests a script engine and passes their requests to helper functions written in Lua. The
 * constructor loads the helper script and keeps the table it returns; the methods then go through
 * call(), which looks up a function there and converts its arguments and its single result. An
 * engine that was already running is shared and left running at the end.
 */
#include "support/script/script_engine.h"

#include "framework/bindings/framework_bindings.h"
#include "framework/script/module_manager.h"
#include "support/util/project_paths.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <fstream>
#include <sstream>

namespace {

std::string readProjectFile(std::string_view path)
{
    const std::ifstream file(sourcePath(std::string(path)), std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + std::string(path));
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

/// Calls a function of script_engine.lua.
template<class Result, class... Args>
Result call(const LuaReference& helpers, const char* function, const Args&... args)
{
    // The stack goes from table and function to the function alone, then takes the arguments in
    // order. The call replaces them with one result, which popValue() removes, leaving the stack
    // as it was.
    helpers.push();
    lua_getfield(g_lua.state(), -1, function);
    lua_remove(g_lua.state(), -2);
    (push_luavalue(args), ...);
    g_lua.protectedCall(sizeof...(args), 1);
    return g_lua.popValue<Result>();
}

} // namespace

// Ownership is settled before init(), after which the engine would count as initialized in either
// case.
ScriptEngine::ScriptEngine() : m_ownsEngine(!g_lua.isInitialized())
{
    if (m_ownsEngine) {
        g_lua.init();
        bindFramework(g_lua);
    }
    g_lua.loadBuffer(readProjectFile("tests/support/script/script_engine.lua"), "=script_engine.lua");
    g_lua.protectedCall(0, 1);
    m_helpers = LuaReference::pop();
}

ScriptEngine::~ScriptEngine()
{
    // A shared engine may have been shut down already, and then has no stack to check.
    if (g_lua.isInitialized()) {
        EXPECT_EQ(g_lua.stackSize(), 0) << "values were left on the script stack";
    }
    if (!m_ownsEngine)
        return;
    g_modules.terminate();
    g_lua.terminate();
}

void ScriptEngine::run(std::string_view code)
{
    if (const std::string error = errorOf(code); !error.empty())
        ADD_FAILURE() << error << "\nin: " << code;
}

std::string ScriptEngine::eval(std::string_view code)
{
    return call<std::string>(m_helpers, "eval", code);
}

std::string ScriptEngine::errorOf(std::string_view code)
{
    return call<std::string>(m_helpers, "errorOf", code);
}

void ScriptEngine::record(std::string_view target, const std::vector<std::string>& fields)
{
    // The result is popped and ignored; asking for one keeps the stack balanced.
    call<bool>(m_helpers, "record", target, fields);
}

std::vector<std::string> ScriptEngine::takeEvents()
{
    return call<std::vector<std::string>>(m_helpers, "takeEvents");
}

void ScriptEngine::runTestFile(std::string_view path)
{
    for (const auto& failure : call<std::vector<std::string>>(m_helpers, "runTests", readProjectFile(path), path))
        ADD_FAILURE() << failure;
}

void ScriptEngine::popIntoGlobal(std::string_view global)
{
    // The reference is popped while the arguments are evaluated, before call() pushes anything, so
    // it takes the value that set() left on top.
    call<bool>(m_helpers, "set", global, LuaReference::pop());
}
