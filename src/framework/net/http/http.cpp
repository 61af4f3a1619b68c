/*
 * Runs HTTP requests and web sockets for the scripts on two background contexts and reports back
 * through dispatcher events that call functions of the script table. A request gets an id, enters
 * a map and is posted to the request context; when it ends, it leaves the map and its result is
 * posted, with an empty status for success. The mutex guards the maps of running requests and
 * sockets, which the background threads change too. Calls that start something need an init first
 * and are otherwise logged and refused.
 */
#include "framework/net/http/http.h"

#include "framework/core/digest.h"
#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/net/http/http_client.h"
#include "framework/net/http/progress_meter.h"
#include "framework/net/http/web_socket.h"
#include "framework/net/io_context.h"
#include "framework/resources/download_store.h"
#include "framework/script/lua_events.h"
#include "framework/util/encoding.h"
#include "framework/util/steady_time.h"

#include <algorithm>
#include <utility>

Http g_http;

namespace {

// Never a valid id, since those count up from 1.
constexpr int refused = -1;
constexpr int defaultTimeout = 2;
constexpr int defaultTransferTimeout = 1800;
constexpr const char* scriptTable = "g_http";

int secondsOf(int timeout)
{
    return timeout > 0 ? timeout : defaultTimeout;
}

/// Empty means success.
std::string formatStatus(const HttpResponse& response, bool canceled)
{
    if (canceled)
        return "canceled";
    if (!response.error.empty())
        return response.error;
    // Integer division takes in the whole 2xx range: 204 / 100 is 2 and gives an empty status,
    // while 404 gives "http_status::404".
    return response.status / 100 == 2 ? "" : fmt::format("http_status::{}", response.status);
}

void postSocketEvent(const char* event, int id, std::string text)
{
    // The event name travels as a bare pointer, so callers must pass a string that outlives the
    // queue, such as a literal.
    g_dispatcher.addEvent([event, id, text = std::move(text)] { g_lua.callGlobalField(scriptTable, event, id, text); });
}

} // namespace

/// One request, shared by the logic thread and the request thread.
struct Http::Operation {
    Operation(int id, std::string url) : id(id), url(std::move(url)) {}

    /// The event is dropped when the operation has ended by the time it would run.
    template<typename... Figures>
    static void postProgress(const OperationPtr& operation, const char* event, Figures... figures)
    {
        // Copies the pointer, so the operation lives until the event runs, and looks at the flags
        // only then.
        g_dispatcher.addEvent([=] {
            if (!operation->finished && !operation->canceled)
                g_lua.callGlobalField(scriptTable, event, operation->id, operation->url, figures...);
        });
    }

    const int id;
    const std::string url;
    std::atomic<bool> finished = false;
    std::atomic<bool> canceled = false;
};

Http::Http() = default;

Http::~Http()
{
    stopThreads();
}

void Http::init(std::string trustedRoots)
{
    // While the client runs, a further call changes nothing, not even the trusted roots.
    if (std::exchange(m_working, true))
        return;
    m_trustedRoots = std::move(trustedRoots);
    // Requests hold their thread one after another, so the sockets have a context of their own and
    // do not wait behind a long download.
    for (auto* context : {&m_requestContext, &m_socketContext}) {
        *context = std::make_unique<net::IoContext>();
        (*context)->startThread();
    }
}

void Http::terminate()
{
    if (m_working)
        g_downloads.clear();
    stopThreads();
    // A later `init` starts as the first one did: with the first id and no headers of the scripts.
    m_nextOperationId = 1;
    m_customHeaders.clear();
}

void Http::stopThreads()
{
    // Lets the destructor follow a terminate, and covers a client that was never started and so
    // has no contexts.
    if (!std::exchange(m_working, false))
        return;
    {
        // Held only for this block: what ends during the joins calls forget, which needs the same
        // mutex, so joining under it would deadlock.
        const std::lock_guard lock(m_mutex);
        for (const auto& [id, operation] : m_operations)
            operation->canceled = true;
        for (const auto& [id, socket] : m_webSockets)
            socket->close();
    }
    // Whatever ends takes itself out of the maps.
    for (auto* context : {&m_requestContext, &m_socketContext}) {
        (*context)->joinThread();
        context->reset();
    }
}

