// Compiling source text, and finding out which source is running.

#include "framework/core/logger.h"
#include "framework/core/thread_roles.h"
#include "framework/script/lua_exception.h"
#include "framework/script/lua_internal.h"
#include "framework/util/strings.h"

namespace {

bool startsWithWord(std::string_view text, std::string_view word)
{
    if (!text.starts_with(word))
        return false;
    const char next = text.size() > word.size() ? text[word.size()] : ' ';
    const bool beyondAscii = static_cast<unsigned char>(next) > 0x7F;
    return !stdext::is_alpha(next) && !stdext::is_digit(next) && next != '_' && !beyondAscii;
}

/// Runs source text that assigns to the global, then moves the global's value to the stack.
void pushAssignedValue(std::string_view source, const std::string& chunkName, const char* global)
{
    g_lua.loadBuffer(source, chunkName);
    g_lua.protectedCall(0, 0);

    // Scripts may have put metamethods on their globals.
    const auto outcome = luainternal::runProtected(0, [global](lua_State* state) {
        lua_getglobal(state, global);
        lua_pushnil(state);
        lua_setglobal(state, global);
        return 1;
    });
    if (outcome.error)
        throw LuaException(*outcome.error);
}

/// "@/a/b.lua" gives "/a". Code in markup has names like "@/a/b.qvui:3: [@onClick]".
std::string_view sourceDirectory(std::string_view chunkName)
{
    if (!chunkName.starts_with('@'))
        return {};
    chunkName.remove_prefix(1);
    const std::string_view directory = chunkName.substr(0, chunkName.rfind('/'));
    return directory.substr(0, directory.rfind(':'));
}

} // namespace

void LuaInterface::loadBuffer(std::string_view source, const std::string& chunkName)
{
    if (!m_state)
        throw LuaException("the script engine is not running");
    if (luaL_loadbuffer(m_state, source.data(), source.size(), chunkName.c_str()) != 0)
        throw LuaException(popText());
}

void LuaInterface::compileFunction(std::string_view text, const std::string& chunkName)
{
    if (text.empty())
        pushNil();
    else if (startsWithWord(text, "function"))
        pushAssignedValue(fmt::format("__func = {}", text), chunkName, "__func");
    else
        pushAssignedValue(fmt::format("__func = function(self)\n{}\nend", text), chunkName, "__func");
}

void LuaInterface::evalExpression(std::string_view text, const std::string& chunkName)
{
    if (text.empty())
        pushNil();
    else
        pushAssignedValue(fmt::format("__exp = ({})", text), chunkName, "__exp");
}

std::string LuaInterface::getCurrentSourcePath()
{
    if (!luainternal::stateOpen)
        return {};
    if (!isScriptThread()) {
        g_logger.warning("GetCurrentSourcePath is being called outside the context of the lua call.");
        return {};
    }

    lua_Debug frame{};
    for (int level = 0; lua_getstack(m_state, level, &frame) != 0; ++level) {
        lua_getinfo(m_state, "S", &frame);
        if (std::string_view(frame.what) != "C")
            return std::string(sourceDirectory(frame.source));
    }
    return {};
}

namespace {

int stackDepth(lua_State* state)
{
    lua_Debug frame{};
    int depth = 0;
    while (state && lua_getstack(state, depth, &frame) != 0)
        ++depth;
    return depth;
}

} // namespace

std::pair<int, int> LuaInterface::leaveOutFrames(int count)
{
    return std::exchange(m_leftOutFrames, {stackDepth(m_state), count});
}

std::string LuaInterface::sourceLineAt(int level)
{
    if (const auto [depth, count] = m_leftOutFrames; count > 0) {
        // The frames left out stand below those that came since, and read as native functions do.
        const int above = stackDepth(m_state) - depth;
        if (level >= above && level < above + count)
            return "[C]:-1";
        if (level >= above)
            level -= count;
    }
    lua_Debug frame{};
    if (m_state && lua_getstack(m_state, level, &frame) != 0)
        lua_getinfo(m_state, "Sl", &frame);
    // Every widget asks this when it is made, so it is put together without a format.
    std::string line(static_cast<const char*>(frame.short_src));
    line += ':';
    line += std::to_string(frame.currentline);
    return line;
}
