/*
 * Splits URLs with libcurl's parser and builds the pieces that go into a request. parseUrl passes
 * the path and query through makeRequestTarget, so a parsed target is already escaped, while
 * makeOrigin checks a host given on its own. No state is kept between calls.
 */
#include "framework/net/http/url.h"

#include "framework/util/handle.h"
#include "framework/util/strings.h"

#include <curl/curl.h>
#include <fmt/core.h>

#include <algorithm>

namespace {

std::string getPart(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    curl_url_get(url, part, &text, 0);
    const stdext::unique_handle<char, curl_free> owner(text);
    return text ? text : "";
}

bool isHostCharacter(char c)
{
    return stdext::is_alpha(c) || stdext::is_digit(c) || c == '.' || c == '-' || c == '_' || c == ':';
}

} // namespace

std::optional<Url> parseUrl(const std::string& text)
{
    const stdext::unique_handle<CURLU, curl_url_cleanup> parsed(curl_url());
    // c_str() ends at the first NUL, so without the search curl would judge only the text before
    // it.
    if (!parsed || text.find('\0') != std::string::npos ||
        curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;

    Url url;
    url.scheme = stdext::lowercase(getPart(parsed.get(), CURLUPART_SCHEME));
    url.host = getPart(parsed.get(), CURLUPART_HOST);
    // curl has already refused ports above 65535, so the cast loses nothing; a port that the text
    // leaves out stays unset.
    if (const std::string port = getPart(parsed.get(), CURLUPART_PORT); !port.empty())
        url.port = static_cast<uint16_t>(std::stoi(port));
    const std::string query = getPart(parsed.get(), CURLUPART_QUERY);
    url.target = makeRequestTarget(getPart(parsed.get(), CURLUPART_PATH) + (query.empty() ? "" : '?' + query));
    return url;
}

std::optional<std::string> makeOrigin(std::string_view scheme, std::string_view host, uint16_t port)
{
    if (host.starts_with('[') && host.ends_with(']'))
        host = host.substr(1, host.size() - 2);
    if (host.empty() || !std::all_of(host.begin(), host.end(), isHostCharacter))
        return std::nullopt;
    if (stdext::contains(host, ":"))
        return fmt::format("{}://[{}]:{}/", scheme, host, port);
    return fmt::format("{}://{}:{}/", scheme, host, port);
}

std::string makeRequestTarget(std::string_view path)
{
    std::string target = path.starts_with('/') ? "" : "/";
    for (const char c : path) {
        const auto byte = static_cast<uint8_t>(c);
        // A space becomes %20 and the bytes C3 A9 become %C3%A9; '%' passes unchanged, so existing
        // escapes are not escaped twice.
        if (byte <= ' ' || byte > '~')
            target += fmt::format("%{:02X}", byte);
        else
            target += c;
    }
    return target;
}
