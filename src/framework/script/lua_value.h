#pragma once

#include "framework/script/lua_interface.h"
#include "framework/script/lua_type_name.h"

#include <cstddef>
#include <type_traits>
#include <utility>

class Color;
class QVMLNode;
template<class T>
struct TPoint;
template<class T>
class TRect;
template<class T>
class TSize;

/// How a native type crosses to and from scripts. A specialisation has either or both of
///
///     static void push(const T& value);       // pushes one value
///     static bool read(int index, T& value);  // false when it does not convert; leaves the stack alone
///
/// and may have `static T missing()`, the result of a member call on nil where that is not T{}.
///
/// A plain record needs no specialisation. It declares, beside its struct, either or both of
///
///     void describe(LuaRecord& table, const T& value);
///     void readFields(const LuaFields& table, T& value);  // anything but a table is refused
template<class T>
struct LuaValue;

template<class T>
void push_luavalue(const T& value)
{
    LuaValue<T>::push(value);
}

template<class T>
bool luavalue_cast(int index, T& value)
{
    return LuaValue<T>::read(index, value);
}

/// Fills the table of a record. A field that is not set is absent.
class LuaRecord {
public:
    /// Pushes the table, which stays on the stack.
    explicit LuaRecord(int fieldCount = 0);

    /// Any value that converts: numbers, texts, objects, other records, containers of those.
    template<class T>
    LuaRecord& field(std::string_view key, const T& value)
    {
        LuaValue<T>::push(value);
        return store(key);
    }

    /// A nested table that has no record type of its own: fill(LuaRecord&).
    template<class Fill>
    LuaRecord& table(std::string_view key, const Fill& fill)
    {
        LuaRecord nested;
        fill(nested);
        return store(key);
    }

    /// An array of such tables, one for each element: fill(LuaRecord&, element).
    template<class Range, class Fill>
    LuaRecord& array(std::string_view key, const Range& elements, const Fill& fill)
    {
        LuaRecord list;
        int position = 0;
        for (const auto& element : elements) {
            LuaRecord nested;
            fill(nested, element);
            g_lua.storeElement(++position);
        }
        return store(key);
    }

    /// A value under a number key.
    template<class T>
    LuaRecord& element(int position, const T& value)
    {
        LuaValue<T>::push(value);
        g_lua.storeElement(position);
        return *this;
    }

    int fieldCount() const { return m_fieldCount; }

private:
    LuaRecord& store(std::string_view key);

    int m_fieldCount = 0;
};

/// Reads the fields of a table argument, through its "__index" too.
class LuaFields {
public:
    explicit LuaFields(int index);

    /// Wraps to the width of T; 0 for a field that is missing or not numeric.
    template<class T = int>
    T integer(std::string_view key) const
    {
        return static_cast<T>(wideInteger(key));
    }

    /// "" for a field that is neither a string nor a number.
    std::string text(std::string_view key) const;
    LuaType type(std::string_view key) const;

private:
    int64_t wideInteger(std::string_view key) const;
    void pushField(std::string_view key) const;

    int m_index;
};

/// Visits the entries of a table. The key is a copy, so reading it as text does not upset the walk.
class LuaTableWalk {
public:
    explicit LuaTableWalk(int index);

    /// The stack is as it was once this returns false, or after abandon().
    bool next();
    void abandon() const;
    int keyIndex() const { return m_base + 3; }
    int valueIndex() const { return m_base + 2; }

private:
    int m_table;
    int m_base;
};

/// What a script passed where an object is expected.
struct LuaObjectArgument {
    /// False for a value that is neither an object nor nil.
    bool accepted = false;
    LuaObjectPtr object;
};

