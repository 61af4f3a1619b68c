#include "framework/net/http/http_client.h"

#include "framework/net/http/url.h"
#include "framework/util/exception.h"
#include "framework/util/handle.h"
#include "framework/util/scope_exit.h"
#include "framework/util/strings.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>

namespace {

constexpr const char* allowedProtocols = "http,https";
constexpr long maxRedirects = 5;
constexpr int cancelCheckMillis = 50;
constexpr size_t maxHeaderCount = 1000;

/// An announced length is trusted this far to size the body in one step.
constexpr curl_off_t maxReservedBytes = curl_off_t{256} << 20;

long toCurlSeconds(int seconds)
{
    return std::min(seconds, std::numeric_limits<int>::max() / 1000);
}

/// One exchange. Failures are thrown, with libcurl's text where it has one.
class Transfer {
public:
    Transfer(const HttpRequest& request, HttpResponse& response) : m_request(request), m_response(response)
    {
        [[maybe_unused]] static const CURLcode initialized = curl_global_init(CURL_GLOBAL_DEFAULT);
        m_easy.reset(curl_easy_init());
        m_multi.reset(curl_multi_init());
        if (!m_easy || !m_multi)
            fail(CURLE_FAILED_INIT);
        setRoute();
        setLimits();
        setMessage();
        set(CURLOPT_ERRORBUFFER, m_errorText.data());
        set(CURLOPT_HEADERFUNCTION, &receive<&Transfer::addHeaderLine>);
        set(CURLOPT_HEADERDATA, this);
        set(CURLOPT_WRITEFUNCTION, &receive<&Transfer::addBodyPart>);
        set(CURLOPT_WRITEDATA, this);
    }

    // libcurl's blocking call looks at a cancel flag only once a second, so the loop is ours.
    void run(const std::atomic<bool>& canceled, const HttpProgressCallback& onProgress)
    {
        check(curl_multi_add_handle(m_multi.get(), m_easy.get()));
        const stdext::scope_exit detach([this] { curl_multi_remove_handle(m_multi.get(), m_easy.get()); });

        for (int running = 1; running > 0;) {
            if (canceled)
                fail(CURLE_ABORTED_BY_CALLBACK);
            const size_t sizeBefore = m_response.body.size();
            check(curl_multi_perform(m_multi.get(), &running));
            if (onProgress && m_response.body.size() > sizeBefore)
                onProgress(getSize(CURLINFO_SIZE_DOWNLOAD_T), getSize(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T));
            if (running > 0)
                check(curl_multi_poll(m_multi.get(), nullptr, 0, cancelCheckMillis, nullptr));
        }

        int remaining = 0;
        const CURLMsg* outcome = curl_multi_info_read(m_multi.get(), &remaining);
        const CURLcode result = outcome ? outcome->data.result : CURLE_GOT_NOTHING;
        if (result != CURLE_OK)
            fail(result);
    }

private:
    [[noreturn]] void fail(CURLcode code) const
    {
        throw stdext::exception(m_errorText.front() != '\0' ? m_errorText.data() : curl_easy_strerror(code));
    }

    static void check(CURLMcode code)
    {
        if (code != CURLM_OK)
            throw stdext::exception(curl_multi_strerror(code));
    }

    template<typename Value>
    void set(CURLoption option, Value value)
    {
        if (const CURLcode code = curl_easy_setopt(m_easy.get(), option, value); code != CURLE_OK)
            fail(code);
    }

    curl_off_t getSize(CURLINFO info) const
    {
        curl_off_t size = 0;
        curl_easy_getinfo(m_easy.get(), info, &size);
        return size;
    }

    void setRoute()
    {
        // libcurl would guess a missing scheme.
        if (!parseUrl(m_request.url))
            fail(CURLE_URL_MALFORMAT);
        set(CURLOPT_URL, m_request.url.c_str());
        if (!m_request.target.empty())
            set(CURLOPT_REQUEST_TARGET, m_request.target.c_str());
        set(CURLOPT_PROTOCOLS_STR, allowedProtocols);
        set(CURLOPT_REDIR_PROTOCOLS_STR, allowedProtocols);
        set(CURLOPT_FOLLOWLOCATION, static_cast<long>(m_request.followRedirects));
        set(CURLOPT_MAXREDIRS, maxRedirects);
        set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        set(CURLOPT_PROXY, "");
        if (!m_request.trustedRoots.empty())
            set(CURLOPT_CAINFO, m_request.trustedRoots.c_str());
    }

