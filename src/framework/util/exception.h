#pragma once

#include <fmt/core.h>

#include <exception>
#include <string>
#include <utility>

namespace stdext {

/// What loaders and parsers raise. A lone message is taken as it is, never as a format.
class exception : public std::exception {
public:
    explicit exception(std::string message) : m_message(std::move(message)) {}

    template<class First, class... Rest>
    exception(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest)
        : m_message(fmt::vformat(format, fmt::make_format_args(first, rest...)))
    {
    }

    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

class cast_exception : public exception {
public:
    using exception::exception;
};

class string_error : public exception {
public:
    using exception::exception;
};

} // namespace stdext
