#pragma once

#include "framework/net/http/http_headers.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

class WebSocket;
struct HttpRequest;

namespace net {
class IoContext;
}

/// The scripts' HTTP requests, downloads and WebSockets. Requests run one after another on one thread, and all
/// sockets on another; their results reach the callbacks of the script table "g_http" as events of g_dispatcher.
///
/// An operation is named by the id that starting it returns; -1 means that it was refused and that no callback
/// follows. Time-outs are in seconds, and 0 means 2. Logic thread only.
class Http {
public:
    Http();
    ~Http();

    /// `trustedRoots` is a PEM file of certificates to trust in place of the system's.
    void init(std::string trustedRoots = {});

    /// Aborts everything, and empties the download store.
    void terminate();

    int get(const std::string& url, int timeout);
    int post(const std::string& url, const std::string& data, int timeout, bool isJson);

    /// On success the body goes into the download store under `path`; nothing is written to disk.
    int download(const std::string& url, const std::string& path, int timeout);

    /// Empty when no download is stored under the path.
    std::string downloadSha256(const std::string& path) const;

    int ws(const std::string& url, int timeout);

    /// Whether the text went to the socket: false when the socket is gone, or when the text is not UTF-8, which a text
    /// frame must hold. Such a text is logged and the socket stays open.
    bool wsSend(int id, const std::string& message);

    /// A request then ends with the status text "canceled", a socket with "onWsClose". Always true.
    bool cancel(int id);

    void setUserAgent(const std::string& userAgent) { m_userAgent = userAgent; }
    void addCustomHeader(const std::string& name, const std::string& value) { setHeader(m_customHeaders, name, value); }

    /// Makes the time-out of a request bound its whole transfer, and not only the connect.
    void setEnableTimeOutOnReadWrite(bool enable) { m_timeOutOnReadWrite = enable; }

private:
    struct Operation;
    using OperationPtr = std::shared_ptr<Operation>;

    /// These run on the request thread.
    using ProgressHandler = std::function<void(const OperationPtr&, int percent, int speed)>;
    using ResultHandler = std::function<void(const OperationPtr&, std::string status, std::string body)>;

    void stopThreads();
    bool checkWorking(const char* function, const std::string& url) const;
    HttpHeaders buildHeaders() const;
    HttpRequest buildRequest(const std::string& url, int timeout) const;
    int fetch(HttpRequest request, const char* progressEvent, const char* resultEvent);
    int enqueue(HttpRequest request, ProgressHandler onProgress, ResultHandler onResult);
    void forget(int id);

    bool m_working = false;
    bool m_timeOutOnReadWrite = false;
    int m_nextOperationId = 1;
    std::string m_userAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                              "Chrome/120.0.0.0 Safari/537.36";
    HttpHeaders m_customHeaders;
    std::string m_trustedRoots;

    /// Guards the two maps, from which the threads take what has ended.
    std::mutex m_mutex;
    std::map<int, OperationPtr> m_operations;
    std::map<int, std::shared_ptr<WebSocket>> m_webSockets;

    std::unique_ptr<net::IoContext> m_requestContext;
    std::unique_ptr<net::IoContext> m_socketContext;
};

extern Http g_http;