int Http::get(const std::string& url, int timeout)
{
    if (!checkWorking("get", url))
        return refused;
    return fetch(buildRequest(url, timeout), "onGetProgress", "onGet");
}

int Http::post(const std::string& url, const std::string& data, int timeout, bool isJson)
{
    if (data.empty()) {
        g_logger.error("Invalid post request for {}, empty data, use get instead", url);
        return refused;
    }
    if (!checkWorking("post", url))
        return refused;

    HttpRequest request = buildRequest(url, timeout);
    request.body = data;
    setHeader(request.headers, "Accept", "*/*");
    setHeader(request.headers, "Connection", "close");
    setHeader(request.headers, "Content-Type", isJson ? "application/json" : "application/x-www-form-urlencoded");
    return fetch(std::move(request), "onPostProgress", "onPost");
}

int Http::download(const std::string& url, const std::string& path, int timeout)
{
    if (!checkWorking("download", url))
        return refused;

    const auto onProgress = [](const OperationPtr& operation, int percent, int speed) {
        Operation::postProgress(operation, "onDownloadProgress", percent, speed);
    };
    const auto onResult = [this, path](const OperationPtr& operation, std::string status, std::string body) {
        // Computed on the request thread, and before the body is moved into the event. A failed
        // download gets the checksum of whatever body came.
        std::string checksum = crc32Text(body);
        g_dispatcher.addEvent([this, operation, path, status = std::move(status), checksum = std::move(checksum),
                               body = std::move(body)]() mutable {
            // Stored before the callback, so that the script can already look the path up there.
            // Once the client has stopped nothing is stored, but the event still reaches the
            // script.
            if (status.empty() && m_working)
                g_downloads.store(path, std::move(body));
            g_lua.callGlobalField(scriptTable, "onDownload", operation->id, operation->url, status, path, checksum);
        });
    };
    return enqueue(buildRequest(url, timeout), onProgress, onResult);
}

std::string Http::downloadSha256(const std::string& path) const
{
    const auto content = g_downloads.find(path);
    return content ? sha256Text(*content) : "";
}

int Http::ws(const std::string& url, int timeout)
{
    if (!checkWorking("ws", url))
        return refused;

    // One counter serves requests and sockets, so cancel can look an id up in both maps without
    // knowing its kind.
    const int id = m_nextOperationId++;
    WebSocket::Options options{
        .url = url, .headers = buildHeaders(), .handshakeSeconds = secondsOf(timeout), .trustedRoots = m_trustedRoots};
    WebSocket::Events events{
        .onOpen = [id] { postSocketEvent("onWsOpen", id, "code::websocket_open"); },
        .onMessage = [id](std::string message) { postSocketEvent("onWsMessage", id, std::move(message)); },
        .onClose =
            [this, id] {
                // Forgotten before the event is posted, so when the script hears of the close,
                // wsSend already returns false for this id.
                forget(id);
                postSocketEvent("onWsClose", id, "close_code::normal");
            },
        .onError =
            [this, id](const std::string& reason) {
                forget(id);
                postSocketEvent("onWsError", id, fmt::format("close_code::error {}", reason));
            },
    };

    // Opened under the lock, so that a socket that fails at once is not forgotten before it is known.
    const std::lock_guard lock(m_mutex);
    m_webSockets[id] = WebSocket::open(*m_socketContext, std::move(options), std::move(events));
    return id;
}

bool Http::wsSend(int id, const std::string& message)
{
    const std::lock_guard lock(m_mutex);
    const auto socket = m_webSockets.find(id);
    if (socket == m_webSockets.end())
        return false;
    // A server closes the socket on a text frame that is not UTF-8, and typed text is Latin-1.
    if (!stdext::is_valid_utf8(message)) {
        g_logger.error("Http::wsSend refused a text for socket {} that is not UTF-8", id);
        return false;
    }
    socket->second->send(message);
    return true;
}

