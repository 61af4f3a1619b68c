#pragma once

// Numbers and booleans as scripts pass and receive them. The conversions of lua_value.h use these, and so do the
// bound functions, in which they are inlined.

#include "framework/script/lua_value.h"

#include <lua.hpp>

namespace luabinder {

/// Truncates toward zero; what has no 64-bit value reads as 0.
inline int64_t toInteger(double number)
{
    constexpr double limit = 0x1p63;
    return number >= -limit && number < limit ? static_cast<int64_t>(number) : 0;
}

/// Accepts numbers, numeric strings and nil.
inline bool readNumber(lua_State* state, int index, double& value)
{
    int isNumber = 0;
    value = lua_tonumberx(state, index, &isNumber);
    return isNumber != 0 || lua_isnoneornil(state, index);
}

template<class T>
struct Scalar;

template<>
struct Scalar<bool> {
    static void push(lua_State* state, bool value) { lua_pushboolean(state, value ? 1 : 0); }
    static bool read(lua_State* state, int index, bool& value)
    {
        value = lua_toboolean(state, index) != 0;
        return true;
    }
};

/// Integers and enumerations wrap to their width without an error.
template<Integer T>
    requires(sizeof(T) < sizeof(uint64_t))
struct Scalar<T> {
    static void push(lua_State* state, T value) { lua_pushnumber(state, static_cast<double>(value)); }
    static bool read(lua_State* state, int index, T& value)
    {
        double number = 0;
        const bool accepted = readNumber(state, index, number);
        value = narrow<T>(toInteger(number));
        return accepted;
    }
};

template<>
struct Scalar<double> {
    static void push(lua_State* state, double value) { lua_pushnumber(state, value); }
    static bool read(lua_State* state, int index, double& value) { return readNumber(state, index, value); }
};

template<>
struct Scalar<float> {
    static void push(lua_State* state, float value) { lua_pushnumber(state, value); }
    static bool read(lua_State* state, int index, float& value)
    {
        double number = 0;
        const bool accepted = readNumber(state, index, number);
        value = static_cast<float>(number);
        return accepted;
    }
};

} // namespace luabinder
