#pragma once

#include "framework/script/lua_events.h"
#include "framework/script/lua_reference.h"

#include <string>
#include <string_view>
#include <vector>

/// Runs the real script engine, with the framework's tables, for as long as it lives. Make it a member
/// of a fixture or a local of a test. It starts nothing else: no dispatcher and no file system.
/// Where the application has started the engine already, it only uses that one.
///
/// Values are shown as text: nil, true, 3, 2.5, 'text', <ClassName>, <function>, and tables as
/// {1, 2, a=3, [7]='x'} with their keys sorted. Several values are joined by ", ".
class ScriptEngine {
public:
    ScriptEngine();
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    /// Runs statements. A script error fails the test.
    void run(std::string_view code);

    /// Shows the values of an expression list, or what statements return. A script error gives
    /// "error: " and the first line of its text.
    std::string eval(std::string_view code);

    /// The whole text of the error that the statements raise, or "" when they succeed.
    std::string errorOf(std::string_view code);

    /// Makes a native value or object a script global.
    template<class T>
    void set(std::string_view global, const T& value)
    {
        push_luavalue(value);
        popIntoGlobal(global);
    }

    /// Records the events of a global table, which is created if need be, or of an object: all those
    /// named, or for a table without names every field that begins with "on".
    /// `target` is a script expression, such as "g_game" or "widget".
    void record(std::string_view target, const std::vector<std::string>& fields = {});

    /// The events recorded since the last call, each like "onTalk('Bob', 3, {x=1, y=2})".
    std::vector<std::string> takeEvents();

    /// Runs a file of script tests, given from the project's root; each failing case fails the test.
    /// The file calls test(name, function), and in those expectEqual(actual, expected), which compares
    /// tables by content, expectError(text, function, ...) and assert().
    void runTestFile(std::string_view path);

private:
    void popIntoGlobal(std::string_view global);

    bool m_ownsEngine;
    LuaReference m_helpers;
};