bool Http::cancel(int id)
{
    const std::lock_guard lock(m_mutex);
    // Only raises the flag. The entry stays until the request thread is done with it, and the
    // result event still comes, with the status "canceled".
    if (const auto operation = m_operations.find(id); operation != m_operations.end())
        operation->second->canceled = true;
    if (const auto socket = m_webSockets.find(id); socket != m_webSockets.end())
        socket->second->close();
    return true;
}

bool Http::checkWorking(const char* function, const std::string& url) const
{
    if (!m_working)
        g_logger.error("Http::{} called while the client is not running ({})", function, url);
    return m_working;
}

HttpHeaders Http::buildHeaders() const
{
    HttpHeaders headers;
    const auto add = [&headers](const HttpHeader& header) {
        if (isSendable(header)) {
            setHeader(headers, header.name, header.value);
            return;
        }
        // The value may be a secret, and so may whatever follows a break in the name.
        const std::string name = header.name.substr(0, header.name.find_first_of(":\r\n"));
        g_logger.error("Left out the HTTP header '{}', which is not a single line of name and value", name);
    };
    add({"User-Agent", m_userAgent});
    std::for_each(m_customHeaders.begin(), m_customHeaders.end(), add);
    return headers;
}

HttpRequest Http::buildRequest(const std::string& url, int timeout) const
{
    HttpRequest request;
    request.url = url;
    request.headers = buildHeaders();
    request.connectTimeout = secondsOf(timeout);
    // A timeout of 5 gives 5 seconds for the connect and 1800 for the transfer, or 5 for each with
    // m_timeOutOnReadWrite. A timeout of 0 has become 2 by now.
    request.transferTimeout = m_timeOutOnReadWrite ? request.connectTimeout : defaultTransferTimeout;
    request.followRedirects = true;
    request.acceptGzip = true;
    request.trustedRoots = m_trustedRoots;
    return request;
}

int Http::fetch(HttpRequest request, const char* progressEvent, const char* resultEvent)
{
    const auto onProgress = [progressEvent](const OperationPtr& operation, int percent, int /*speed*/) {
        Operation::postProgress(operation, progressEvent, percent);
    };
    const auto onResult = [resultEvent](const OperationPtr& operation, std::string status, std::string body) {
        // Unlike progress, a result is posted for a canceled request as well, so the script learns
        // of its end.
        g_dispatcher.addEvent([resultEvent, operation, status = std::move(status), body = std::move(body)] {
            g_lua.callGlobalField(scriptTable, resultEvent, operation->id, operation->url, status, body);
        });
    };
    return enqueue(std::move(request), onProgress, onResult);
}

int Http::enqueue(HttpRequest request, ProgressHandler onProgress, ResultHandler onResult)
{
    const auto operation = std::make_shared<Operation>(m_nextOperationId++, request.url);
    {
        const std::lock_guard lock(m_mutex);
        // Entered before the post, as a quick request could otherwise be forgotten first and leave
        // its entry behind.
        m_operations[operation->id] = operation;
    }

    // The speed counts the time from the script's call, the wait behind earlier requests included.
    m_requestContext->post([this, operation, request = std::move(request), onProgress = std::move(onProgress),
                            onResult = std::move(onResult), meter = ProgressMeter(stdext::millis())]() mutable {
        HttpResponse response = performHttpRequest(request, operation->canceled, [&](int64_t received, int64_t total) {
            if (const auto report = meter.update(received, total, stdext::millis()))
                onProgress(operation, report->percent, report->bytesPerSecond);
        });
        // Progress events that are still queued find this set and are dropped.
        operation->finished = true;
        forget(operation->id);
        // Both cancel and stopThreads reach the flag through the map and under its lock, so after
        // the forget it can no longer change and the status is final.
        std::string status = formatStatus(response, operation->canceled);
        onResult(operation, std::move(status), std::move(response.body));
    });
    return operation->id;
}

void Http::forget(int id)
{
    const std::lock_guard lock(m_mutex);
    // The id is in one map at most, and erasing a missing key does nothing.
    m_operations.erase(id);
    m_webSockets.erase(id);
}
