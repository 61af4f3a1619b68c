#pragma once

#include "framework/net/http/http_headers.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

/// Only http and https are spoken, as HTTP/1.1, and never through a proxy of the environment.
struct HttpRequest {
    std::string url;
    /// Sent in the request line in place of the URL's path, unless empty.
    std::string target;
    HttpHeaders headers;
    /// Makes the request a POST.
    std::optional<std::string> body;

    // Seconds; 0 is no limit.
    int connectTimeout = 0;
    int transferTimeout = 0;
    int silenceTimeout = 0;

    bool followRedirects = false;
    bool acceptGzip = false;
    size_t maxBodySize = std::numeric_limits<size_t>::max();
    /// A PEM file of the certificates to trust; the system's roots when empty.
    std::string trustedRoots;
};

struct HttpResponse {
    /// Why the transfer failed. Empty when a whole response arrived, whatever its status.
    std::string error;
    std::string version;
    int status = 0;
    std::string reason;
    HttpHeaders headers;
    /// As much as arrived.
    std::string body;
};

/// Bytes of the final response's body, as they are sent; the total is not positive when unknown.
using HttpProgressCallback = std::function<void(int64_t received, int64_t total)>;

/// Blocks until the exchange has ended, or until shortly after `canceled` is set. Any thread.
HttpResponse performHttpRequest(const HttpRequest& request, const std::atomic<bool>& canceled,
                                const HttpProgressCallback& onProgress = {});
