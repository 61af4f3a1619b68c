#include "framework/net/http/login_messages.h"

#include "framework/core/logger.h"
#include "framework/net/http/http_client.h"
#include "framework/util/encoding.h"
#include "framework/util/math.h"
#include "framework/util/strings.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace login {

namespace {

using Json = nlohmann::json;

constexpr int statusOk = 200;
constexpr const char* notJsonMessage = "Invalid response received from server (expected JSON).";

/// Copying and serialising a value recurse, so its depth decides how much stack they take.
constexpr int maxJsonDepth = 512;

bool isNestedTooDeeply(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size() && depth <= maxJsonDepth; ++i) {
        const char c = text[i];
        if (c == '"')
            inString = !inString;
        else if (inString)
            i += c == '\\' ? 1 : 0;
        else if (c == '[' || c == '{')
            ++depth;
        else if (c == ']' || c == '}')
            --depth;
    }
    return depth > maxJsonDepth;
}

/// A discarded value for what is not JSON.
Json parse(std::string_view text)
{
    return isNestedTooDeeply(text) ? Json(Json::value_t::discarded) : Json::parse(text, nullptr, false);
}

std::string toUtf8(const std::string& text)
{
    return stdext::is_valid_utf8(text) ? text : stdext::latin1_to_utf8(text);
}

std::optional<int> getErrorCode(const Json& reply)
{
    const auto code = reply.find("errorCode");
    if (code == reply.end() || !code->is_number())
        return std::nullopt;
    return stdext::saturate_cast<int>(code->get<double>());
}

Failure rejectAsNotJson(int code)
{
    g_logger.warning("Failed to parse json response");
    return {notJsonMessage, code};
}

Failure readRefusal(const Json& reply, int code, const std::string& reason)
{
    const Json text = reply.value("errorMessage", Json("Authenticator token required."));
    if (!text.is_string())
        return rejectAsNotJson(code);

    const auto& message = text.get_ref<const std::string&>();
    g_logger.debug("Error code: {}, message: {}", code, message);
    if (!message.empty())
        return {message, code};
    if (code == statusOk)
        return {notJsonMessage, code};
    return {fmt::format("HTTP {} - {}", code, reason.empty() ? "Unknown status" : reason), code};
}

bool isSensitive(std::string_view key, bool isRequest)
{
    const std::string name = stdext::lowercase(key);
    return stdext::contains(name, "token") || stdext::contains(name, "session") ||
           stdext::contains(name, isRequest ? "password" : "cookie");
}

std::string maskValue(const Json& value, bool isRequest)
{
    constexpr size_t shown = 4;
    const auto* text = value.get_ptr<const std::string*>();
    if (isRequest || !text || text->size() <= 2 * shown)
        return "***";
    return text->substr(0, shown) + "..." + text->substr(text->size() - shown);
}

void maskJson(Json& value, bool isRequest)
{
    if (!value.is_structured())
        return;
    for (auto member = value.begin(); member != value.end(); ++member) {
        if (value.is_object() && isSensitive(member.key(), isRequest))
            *member = maskValue(*member, isRequest);
        else
            maskJson(*member, isRequest);
    }
}

} // namespace

std::string makeRequestBody(const Credentials& credentials, bool secure)
{
    Json body = {{"email", toUtf8(credentials.email)},
                 {"password", toUtf8(credentials.password)},
                 {"stayloggedin", true},
                 {"type", "login"}};
    if (!credentials.authenticatorToken.empty()) {
        const std::string token = toUtf8(credentials.authenticatorToken);
        body["token"] = token;
        if (secure)
            body["authenticatorToken"] = token;
    }
    return body.dump();
}

Result readResponse(const HttpResponse& response)
{
    const Json reply = parse(response.body);
    const std::optional<int> errorCode = getErrorCode(reply);
    const int code = errorCode.value_or(response.status);

    if (response.status != statusOk)
        return Failure{
            fmt::format("HTTP {}{}{}", response.status, response.reason.empty() ? "" : " - ", response.reason), code};
    if (reply.is_discarded() || (reply.contains("errorCode") && !errorCode))
        return rejectAsNotJson(code);
    if (errorCode.value_or(0) != 0)
        return readRefusal(reply, code, response.reason);
    if (!reply.contains("session") || !reply.contains("playdata"))
        return Failure{"Missing session or playdata.", code};

    const Json& playData = reply["playdata"];
    if (!playData.contains("characters") || !playData.contains("worlds"))
        return Failure{"Missing characters or worlds.", code};
    return Success{reply["session"].dump(), playData["worlds"].dump(), playData["characters"].dump()};
}

std::string maskBody(std::string_view body, bool isRequest)
{
    constexpr size_t maxShownSize = 2048;
    if (body.empty())
        return {};
    Json value = parse(body);
    if (value.is_discarded())
        return fmt::format("[unparsed-body] {}{}", body.substr(0, maxShownSize),
                           body.size() > maxShownSize ? "..." : "");
    maskJson(value, isRequest);
    // Masking may cut a character in two.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace login
