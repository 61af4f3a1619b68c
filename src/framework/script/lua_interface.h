#pragma once

#include "framework/core/lua_object.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

struct lua_State;
class LuaClassBinder;
class LuaTableBinder;
template<class Singleton>
class LuaSingletonBinder;

enum class LuaType : uint8_t { Nil, Boolean, Number, String, Table, Function, Other };

/// The script engine. Every stack operation acts on the current state: the main state, or the
/// coroutine that called the running native function.
///
/// Only the script thread may use it: the logic thread while the loops run, the main thread before
/// and after. Event calls and getCurrentSourcePath() check that and refuse other threads.
class LuaInterface {
public:
    static constexpr int allResults = -1;

    /// Creates the state with the standard libraries, the file loaders and the class LuaObject.
    void init();
    void terminate();
    bool isInitialized() const { return m_state != nullptr; }
    void collectGarbage();
    /// Throws away the machine code compiled so far; what runs often is compiled again. Compiled code keeps the
    /// functions that it was specialised for, and all that they reach, beyond any collection.
    void dropCompiledCode();

    // Events; the templates are defined in lua_events.h.

    /// Fires an event: calls global.field(args...), which is a function or a list of handlers.
    /// Result is void, bool or a shared pointer to an object; the last value that the handler returns
    /// decides, and a missing or failing handler gives false or null. Throws nothing but
    /// LuaBadValueCastException, when an object is asked for and the handler returns something else.
    template<class Result = void, class... Args>
    Result callGlobalField(std::string_view global, std::string_view field, const Args&... args);

    /// Makes all objects look again for the handlers that they found missing.
    static void invalidateEventCache();

    // Bindings; see lua_binder.h.

    /// Creates the tables of a class. Its base must be bound already.
    template<class T, class Base = LuaObject>
    LuaClassBinder bindClass(std::string_view name);
    /// These two create the global table, or add to it when it exists.
    template<class Singleton>
    LuaSingletonBinder<Singleton> bindSingleton(std::string_view name, Singleton& instance);
    LuaTableBinder bindTable(std::string_view name);
    LuaTableBinder bindGlobals();

    // Script code. Relative paths start at the running script's directory; ".lua" may be left out.

    /// Pushes the file's chunk. Throws stdext::exception when it cannot be read or compiled.
    void loadScriptFile(std::string_view path);
    /// Pushes the chunk of a source text. Throws LuaException when it does not compile.
    void loadBuffer(std::string_view source, const std::string& chunkName);
    /// Loads and runs a file; logs a failure instead of throwing.
    bool runScriptSafely(std::string_view path);
    /// Pushes a function expression's value, or a body as a function of `self`; nil for empty text.
    /// Throws LuaException.
    void compileFunction(std::string_view text, const std::string& chunkName);
    /// Pushes an expression's value; nil for empty text. Throws LuaException.
    void evalExpression(std::string_view text, const std::string& chunkName);
    /// The directory of the innermost running script function, or "".
    std::string getCurrentSourcePath();
    /// "source:line" of a stack level, where 0 is the running native function; ":0" beyond the stack.
    std::string sourceLineAt(int level);
    /// Native code that makes, without a call, what a call of a native function through scripts would make, counts
    /// the native frames of that call as standing on the stack from here on, so that levels read as under the call.
    /// Gives back the frames that it replaces.
    std::pair<int, int> leaveOutFrames(int count);
    void restoreLeftOutFrames(std::pair<int, int> frames) { m_leftOutFrames = frames; }
    /// The text followed by the script's traceback; the bare text when none can be made.
    std::string traceback(std::string_view text, int level = 0);

    // Calls. The callee stands below its arguments; both are replaced by the results, whose number
    // is returned. Values below the callee are never touched.

    /// Logs a script error and throws it as LuaException.
    int protectedCall(int numArgs = 0, int numResults = allResults);
    /// Calls a function, each function of a table until one returns true, or nothing for nil.
    /// Failures are logged, and missing results are nil.
    int dispatchCall(int numArgs = 0, int numResults = allResults);

    // The stack. The templates are defined in lua_value.h.

