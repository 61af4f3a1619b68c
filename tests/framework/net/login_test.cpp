/*
 * Logs in through the script interface against local web servers and compares the single callback
 * that each login must end in. logIn() sends fixed credentials under request id 7 and returns the
 * recorded event; the servers keep the requests, so the tests also see what was sent, and how
 * often. The last argument but one, plain, chooses HTTP at once instead of HTTPS first. One test
 * goes around logIn() to leave a login hanging, and the masking of logged bodies is checked
 * without a network.
 */
#include "framework/core/thread_pool.h"
#include "framework/net/http/login_http.h"
#include "framework/net/http/login_messages.h"
#include "framework/net/http/url.h"
#include "support/net/network_fixture.h"
#include "support/net/test_certificate.h"
#include "support/net/web_server.h"

#include <fmt/core.h>

namespace {

constexpr const char* notJson = "'Invalid response received from server (expected JSON).'";
// The session, worlds and characters reach the script as JSON text, so a session that is a string
// keeps its double quotes.
constexpr const char* accepted = R"(loginSuccess(7, '"abc"', '[]', '[]'))";

std::string acceptLogin(const WebRequest& /*request*/)
{
    return webResponse("200 OK", R"({"session": "abc", "playdata": {"worlds": [], "characters": []}})");
}

// The protocol named is the last one tried, which tells whether a fallback to HTTP took place.
std::string unreachable(const char* protocol)
{
    return fmt::format("loginFailed(7, 'Failed to connect to server ({}). Check the address and port.', -1)", protocol);
}

class Logins : public NetworkTest {
protected:
    Logins()
    {
        lua.set("login", std::make_shared<LoginHttp>(certificate.path()));
        lua.record("EnterGame", {"loginSuccess", "loginFailed"});
    }

    std::string logIn(const std::string& host, uint16_t port, bool plain, const std::string& path = "/login")
    {
        lua.set("host", host);
        lua.set("path", path);
        // Lua resolves the escapes: the e-mail holds é as two bytes of UTF-8, the password as the
        // single Latin-1 byte 233. Both must arrive as UTF-8.
        lua.run(fmt::format(R"(login:httpLogin(host, path, {}, 'ren\195\169@a.b', 'hunter\233', 7, {}, '123456'))",
                            port, plain));
        return awaitEvents(1).at(0);
    }

