/*
 * Drives the HTTP client through its script interface against local web servers. outcomeOf() runs
 * one call, waits for its callback and cuts the result out of the recorded event; get() and
 * expectFailure() build on it. Where timing or order matters, a bare LoopbackServer stands in and
 * the test writes the reply by hand, piece by piece. Requests share g_http and its queue, so a
 * request left open holds up those behind it, which the tests on cancelling and on download speed
 * use. After g_http.terminate() further calls are refused.
 */
#include "framework/net/http/http.h"
#include "framework/net/http/progress_meter.h"
#include "framework/util/steady_time.h"
#include "support/net/network_fixture.h"
#include "support/net/test_certificate.h"
#include "support/net/web_server.h"
#include "support/resources/mounted_resources.h"

#include <fmt/core.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Picks the reply by path. /cut promises far more than it sends, with a length beyond 32 bits, and
// /hops/N redirects N times before it ends at /file: /hops/2 leads to /hops/1 and that to /file.
std::string answer(const WebRequest& request)
{
    const std::string target = request.target();
    if (target == "/file")
        return webResponse("200 OK", "file 1");
    if (target == "/empty")
        return webResponse("204 No Content", "");
    if (target == "/packed")
        return webResponse("200 OK", hexBytes("1f8b08000000000002032bcd2b484cce4e4d010096622fca08000000"),
                           "Content-Encoding: gzip\r\n");
    if (target == "/cut")
        return "HTTP/1.1 200 OK\r\nContent-Length: 9000000000000\r\n\r\npart";
    if (target == "/local")
        return webResponse("302 Found", "", "Location: file:///etc/hostname\r\n");
    if (target.starts_with("/hops/")) {
        // "/hops/" is six characters long, so the number starts at index 6.
        const int hops = std::stoi(target.substr(6));
        return webResponse("302 Found", "moved",
                           hops > 1 ? fmt::format("Location: /hops/{}\r\n", hops - 1) : "Location: /file\r\n");
    }
    return webResponse("404 Not Found", "missing");
}

class HttpService : public NetworkTest {
protected:
    HttpService()
    {
        // The certificate is a member and so exists before this body runs. It becomes the one that
        // HTTPS servers are checked against.
        g_http.init(certificate.path());
        lua.record("g_http", {"onGet", "onPost", "onDownload"});
    }

    /// The status text and the body, or the path and the checksum, of a call.
    std::string outcomeOf(const std::string& call, const std::string& url)
    {
        lua.set("url", url);
        lua.run("g_http." + call);
        const std::string event = awaitEvents(1).at(0);
        // For onGet(1, 'URL', '', 'file 1') the three characters skipped after the URL are the
        // quote, the comma and the space. Without the closing bracket, '', 'file 1' is left.
        const size_t start = event.find(url) + url.size() + 3;
        return event.substr(start, event.size() - start - 1);
    }

    std::string get(const std::string& url) { return outcomeOf("get(url, 20)", url); }

    // The reason may stand anywhere in the outcome, but the body must end it. By default the body
    // has to be empty.
    void expectFailure(const std::string& url, std::string_view reason, std::string_view body = "''")
    {
        const std::string outcome = get(url);
        EXPECT_TRUE(outcome.find(reason) != std::string::npos && outcome.ends_with(body)) << url << " gave " << outcome;
    }

    TestCertificate certificate{"IP:127.0.0.1"};
    WebServer server{answer};
};

TEST_F(HttpService, AGetEndsWithAStatusTextAndTheBody)
{
    // Nothing listens at this proxy address, so the requests below succeed only if the client
    // ignores the variable.
    setenv("http_proxy", "http://127.0.0.1:1", 1);
    EXPECT_EQ(get(server.url("/file")), "'', 'file 1'");
    EXPECT_EQ(get(server.url("/empty")), "'', ''");
    EXPECT_EQ(get(server.url("/packed")), "'', 'unpacked'");
    // An error status still hands the body to the script.
    EXPECT_EQ(get(server.url("/other")), "'http_status::404', 'missing'");
    // Five redirects are followed and the sixth is refused.
    EXPECT_EQ(get(server.url("/hops/5")), "'', 'file 1'");

    expectFailure(server.url("/hops/6"), "redirects");
    // The part that arrived before the connection broke off is delivered along with the error.
    expectFailure(server.url("/cut"), "transfer closed", "'part'");
    // A file address is refused both as the target of a redirect and when asked for directly.
    expectFailure(server.url("/local"), "not supported");
    expectFailure("file:///etc/hostname", "not supported");
    expectFailure(server.url("/file").substr(7), "URL");
    expectFailure(fmt::format("http://127.0.0.1:{}/", LoopbackServer::unusedPort()), "connect");
}