namespace luabinder {

/// Script numbers are doubles.
constexpr double maxExactInteger = 0x1p53;

/// These accept numbers, numeric strings and nil.
bool readNumber(int index, double& value);
bool readInteger(int index, int64_t& value);
/// Refuses whatever a script number cannot hold exactly.
bool readUnsigned64(int index, uint64_t& value);
LuaObjectArgument readObject(int index);

/// Pops the topmost values into the table below them, at 1 to count.
void storeElements(int count);

[[noreturn]] void throwBadCast(int index, const LuaTypeName& expected);
[[noreturn]] void popAndThrowBadCast(const LuaTypeName& expected);

template<class T>
concept Integer = (std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>;

/// Wraps to the width of T.
template<Integer T>
T narrow(int64_t wide)
{
    if constexpr (std::is_enum_v<T>)
        return static_cast<T>(static_cast<std::underlying_type_t<T>>(wide));
    else
        return static_cast<T>(wide);
}

template<class T>
concept Map = requires { typename T::mapped_type; };

template<class T>
concept List = !Map<T> && requires(const T& list) {
    typename T::value_type;
    list.begin();
    list.size();
};

template<class T>
concept Tuple = !List<T> && requires { std::tuple_size<T>::value; };

template<class T>
concept Optional = requires(const T& optional) {
    typename T::value_type;
    optional.has_value();
};

} // namespace luabinder

template<class T>
struct LuaValue {
    static void push(const T& value)
    {
        static_assert(
            requires(LuaRecord& table) { describe(table, value); },
            "declare describe(LuaRecord&, const T&) or include the header that specialises LuaValue<T>");
        // The previous table of this type tells how much room the next one needs.
        static int fieldCount = 0;
        LuaRecord table(fieldCount);
        describe(table, value);
        fieldCount = table.fieldCount();
    }

    static bool read(int index, T& value)
    {
        if (g_lua.typeAt(index) != LuaType::Table)
            return false;
        readFields(LuaFields(index), value);
        return true;
    }
};

template<>
struct LuaValue<std::nullptr_t> {
    static void push(std::nullptr_t) { g_lua.pushNil(); }
};

template<>
struct LuaValue<bool> {
    static void push(bool value) { g_lua.pushBoolean(value); }
    static bool read(int index, bool& value);
};

/// Integers and enumerations wrap to their width without an error.
template<luabinder::Integer T>
struct LuaValue<T> {
    static void push(T value) { g_lua.pushNumber(static_cast<double>(value)); }

    static bool read(int index, T& value)
    {
        int64_t wide = 0;
        if (!luabinder::readInteger(index, wide))
            return false;
        value = luabinder::narrow<T>(wide);
        return true;
    }
};

template<>
struct LuaValue<uint64_t> {
    static void push(uint64_t value) { g_lua.pushNumber(static_cast<double>(value)); }
    static bool read(int index, uint64_t& value) { return luabinder::readUnsigned64(index, value); }
};

template<>
struct LuaValue<double> {
    static void push(double value) { g_lua.pushNumber(value); }
    static bool read(int index, double& value) { return luabinder::readNumber(index, value); }
};

template<>
struct LuaValue<float> {
    static void push(float value) { g_lua.pushNumber(value); }
    static bool read(int index, float& value);
};

template<>
struct LuaValue<std::string> {
    static void push(const std::string& value) { g_lua.pushText(value); }
    static bool read(int index, std::string& value);
};

template<>
struct LuaValue<std::string_view> {
    static void push(std::string_view value) { g_lua.pushText(value); }
    /// The view ends at the first zero byte and lives as long as the value stays on the stack.
    static bool read(int index, std::string_view& value);
};

template<>
struct LuaValue<const char*> {
    static void push(const char* value) { g_lua.pushText(value); }
};

template<std::size_t Size>
struct LuaValue<char[Size]> : LuaValue<const char*> // NOLINT(modernize-avoid-c-arrays): string literals
{};

// Geometry and colours are tables. They are also read from their text forms and from nil.

template<>
struct LuaValue<TPoint<int>> {
    static void push(const TPoint<int>& value);
    static bool read(int index, TPoint<int>& value);
};

template<>
inline constexpr LuaTypeName luaTypeName<TPoint<int>>{.name = "class TPoint<int>"};

template<>
struct LuaValue<TSize<int>> {
    static void push(const TSize<int>& value);
    static bool read(int index, TSize<int>& value);
    static TSize<int> missing();
};

template<>
struct LuaValue<TRect<int>> {
    static void push(const TRect<int>& value);
    static bool read(int index, TRect<int>& value);
};

template<>
struct LuaValue<Color> {
    static void push(const Color& value);
    static bool read(int index, Color& value);
};

/// A markup node is the table of its children.
template<>
struct LuaValue<std::shared_ptr<QVMLNode>> {
    static void push(const std::shared_ptr<QVMLNode>& node);
    static bool read(int index, std::shared_ptr<QVMLNode>& node);
};

/// Nil and objects of another class read as null.
template<class T>
struct LuaValue<std::shared_ptr<T>> {
    static_assert(std::is_base_of_v<LuaObject, T>, "include the class's header; it must derive from LuaObject");

