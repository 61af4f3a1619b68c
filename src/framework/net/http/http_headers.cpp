#include "framework/net/http/http_headers.h"

#include "framework/util/strings.h"

#include <algorithm>

void setHeader(HttpHeaders& headers, std::string_view name, std::string_view value)
{
    std::erase_if(headers, [&](const HttpHeader& header) { return stdext::equals_ignore_case(header.name, name); });
    headers.push_back({std::string(name), std::string(value)});
}

std::string_view headerValue(const HttpHeaders& headers, std::string_view name)
{
    const auto header = std::ranges::find_if(
        headers, [&](const HttpHeader& candidate) { return stdext::equals_ignore_case(candidate.name, name); });
    return header == headers.end() ? std::string_view() : header->value;
}

bool isSendable(const HttpHeader& header)
{
    const auto endsName = [](unsigned char c) { return c <= ' ' || c == ':'; };
    const auto endsLine = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    return !header.name.empty() && std::none_of(header.name.begin(), header.name.end(), endsName) &&
           std::none_of(header.value.begin(), header.value.end(), endsLine);
}
