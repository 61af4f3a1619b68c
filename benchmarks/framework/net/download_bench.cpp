/*
 * Compares a 64 MiB download through g_http with a plain libcurl transfer, and measures its peak
 * memory. A one-shot server on its own thread answers each request with the same prepared bytes,
 * and the g_http side polls until the file shows up in g_downloads.
 */
#include "framework/core/digest.h"
#include "framework/net/http/http.h"
#include "framework/resources/download_store.h"
#include "support/comparison.h"
#include "support/core/running_dispatchers.h"
#include "support/net/web_server.h"

#include <curl/curl.h>

namespace {

constexpr size_t bodySize = size_t{64} << 20;

/// Serves one download of a response that is built beforehand, so that the server takes no memory meanwhile.
class OneDownload {
public:
    explicit OneDownload(const std::string& response)
        : m_thread([this, &response] {
              LoopbackPeer peer = m_server.accept();
              receiveWebRequest(peer);
              peer.send(response);
          })
    {
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_server.port()) + "/"; }

private:
    // The order matters: the thread uses the server, so it starts after the server is built and,
    // being a jthread, is joined before the server is destroyed.
    LoopbackServer m_server;
    std::jthread m_thread;
};

const std::string& response()
{
    static const std::string bytes = webResponse("200 OK", std::string(bodySize, 'x'));
    return bytes;
}

void downloadOnce()
{
    RunningDispatchers dispatchers;
    const OneDownload server(response());
    g_http.init();
    g_http.download(server.url(), "file", 20);
    dispatchers.pollUntil([] { return g_downloads.find("file") != nullptr; });
    g_http.terminate();
}

void download(benchmark::State& state)
{
    // The first call builds the response, which would otherwise fall into the timed loop.
    response();
    for (auto _ : state)
        downloadOnce();
}

// libcurl passes an item size of 1 and the byte count in the third argument. Returning a different
// count makes it abort the transfer.
size_t append(char* data, size_t /*itemSize*/, size_t size, void* body)
{
    static_cast<std::string*>(body)->append(data, size);
    return size;
}

void downloadBare(benchmark::State& state)
{
    response();
    for (auto _ : state) {
        const OneDownload server(response());
        std::string body;
        body.reserve(bodySize);
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, server.url().c_str());
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        benchmark::DoNotOptimize(crc32Of(body));
    }
}

double measurePeakOverBody()
{
    // Built ahead of the measurement, or its 64 MiB would add about one more body to the peak.
    response();
    return static_cast<double>(bench::measureHeap(downloadOnce).peakBytes) / bodySize;
}

const bench::Comparison downloading("Downloading 64 MiB against bare libcurl and CRC-32", 1.5, download, downloadBare);
const bench::Limit memory("Peak memory of a 64 MiB download, in bodies", 2.5, measurePeakOverBody);

} // namespace
