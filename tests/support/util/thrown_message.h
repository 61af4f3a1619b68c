#pragma once

#include <exception>
#include <string>

/// The message of the exception that the action raises. Other types than `Error` pass through.
template<class Error = std::exception, class Action>
std::string thrownMessage(const Action& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "(nothing was thrown)";
}
