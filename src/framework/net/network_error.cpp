/*
 * Makes the error codes by which callers tell an ended stream, a timeout and unreadable data
 * apart.
 */
#include "framework/net/network_error.h"

#include <cerrno>
#include <string>

namespace net {

namespace {

class StreamCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "stream"; }
    std::string message(int /*value*/) const override { return "End of file"; }
};

} // namespace

std::error_code endOfFile()
{
    constexpr int value = 2;
    // Categories compare by address, so a single static object is what makes two of these codes
    // equal.
    static const StreamCategory category;
    return {value, category};
}

std::error_code timedOut()
{
    return {ETIMEDOUT, std::system_category()};
}

std::error_code protocolError()
{
    return {EPROTO, std::system_category()};
}

} // namespace net