    static void push(const std::shared_ptr<T>& value) { g_lua.pushLuaObject(value); }

    static bool read(int index, std::shared_ptr<T>& value)
    {
        const LuaObjectArgument argument = luabinder::readObject(index);
        value = std::dynamic_pointer_cast<T>(argument.object);
        return argument.accepted;
    }
};

template<luabinder::Optional T>
struct LuaValue<T> {
    static void push(const T& value)
    {
        if (value.has_value())
            push_luavalue(*value);
        else
            g_lua.pushNil();
    }

    static bool read(int index, T& value)
    {
        return g_lua.typeAt(index) == LuaType::Nil || luavalue_cast(index, value.emplace());
    }
};

/// Lists and sets are arrays. Reading skips the values that do not convert.
template<luabinder::List T>
struct LuaValue<T> {
    using Element = typename T::value_type;

    static void push(const T& list)
    {
        g_lua.pushTable(static_cast<int>(list.size()));
        int position = 0;
        for (const auto& element : list) {
            LuaValue<Element>::push(element);
            g_lua.storeElement(++position);
        }
    }

    static bool read(int index, T& list)
    {
        static_assert(!std::is_same_v<Element, std::string_view>, "the views would outlive their texts");
        if (g_lua.typeAt(index) != LuaType::Table)
            return false;
        for (LuaTableWalk walk(index); walk.next();) {
            Element element{};
            if (LuaValue<Element>::read(walk.valueIndex(), element))
                list.insert(list.end(), std::move(element));
        }
        return true;
    }
};

/// Reading skips the entries that do not convert.
template<luabinder::Map T>
struct LuaValue<T> {
    using Key = typename T::key_type;
    using Value = typename T::mapped_type;

    static void push(const T& map)
    {
        g_lua.pushTable();
        for (const auto& entry : map) {
            LuaValue<Key>::push(entry.first);
            LuaValue<Value>::push(entry.second);
            g_lua.storeEntry();
        }
    }

    static bool read(int index, T& map)
    {
        if (g_lua.typeAt(index) != LuaType::Table)
            return false;
        for (LuaTableWalk walk(index); walk.next();) {
            Key key{};
            Value value{};
            if (LuaValue<Key>::read(walk.keyIndex(), key) && LuaValue<Value>::read(walk.valueIndex(), value))
                map.insert_or_assign(std::move(key), std::move(value));
        }
        return true;
    }
};

/// Tuples and pairs are arrays, except as the whole result of a bound function.
template<luabinder::Tuple T>
struct LuaValue<T> {
    static constexpr int size = static_cast<int>(std::tuple_size_v<T>);

    static void push(const T& tuple)
    {
        g_lua.pushTable(size);
        pushElements(tuple);
        luabinder::storeElements(size);
    }

    /// Pushes each element as a value of its own.
    static void pushElements(const T& tuple) { pushElements(tuple, std::make_index_sequence<size>()); }

private:
    template<std::size_t... Index>
    static void pushElements(const T& tuple, std::index_sequence<Index...> /*indices*/)
    {
        (push_luavalue(get<Index>(tuple)), ...);
    }
};

template<class T>
T LuaInterface::readValue(int index)
{
    T value{};
    if (!LuaValue<T>::read(index, value))
        luabinder::throwBadCast(index, luaTypeName<T>);
    return value;
}

template<class T>
T LuaInterface::popValue()
{
    static_assert(!std::is_same_v<T, std::string_view>, "the view would outlive its text");
    T value{};
    if (!LuaValue<T>::read(-1, value))
        luabinder::popAndThrowBadCast(luaTypeName<T>);
    pop();
    return value;
}
