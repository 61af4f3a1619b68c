#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

/// The name of a native type in cast errors; the three pieces are joined.
struct LuaTypeName {
    std::string_view prefix;
    std::string_view name;
    std::string_view suffix;
};

namespace luabinder {

/// The type as the compiler spells it, cut out of "... [with T = Qvn::Direction]".
template<class T>
constexpr auto spelling()
{
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr auto start = signature.find("T = ") + 4;
    return signature.substr(start, signature.size() - 1 - start);
}

template<class T>
constexpr std::string_view keyword()
{
    if (std::is_enum_v<T>)
        return "enum ";
    if (std::is_class_v<T>)
        return std::is_aggregate_v<T> ? "struct " : "class ";
    return "";
}

} // namespace luabinder

/// Enumerations and classes name themselves. Specialise this to spell a type differently.
template<class T>
inline constexpr LuaTypeName luaTypeName{luabinder::keyword<T>(), luabinder::spelling<T>()};

template<class T>
inline constexpr LuaTypeName luaTypeName<std::shared_ptr<T>>{"class std::shared_ptr<class ", luabinder::spelling<T>(),
                                                             ">"};

template<>
inline constexpr LuaTypeName luaTypeName<int16_t>{.name = "short"};
template<>
inline constexpr LuaTypeName luaTypeName<uint16_t>{.name = "unsigned short"};
template<>
inline constexpr LuaTypeName luaTypeName<int64_t>{.name = "__int64"};
template<>
inline constexpr LuaTypeName luaTypeName<uint64_t>{.name = "unsigned __int64"};