TEST_F(HttpService, HttpsNeedsATrustedCertificateOfTheRightName)
{
    // Not the certificate given to g_http.init(), so a server that shows it must be turned away.
    const TestCertificate stranger;
    const WebServer trusted(answer, &certificate);
    const WebServer untrusted(answer, &stranger);

    expectFailure(untrusted.url("/file"), "certificate");
    expectFailure(fmt::format("https://localhost:{}/file", trusted.port()), "host name");
    // Both failures come during the handshake, before a request with its path and headers has been
    // sent.
    EXPECT_TRUE(trusted.requests().empty() && untrusted.requests().empty());
    EXPECT_EQ(get(trusted.url("/file")), "'', 'file 1'");
}

TEST_F(HttpService, EachHeaderIsSentOnceAndOnOneLine)
{
    // Names are compared without regard to case, so the second X-Twice replaces the first. The
    // last two calls carry a line break, one in the value and one in the name. Each is refused
    // with an error that does not repeat the text, as it may hold a secret.
    lua.run(R"(
        g_http.addCustomHeader('user-AGENT', 'Korvu')
        g_http.addCustomHeader('content-type', 'text/plain')
        g_http.addCustomHeader('X-Twice', 'old')
        g_http.addCustomHeader('x-twice', 'new')
        g_http.addCustomHeader('X-Empty', '')
        g_http.addCustomHeader('X-Key', 'secret\r\nX-Smuggled: 1')
        g_http.addCustomHeader('X-Smuggled: secret\r\nX-Name', '1'))");
    // The zero byte inside the repeated text checks that the body goes by length: 3 * 500000 bytes
    // must arrive. The final true asks for JSON, which wins over the custom content type.
    outcomeOf(R"(post(url, string.rep('a\0b', 500000), 20, true))", server.url("/file?x=1"));

    const WebRequest request = server.requests().at(0);
    EXPECT_EQ(request.line, "POST /file?x=1 HTTP/1.1");
    EXPECT_EQ(request.body.size(), 1'500'000U);
    // An empty list means that the header must be absent, while {""} means present once with no
    // value. Expect has to be absent even for this large body.
    const std::pair<const char*, Texts> expected[] = {
        {"User-Agent", {"Korvu"}},
        {"Content-Type", {"application/json"}},
        {"Connection", {"close"}},
        {"Accept", {"*/*"}},
        {"X-Twice", {"new"}},
        {"X-Empty", {""}},
        {"X-Key", {}},
        {"X-Smuggled", {}},
        {"Expect", {}},
    };
    for (const auto& [name, values] : expected)
        EXPECT_EQ(request.header(name), values) << name;
    EXPECT_EQ(log.errors().size(), 2U);
    EXPECT_FALSE(log.contains("secret"));
}

TEST_F(HttpService, OnlyASuccessfulDownloadCanBeInstalled)
{
    const MountedResources resources;
    EXPECT_EQ(outcomeOf("download(url, '/maps/a.txt', 20)", server.url("/file")), "'', '/maps/a.txt', 'fb3d30'");
    // Same path as the download before, but it fails. The checks below show that the first file
    // and its hash survive.
    EXPECT_TRUE(outcomeOf("download(url, 'maps/a.txt', 20)", server.url("/other")).starts_with("'http_status::404'"));

    // The leading slash makes no difference to the key, and a path that was never downloaded gives
    // an empty hash.
    EXPECT_EQ(lua.eval("g_http.downloadSha256('maps/a.txt'), g_http.downloadSha256('maps/b.txt')"),
              "'83bf7fcd913e81d35f0d0e94ed1ec0611e8e3b4909c23b00ef9f076f205e67c6', ''");
    EXPECT_EQ(lua.eval("g_resources.readFileContents('/downloads/maps/a.txt')"), "'file 1'");
    EXPECT_EQ(lua.eval("g_resources.writeDownloadedFile('maps/a.txt', '/installed.txt', false)"), "true");
    EXPECT_EQ(resources.written.read("installed.txt"), "file 1");

    // Shutting down forgets the downloads, so their hashes are gone too.
    g_http.terminate();
    EXPECT_EQ(lua.eval("g_http.downloadSha256('maps/a.txt')"), "''");
}

TEST_F(HttpService, RequestsWaitTheirTurnAndCanBeCancelled)
{
    LoopbackServer slow;
    const std::string slowUrl = fmt::format("http://127.0.0.1:{}/", slow.port());
    const std::string url = server.url("/file");
    lua.record("g_http", {"onGetProgress"});
    EXPECT_EQ(g_http.get(slowUrl, 20), 1);
    EXPECT_EQ(g_http.get(server.url("/never"), 20), 2);
    EXPECT_EQ(g_http.post(url, "data", 20, false), 3);

    // Two of the eight promised bytes are sent, hence 25 percent, and the first request stays
    // open. The other two must not have reached their server by then.
    LoopbackPeer peer = slow.accept();
    receiveWebRequest(peer);
    peer.send("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nab");
    EXPECT_EQ(awaitEvents(1), Texts{fmt::format("onGetProgress(1, '{}', 25)", slowUrl)});
    EXPECT_TRUE(server.requests().empty());

    // The waiting request is cancelled before the running one, so it cannot start when the first
    // makes room. An unknown id also gives true.
    EXPECT_EQ(lua.eval("g_http.cancel(2), g_http.cancel(1), g_http.cancel(77)"), "true, true, true");
    // A cancelled request still gets its callback, with whatever body had arrived, and the
    // callbacks come in the order of the calls.
    EXPECT_EQ(awaitEvents(3), (Texts{fmt::format("onGet(1, '{}', 'canceled', 'ab')", slowUrl),
                                     fmt::format("onGet(2, '{}', 'canceled', '')", server.url("/never")),
                                     fmt::format("onPost(3, '{}', '', 'file 1')", url)}));
    EXPECT_EQ(server.requests().size(), 1U);
}

