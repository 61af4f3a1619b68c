#include "framework/net/http/login_http.h"

#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/core/thread_pool.h"
#include "framework/net/http/http_client.h"
#include "framework/net/http/login_messages.h"
#include "framework/net/http/url.h"
#include "framework/script/lua_events.h"
#include "framework/util/strings.h"

#include <algorithm>
#include <array>

namespace {

constexpr int statusOk = 200;
constexpr int noResponseCode = -1;
constexpr int timeoutSeconds = 300;
constexpr size_t maxReplySize = size_t{64} << 20;

/// Shared by all logins since the last abortAll.
std::shared_ptr<std::atomic<bool>> abortFlag;

struct LoginTask {
    std::string host;
    std::string path;
    uint16_t port;
    login::Credentials credentials;
    bool plainHttp;
    std::string trustedRoots;
    std::shared_ptr<std::atomic<bool>> aborted;
};

void logHeaders(const HttpHeaders& headers)
{
    constexpr std::array secretNames = {"authorization", "proxy-authorization", "cookie", "set-cookie", "x-auth-token"};
    for (const auto& [name, value] : headers) {
        const bool secret =
            std::find(secretNames.begin(), secretNames.end(), stdext::lowercase(name)) != secretNames.end();
        g_logger.debug("{}\t{}", name, secret ? "***" : value);
    }
}

// This shows parts of session values, so it must stay at the debug level.
void logHttp(const HttpRequest& request, const HttpResponse& response)
{
    if (!g_logger.accepts(Fw::LogDebug))
        return;
    g_logger.debug("======= HTTP LOG =======");
    g_logger.debug("-- REQUEST --");
    g_logger.debug("POST");
    g_logger.debug(request.target);
    g_logger.debug(login::maskBody(request.body.value_or(""), true));
    logHeaders(request.headers);

    g_logger.debug("-- RESPONSE --");
    g_logger.debug(response.version);
    g_logger.debug("{}", response.status);
    g_logger.debug(response.reason);
    g_logger.debug(login::maskBody(response.body, false));
    g_logger.debug(headerValue(response.headers, "Location"));
    logHeaders(response.headers);
    g_logger.debug("=========");
}

const char* protocolName(bool secure)
{
    return secure ? "HTTPS" : "HTTP";
}

HttpResponse postCredentials(const LoginTask& task, bool secure)
{
    HttpRequest request;
    // A host that is refused leaves no URL, which fails like any other transfer.
    request.url = makeOrigin(secure ? "https" : "http", task.host, task.port).value_or("");
    request.target = makeRequestTarget(task.path);
    request.headers = {{"User-Agent", "Mozilla/5.0"}, {"Content-Type", "application/json"}};
    request.body = login::makeRequestBody(task.credentials, secure);
    request.connectTimeout = timeoutSeconds;
    request.silenceTimeout = timeoutSeconds;
    request.maxBodySize = maxReplySize;
    request.trustedRoots = task.trustedRoots;

    HttpResponse response = performHttpRequest(request, *task.aborted);
    if (!response.error.empty()) {
        if (!*task.aborted)
            g_logger.warning("{} error: {}", protocolName(secure), response.error);
        return response;
    }
    logHttp(request, response);
    if (response.status == statusOk)
        g_logger.debug("{} status: HTTP {}", protocolName(secure), response.status);
    else
        g_logger.warning("{} request returned HTTP {} {}", protocolName(secure), response.status, response.reason);
    return response;
}

/// Login servers on the player's own machine rarely speak TLS. No other host may get the credentials in the clear
/// unless the script asks for it.
bool allowsPlainRetry(std::string_view host)
{
    return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

login::Result runLogin(const LoginTask& task)
{
    bool secure = !task.plainHttp;
    HttpResponse response = postCredentials(task, secure);
    if (secure && (!response.error.empty() || response.status != statusOk) && allowsPlainRetry(task.host)) {
        secure = false;
        response = postCredentials(task, secure);
    }
    if (response.error.empty())
        return login::readResponse(response);
    return login::Failure{
        fmt::format("Failed to connect to server ({}). Check the address and port.", protocolName(secure)),
        noResponseCode};
}

void report(int requestId, const login::Result& result)
{
    if (const auto* success = std::get_if<login::Success>(&result)) {
        g_lua.callGlobalField("EnterGame", "loginSuccess", requestId, success->session, success->worlds,
                              success->characters);
    } else {
        const auto& failure = std::get<login::Failure>(result);
        g_lua.callGlobalField("EnterGame", "loginFailed", requestId, failure.message, failure.code);
    }
}

} // namespace

void LoginHttp::abortAll()
{
    if (abortFlag)
        *abortFlag = true;
    abortFlag.reset();
}

void LoginHttp::httpLogin(const std::string& host, const std::string& path, uint16_t port, const std::string& email,
                          const std::string& password, int requestId, bool plainHttp,
                          const std::string& authenticatorToken)
{
    if (!abortFlag)
        abortFlag = std::make_shared<std::atomic<bool>>(false);
    LoginTask task{host, path, port, {email, password, authenticatorToken}, plainHttp, m_trustedRoots, abortFlag};

    g_threadPool.detach([requestId, task = std::move(task)] {
        g_dispatcher.addEvent([requestId, result = runLogin(task), aborted = task.aborted] {
            if (!*aborted)
                report(requestId, result);
        });
    });
}