    void setLimits()
    {
        set(CURLOPT_NOSIGNAL, 1L);
        // An aborted transfer then does not wait for its name lookup.
        set(CURLOPT_QUICK_EXIT, 1L);
        set(CURLOPT_CONNECTTIMEOUT, toCurlSeconds(m_request.connectTimeout));
        set(CURLOPT_TIMEOUT, toCurlSeconds(m_request.transferTimeout));
        set(CURLOPT_LOW_SPEED_TIME, toCurlSeconds(m_request.silenceTimeout));
        set(CURLOPT_LOW_SPEED_LIMIT, m_request.silenceTimeout > 0 ? 1L : 0L);
    }

    void setMessage()
    {
        // To libcurl "Name:" means no such header, and "Name;" an empty one.
        addRequestLine("Expect:");
        for (const auto& [name, value] : m_request.headers) {
            if (!stdext::equals_ignore_case(name, "Expect"))
                addRequestLine(stdext::trimmed(value).empty() ? name + ';' : fmt::format("{}: {}", name, value));
        }
        set(CURLOPT_HTTPHEADER, m_requestLines.get());
        if (m_request.acceptGzip)
            set(CURLOPT_ACCEPT_ENCODING, "gzip");
        if (m_request.body) {
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.body->size()));
            set(CURLOPT_POSTFIELDS, m_request.body->data());
        }
    }

    void addRequestLine(const std::string& line)
    {
        curl_slist* head = curl_slist_append(m_requestLines.get(), line.c_str());
        if (!head)
            fail(CURLE_OUT_OF_MEMORY);
        if (!m_requestLines)
            m_requestLines.reset(head);
    }

    /// No exception may pass through libcurl; taking fewer bytes than it offers ends the transfer.
    template<bool (Transfer::*accept)(std::string_view)>
    static size_t receive(char* data, size_t /*itemSize*/, size_t size, void* transfer)
    {
        try {
            return (static_cast<Transfer*>(transfer)->*accept)({data, size}) ? size : 0;
        } catch (const std::exception&) {
            return 0;
        }
    }

    bool addHeaderLine(std::string_view line)
    {
        line = stdext::rtrimmed(line);
        if (line.starts_with("HTTP/"))
            beginResponse(line);
        else if (const size_t colon = line.find(':'); colon != std::string_view::npos)
            m_response.headers.push_back(
                {std::string(line.substr(0, colon)), std::string(stdext::ltrimmed(line.substr(colon + 1)))});
        return m_response.headers.size() <= maxHeaderCount;
    }

    /// Redirects and interim responses each bring a status line; the last one counts.
    void beginResponse(std::string_view statusLine)
    {
        const auto takeWord = [&statusLine] {
            const std::string_view word = statusLine.substr(0, statusLine.find(' '));
            statusLine = stdext::ltrimmed(statusLine.substr(word.size()));
            return word;
        };
        m_response.version = takeWord();
        takeWord();
        m_response.reason = statusLine;
        m_response.headers.clear();

        long status = 0;
        curl_easy_getinfo(m_easy.get(), CURLINFO_RESPONSE_CODE, &status);
        m_response.status = static_cast<int>(status);
    }

    bool addBodyPart(std::string_view bytes)
    {
        std::string& body = m_response.body;
        if (bytes.size() > m_request.maxBodySize - body.size())
            return false;
        if (body.empty())
            body.reserve(static_cast<size_t>(
                std::clamp<curl_off_t>(getSize(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T), 0, maxReservedBytes)));
        body += bytes;
        return true;
    }

    const HttpRequest& m_request;
    HttpResponse& m_response;
    std::array<char, CURL_ERROR_SIZE> m_errorText{};
    stdext::unique_handle<curl_slist, curl_slist_free_all> m_requestLines;
    stdext::unique_handle<CURL, curl_easy_cleanup> m_easy;
    stdext::unique_handle<CURLM, curl_multi_cleanup> m_multi;
};

} // namespace

HttpResponse performHttpRequest(const HttpRequest& request, const std::atomic<bool>& canceled,
                                const HttpProgressCallback& onProgress)
{
    HttpResponse response;
    try {
        Transfer(request, response).run(canceled, onProgress);
    } catch (const std::exception& exception) {
        response.error = exception.what();
    }
    return response;
}