TEST_F(HttpService, DownloadSpeedCountsTheWaitSinceTheScriptsCall)
{
    LoopbackServer slow;
    LoopbackServer files;
    const std::string url = fmt::format("http://127.0.0.1:{}/file", files.port());
    lua.record("g_http", {"onDownloadProgress"});
    // Left unanswered, this request keeps the download waiting in the queue.
    g_http.get(fmt::format("http://127.0.0.1:{}/", slow.port()), 20);
    // The program counts whole milliseconds of its own clock, which runs from the process's start, from the call to
    // the report. The test reads that clock before the call and after the report, so that its wait holds the
    // program's however long the machine stalls; another clock, whose ticks fall elsewhere, may read the same wait a
    // millisecond shorter than the program does.
    const int64_t calledAt = stdext::millis();
    const int id = g_http.download(url, "a.txt", 20);

    LoopbackPeer first = slow.accept();
    receiveWebRequest(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    first.send(webResponse("200 OK", ""));

    // Half of the body, in one piece: the speed is its six bytes over the time since the call.
    LoopbackPeer peer = files.accept();
    receiveWebRequest(peer);
    peer.send("HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\nhalf 1");
    // The answer to the first request comes first, then the download's progress.
    const Texts events = awaitEvents(2);
    const int64_t waited = stdext::millis() - calledAt;
    const std::string progress = fmt::format("onDownloadProgress({}, '{}', 50, ", id, url);
    ASSERT_TRUE(events.at(1).starts_with(progress)) << events.at(1);
    const int speed = std::stoi(events.at(1).substr(progress.size()));
    // The true wait lies between 400 ms and waited, and speed falls as the wait grows. With waited
    // at 500 the speed must be from 12 to 15 bytes a second.
    EXPECT_GE(speed, 6 * 1000 / waited);
    EXPECT_LE(speed, 6 * 1000 / 400);

    peer.send("half 2");
    Texts rest = awaitEvents(1);
    // A last progress report may come before the final event, depending on the time since the
    // previous one.
    if (rest.back().starts_with("onDownloadProgress("))
        rest = awaitEvents(1);
    EXPECT_EQ(rest.back(), fmt::format("onDownload({}, '{}', '', 'a.txt', 'f71d1cc0')", id, url));
}

TEST_F(HttpService, AStalledServerMeetsTheTimeOutOrTheShutdown)
{
    LoopbackServer stalled;
    const std::string url = fmt::format("http://127.0.0.1:{}/", stalled.port());
    lua.run("g_http.setEnableTimeOutOnReadWrite(true)");
    EXPECT_NE(outcomeOf("get(url, 1)", url).find("timed out"), std::string::npos);
    // Takes the timed-out connection off the listener, so that the next accept() gets the second
    // request.
    stalled.accept();

    g_http.get(url, 1000);
    const LoopbackPeer peer = stalled.accept();
    // Must break off the running request instead of waiting for its long time-out.
    g_http.terminate();

    EXPECT_EQ(
        lua.eval("g_http.get('u'), g_http.post('u', ''), g_http.post('u', 'x'), g_http.download('u'), g_http.ws('u')"),
        "-1, -1, -1, -1, -1");
    EXPECT_EQ(log.errors().at(0), "Http::get called while the client is not running (u)");
    // The empty body is noticed before the check that the client is running, so this call logs a
    // different error.
    EXPECT_EQ(log.errors().at(1), "Invalid post request for u, empty data, use get instead");
}

// The meter starts at 1000 ms. A total of 0 gives 0 percent, and 99 ms after the first report is
// too soon for another. At 1100, 151 of 200 is 75 percent, and the speed counts from the last
// update, reported or not: 151 - 50 = 101 bytes in 1 ms. The final report ignores the interval,
// stops at 100 percent and keeps the old speed, as no time has passed.
TEST(ProgressMeter, ThrottlesAllButTheFirstAndTheLastReport)
{
    using Report = ProgressMeter::Report;
    ProgressMeter meter(1000);
    EXPECT_EQ(meter.update(10, 0, 1000), (Report{0, 0}));
    EXPECT_EQ(meter.update(50, 200, 1099), std::nullopt);
    EXPECT_EQ(meter.update(151, 200, 1100), (Report{75, 101'000}));
    EXPECT_EQ(meter.update(250, 200, 1100), (Report{100, 101'000}));
}

} // namespace