    int stackSize() const;
    void pop(int count = 1);
    /// Nil also for an index beyond the top.
    LuaType typeAt(int index) const;
    std::string_view luaTypeNameAt(int index) const;
    bool booleanAt(int index) const;
    /// The text of a string or a number, else "". A number on the stack becomes its text.
    std::string textAt(int index = -1);
    /// The same without a copy; valid while the value stays on the stack.
    std::string_view textViewAt(int index);
    std::string popText();

    void pushNil();
    void pushBoolean(bool value);
    void pushNumber(double value);
    void pushText(std::string_view text);
    /// Pushes a new handle that owns the object, or nil for null. The object's class must be bound.
    void pushLuaObject(LuaObjectPtr object);
    /// Pushes a new table, and makes room on the stack for filling it.
    void pushTable(int arraySize = 0, int fieldCount = 0);
    /// These pop a value (the last one a key below it too) into the table below. A nil key is skipped.
    void storeElement(int position);
    void storeField(std::string_view key);
    void storeEntry();

    /// Throws LuaBadValueCastException when the value does not convert.
    template<class T>
    T readValue(int index);
    /// Removes the value, also when it throws.
    template<class T>
    T popValue();

    /// For the script library's own sources.
    lua_State* state() const { return m_state; }
    /// Grows with each bound native function that a script calls. A script calls one to change anything that native
    /// code keeps, so native code can tell from it whether any script may have acted: a handler that only counts in
    /// its own variables has not, nor has reading or setting a script field.
    uint64_t getNativeCallCount() const { return m_nativeCallCount; }
    void noteNativeCall() { ++m_nativeCallCount; }
    /// Grows wherever a table may have changed since: at every native function that a script calls, after every
    /// call into scripts, with every table write that native code makes through this interface or a binder, and
    /// with every field that native code reads through LuaFields, whose "__index" may be a script, and with every
    /// global table or class that native code makes, since the globals' handlers may be scripts. A
    /// script's change to a table that native code sees happens before one of these, so while the count stays the
    /// same, what raw reads of tables found still holds.
    uint64_t getTableEpoch() const { return m_tableEpoch; }
    void noteTableChange() { ++m_tableEpoch; }

private:
    friend class LuaNativeCall;

    LuaClassBinder registerClassTables(std::string_view name, const std::type_info& type, const std::type_info& base);

    lua_State* m_state = nullptr;
    int m_nativeCallDepth = 0;
    uint64_t m_nativeCallCount = 0;
    uint64_t m_tableEpoch = 0;
    /// The stack's depth where frames are left out, and how many; none while the count is 0.
    std::pair<int, int> m_leftOutFrames{0, 0};
    bool m_collecting = false;
};

extern LuaInterface g_lua;

/// Makes the calling coroutine's state the current one while a native function runs. Script errors
/// unwind C++ frames, so the destructor runs on every way out.
class LuaNativeCall {
public:
    /// The interpreter limits its own stack but not ours: native calls, and coroutines that resume one another,
    /// nest at most this deep.
    static constexpr int maxNesting = 200;

    explicit LuaNativeCall(lua_State* state) : m_previous(g_lua.m_state)
    {
        g_lua.m_state = state;
        ++g_lua.m_nativeCallDepth;
        ++g_lua.m_tableEpoch;
    }

    ~LuaNativeCall()
    {
        ++g_lua.m_tableEpoch;
        --g_lua.m_nativeCallDepth;
        g_lua.m_state = m_previous;
    }

    LuaNativeCall(const LuaNativeCall&) = delete;
    LuaNativeCall& operator=(const LuaNativeCall&) = delete;

    static int depth() { return g_lua.m_nativeCallDepth; }

    /// Whether the running script was started from a catch block. The C++ runtime ends the process when
    /// `catch (...)` meets a script error then.
    static inline constinit bool insideCatchBlock = false;

    /// Whether a call made now must take the careful road: at the nesting limit, or within a catch block.
    static bool unusual() { return insideCatchBlock || g_lua.m_nativeCallDepth >= maxNesting; }

private:
    lua_State* m_previous;
};
