// Script files come from the virtual file system, also for "require", "dofile" and "loadfile".

#include "framework/core/logger.h"
#include "framework/resources/resource_manager.h"
#include "framework/script/lua_internal.h"
#include "framework/util/exception.h"
#include "framework/util/strings.h"

#include <algorithm>

using namespace luainternal;

namespace {

/// After the interpreter's own four.
constexpr int searcherPosition = 5;

int scriptFileLoader(lua_State* /*state*/)
{
    // require() takes a returned string as this searcher's reason for not finding the module and
    // adds it to its own error message if the search fails. Throwing instead would end the search
    // at once.
    try {
        g_lua.loadScriptFile(g_lua.textViewAt(1));
    } catch (const stdext::exception& exception) {
        g_lua.pushText(fmt::format("\n\t{}", exception.what()));
    }
    return 1;
}

int globalLoadfile(lua_State* /*state*/)
{
    g_lua.loadScriptFile(g_lua.textViewAt(1));
    return 1;
}

int globalDofile(lua_State* state)
{
    // Leaves just the path below the chunk, so that what stands above index 1 after the call is a
    // result: two returned values make the top 3 and the count 2.
    lua_settop(state, 1);
    g_lua.loadScriptFile(g_lua.textViewAt(1));
    lua_call(state, 0, LUA_MULTRET);
    g_lua.noteTableChange();
    return lua_gettop(state) - 1;
}

/// Orders paths as a walk meets them that enters each directory where its name sorts.
bool comesFirstInWalk(std::string_view a, std::string_view b)
{
    // With '/' lowest, "a/x.lua" comes before "a-b.lua" and "a.lua", although '-' and '.' are
    // smaller than '/' in ASCII.
    const auto rank = [](char c) { return c == '/' ? 0 : static_cast<unsigned char>(c); };
    return std::ranges::lexicographical_compare(a, b, {}, rank, rank);
}

int globalDofiles(lua_State* state)
{
    const std::string_view filter = g_lua.textViewAt(3);
    // The list is complete before the first chunk runs, so files that a chunk adds are not picked
    // up.
    std::vector<std::string> paths = g_resources.listDirectoryFiles(g_lua.textAt(1), true, false, g_lua.booleanAt(2));
    std::ranges::sort(paths, comesFirstInWalk);
    for (const std::string& path : paths) {
        if (path.ends_with(".lua") && stdext::contains(g_resources.getFileName(path), filter)) {
            g_lua.loadScriptFile(path);
            lua_call(state, 0, 0);
            g_lua.noteTableChange();
        }
    }
    return 0;
}

} // namespace

void luainternal::openLoaders(lua_State* state)
{
    lua_getglobal(state, "package");
    lua_getfield(state, -1, "loaders");
    lua_pushcfunction(state, (&native<scriptFileLoader, ErrorStyle::Bare>));
    lua_rawseti(state, -2, searcherPosition);
    lua_pop(state, 2);

    lua_register(state, "dofile", (&native<globalDofile, ErrorStyle::Bare>));
    lua_register(state, "dofiles", (&native<globalDofiles, ErrorStyle::Bare>));
    lua_register(state, "loadfile", (&native<globalLoadfile, ErrorStyle::Bare>));

    g_resources.setScriptDirectoryProvider([] { return g_lua.getCurrentSourcePath(); });
}

void LuaInterface::loadScriptFile(std::string_view path)
{
    // While a script from "/mods/a" runs, "b" becomes "/mods/a/b"; when the current directory is
    // "", it becomes "/b".
    const std::string absolute =
        path.starts_with('/') ? std::string(path) : fmt::format("{}/{}", getCurrentSourcePath(), path);
    const std::string file = g_resources.guessFilePath(absolute, "lua");
    // The '@' tells Lua that the rest of the chunk name is a file name, which error messages then
    // show.
    loadBuffer(g_resources.readFileContents(file), "@" + file);
}

bool LuaInterface::runScriptSafely(std::string_view path)
{
    try {
        // Loading throws on failure, so the call below runs only with a chunk on the stack.
        loadScriptFile(path);
        protectedCall(0, 0);
        return true;
    } catch (const std::exception& exception) {
        g_logger.error("Failed to load script '{}': {}", path, exception.what());
        return false;
    }
}
