#pragma once

#include "framework/util/exception.h"

#include <string_view>

/// A script failed, or could not be compiled. Building one leaves the script stack as it is.
class LuaException : public stdext::exception {
public:
    /// For a text that already carries a traceback.
    static constexpr int noTraceback = -1;

    /// Appends the script's traceback from the given stack level on.
    explicit LuaException(std::string_view error, int traceLevel = 0);
};

/// A script value does not convert to the native type that was asked for.
class LuaBadValueCastException : public LuaException {
public:
    LuaBadValueCastException(std::string_view scriptType, std::string_view nativeType);
};
