#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Url {
    std::string scheme; ///< In lower case.
    std::string host;   ///< An IPv6 address keeps its brackets.
    std::optional<uint16_t> port;
    std::string target; ///< The path and the query.
};

/// Nothing for a text that is not an absolute URL.
std::optional<Url> parseUrl(const std::string& text);

/// "scheme://host:port/". Nothing for a host that is more than a name or an address.
std::optional<std::string> makeOrigin(std::string_view scheme, std::string_view host, uint16_t port);

/// A path, with its query, in a form that can name no other host and cannot break the request line.
std::string makeRequestTarget(std::string_view path);
