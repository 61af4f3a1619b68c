#pragma once

#include <string>
#include <string_view>
#include <vector>

struct HttpHeader {
    std::string name;
    std::string value;
};

using HttpHeaders = std::vector<HttpHeader>;

/// Replaces the header of that name, whatever its case, or adds one.
void setHeader(HttpHeaders& headers, std::string_view name, std::string_view value);

/// The value of the first header of that name, whatever its case; empty when there is none.
std::string_view headerValue(const HttpHeaders& headers, std::string_view name);

/// Whether the header can be sent as one line, and so cannot add others.
bool isSendable(const HttpHeader& header);