    TestCertificate certificate;
};

TEST_F(Logins, TheRequestIsCompactJsonInUtf8)
{
    const WebServer server(acceptLogin, &certificate);
    EXPECT_EQ(logIn("localhost", server.port(), false, "/login?v=2"), accepted);

    const WebRequest request = server.requests().at(0);
    EXPECT_EQ(request.line, "POST /login?v=2 HTTP/1.1");
    EXPECT_EQ(request.header("User-Agent"), Texts{"Mozilla/5.0"});
    EXPECT_EQ(request.header("Content-Type"), Texts{"application/json"});
    EXPECT_EQ(
        request.body,
        R"({"authenticatorToken":"123456","email":"rené@a.b","password":"hunteré","stayloggedin":true,"token":"123456","type":"login"})");
    // An empty token leaves out both token fields instead of sending them empty.
    EXPECT_EQ(login::makeRequestBody({"a", "b", ""}, true),
              R"({"email":"a","password":"b","stayloggedin":true,"type":"login"})");
    EXPECT_EQ(log.texts(), Texts{});
}

TEST_F(Logins, EveryReplyEndsInOneCallback)
{
    // Arrays nested depth levels deep: 512 levels are still parsed, 513 are refused. The 200000
    // levels further down must be refused without exhausting the stack.
    const auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // errorCode decides first: 0 or none goes on to the session, and another number fails with
    // that code, 1e99 being capped at 2147483647. The text is errorMessage, or else the HTTP
    // status line. A field of the wrong type counts as an invalid response, and a status other
    // than 200 fails whatever the body says, though its errorCode is still used.
    const struct {
        const char* status;
        std::string body;
        std::string event;
    } cases[] = {
        {"200 OK", R"({"errorCode":0,"session":{"z":1, "a":"[["},"playdata":{"worlds":[1],"characters":null}})",
         R"(loginSuccess(7, '{"a":"[[","z":1}', '[1]', 'null'))"},
        {"200 OK", R"({"errorCode":6})", "loginFailed(7, 'Authenticator token required.', 6)"},
        {"200 OK", R"({"errorCode":3,"errorMessage":"Wrong."})", "loginFailed(7, 'Wrong.', 3)"},
        {"200 OK", R"({"errorCode":1e99,"errorMessage":""})", "loginFailed(7, 'HTTP 2147483647 - OK', 2147483647)"},
        {"200 OK", R"({"errorCode":3,"errorMessage":5})", fmt::format("loginFailed(7, {}, 3)", notJson)},
        {"200 OK", R"({"errorCode":"3"})", fmt::format("loginFailed(7, {}, 200)", notJson)},
        {"200 OK", R"({"errorCode":0,"session":1,"playdata":{}})",
         "loginFailed(7, 'Missing characters or worlds.', 0)"},
        {"200 OK", nested(512), "loginFailed(7, 'Missing session or playdata.', 200)"},
        {"200 OK", nested(513), fmt::format("loginFailed(7, {}, 200)", notJson)},
        {"200 OK", R"({"playdata":{"worlds":1,"characters":1},"session":)" + nested(200'000) + "}",
         fmt::format("loginFailed(7, {}, 200)", notJson)},
        {"503 Back Soon", "<html>", "loginFailed(7, 'HTTP 503 - Back Soon', 503)"},
        {"403", R"({"errorCode":9,"errorMessage":"Banned."})", "loginFailed(7, 'HTTP 403', 9)"},
        {"307 Moved", "", "loginFailed(7, 'HTTP 307 - Moved', 307)"},
    };
    for (const auto& reply : cases) {
        const WebServer server(
            [&](const WebRequest&) { return webResponse(reply.status, reply.body, "Location: /elsewhere\r\n"); });
        EXPECT_EQ(logIn("127.0.0.1", server.port(), true), reply.event);
        // Every reply carries a Location header, so a single request shows that the 307 was not
        // followed and the credentials were not sent on.
        EXPECT_EQ(server.requests().size(), 1U);
    }
    EXPECT_FALSE(log.contains("hunter") || log.contains("123456"));
}

TEST_F(Logins, OnlyTheLoopbackSpellingsFallBackToPlainHttp)
{
    const WebServer plain(acceptLogin);
    // The comparison is exact: in capitals the name gets no fallback, and the plain server never
    // sees a request.
    EXPECT_EQ(logIn("LOCALHOST", plain.port(), false), unreachable("HTTPS"));
    EXPECT_TRUE(plain.requests().empty());

    EXPECT_EQ(logIn("127.0.0.1", plain.port(), false), accepted);
    // After the fallback the body has token but no authenticatorToken, unlike the one sent over
    // HTTPS.
    EXPECT_EQ(plain.requests().at(0).body,
              R"({"email":"rené@a.b","password":"hunteré","stayloggedin":true,"token":"123456","type":"login"})");

    const TestCertificate stranger;
    const WebServer untrusted(acceptLogin, &stranger);
    // The unknown certificate ends the HTTPS attempt. The HTTP attempt then fails too, as this
    // port speaks TLS, so neither delivers the credentials.
    EXPECT_EQ(logIn("localhost", untrusted.port(), false), unreachable("HTTP"));
    EXPECT_TRUE(untrusted.requests().empty());
}

TEST_F(Logins, NeitherPathNorHostCanRedirectTheCredentials)
{
    const WebServer server(acceptLogin);
    // Without a slash in front, the path would join the host and turn it into a user name for
    // example.invalid. The slash is added, and the space and line break are escaped, so the
    // request stays on one line.
    EXPECT_EQ(logIn("127.0.0.1", server.port(), true, "@example.invalid/a b\r\nX: y"), accepted);
    EXPECT_EQ(server.requests().at(0).line, "POST /@example.invalid/a%20b%0D%0AX:%20y HTTP/1.1");

    // The mirror case: a host with an @ in it is refused rather than split into a user and an
    // address.
    EXPECT_EQ(logIn("example.invalid@127.0.0.1", server.port(), true), unreachable("HTTP"));
    EXPECT_EQ(makeOrigin("http", "::1", 80), "http://[::1]:80/");
}

TEST_F(Logins, AStalledLoginHoldsUpNeitherAnotherNorTheShutdown)
{
    LoopbackServer stalled;
    // Takes the HTTPS route on a loopback address, so a mere failure would be followed by a second
    // attempt over HTTP.
    lua.run(fmt::format("login:httpLogin('127.0.0.1', '/', {}, 'a', 'b', 1, false)", stalled.port()));
    const LoopbackPeer peer = stalled.accept();
    const WebServer server(acceptLogin);
    EXPECT_EQ(logIn("127.0.0.1", server.port(), true), accepted);

    LoginHttp::abortAll();
    // The order matters: once the workers have finished, pump() delivers anything they left
    // behind, and only then does an empty event list prove that the aborted login stays silent.
    g_threadPool.wait();
    pump();
    EXPECT_EQ(lua.takeEvents(), Texts{});
    // A waiting client would mean that the abort had set off the fallback.
    EXPECT_FALSE(stalled.hasClient());
}

TEST(LoginLog, MasksSecrets)
{
    EXPECT_EQ(login::maskBody(R"({"email":"a","Password":"long enough","list":[{"myToken":5}]})", true),
              R"({"Password":"***","email":"a","list":[{"myToken":"***"}]})");
    // Nine characters show their first and last four, while eight would be given away whole and
    // are masked. An object under a secret name is masked as one.
    EXPECT_EQ(login::maskBody(R"({"SessionKey":"123456789","cookie":"12345678","session":{"a":1}})", false),
              R"({"SessionKey":"1234...6789","cookie":"***","session":"***"})");
    // Text that is not JSON cannot be masked by field; it is marked and cut after 2048 characters.
    EXPECT_EQ(login::maskBody(std::string(5000, 'x'), false), "[unparsed-body] " + std::string(2048, 'x') + "...");
}

} // namespace
