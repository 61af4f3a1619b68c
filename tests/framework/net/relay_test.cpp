#include "framework/net/network_error.h"
#include "framework/net/proxy/proxy_context.h"
#include "framework/net/proxy/proxy_manager.h"
#include "framework/net/proxy/proxy_selection.h"
#include "support/core/log_capture.h"
#include "support/net/network_fixture.h"
#include "support/net/server_framing.h"

#include <fmt/core.h>

#include <chrono>

namespace {

constexpr uint32_t closeId = 0xFFFFFFFF;
constexpr uint16_t gamePort = 443;

struct RelayFrame {
    uint64_t session = 0;
    uint64_t packetId = 0;
    uint64_t argument = 0;
    std::string payload{};

    bool operator==(const RelayFrame&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const RelayFrame& frame)
{
    return stream << frame.session << ' ' << frame.packetId << ' ' << frame.argument << ' '
                  << testing::PrintToString(frame.payload);
}

/// A relay proxy that the test plays by hand.
struct Relay {
    /// Takes the client's connection and answers its first ping, which it returns.
    RelayFrame accept()
    {
        peer = server.accept();
        RelayFrame ping = receiveAny();
        send({});
        return ping;
    }

    void send(const RelayFrame& frame)
    {
        peer.send(littleEndian(12 + frame.payload.size(), 2) + littleEndian(frame.session, 4) +
                  littleEndian(frame.packetId, 4) + littleEndian(frame.argument, 4) + frame.payload);
    }

    /// An empty frame once a wait has been in vain (the wait fails the test), and from then on without waiting: a
    /// test that expects a frame that never comes must fail in time, not wait for each of its frames again.
    RelayFrame receiveAny()
    {
        if (lost)
            return {};
        const std::string length = peer.receive(2);
        const std::string body = length.size() == 2 ? peer.receive(readLittleEndian(length)) : "";
        if (body.size() < 12) {
            lost = true;
            return {};
        }
        const auto word = [&](size_t index) { return readLittleEndian(body.substr(4 * index, 4)); };
        return {word(0), word(1), word(2), body.substr(12)};
    }

    /// The next frame that is no ping. Pings go on coming while the awaited frame does not, so the wait has a limit
    /// of its own.
    RelayFrame receive()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            if (RelayFrame frame = receiveAny(); frame.session != 0 || lost)
                return frame;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the relay got nothing but pings";
                lost = true;
                return {};
            }
            send({});
        }
    }

    LoopbackServer server;
    LoopbackPeer peer;
    bool lost = false;
};

class Relays : public NetworkTest {
protected:
    // Each session is carried by as many relays as a fresh manager allows, whatever an earlier test set.
    Relays() { g_proxy.setMaxActiveProxies(ProxyManager::defaultMaxActiveProxies); }

    void start() { g_proxy.init(timings); }

    static void add(Relay& relay, int priority = 0)
    {
        g_proxy.addProxy("127.0.0.1", relay.server.port(), priority);
        relay.accept();
    }

    /// Connects over the first relay.
    void open()
    {
        start();
        add(first);
        protocol->connect("127.0.0.1", gamePort);
        const RelayFrame frame = first.receive();
        session = frame.session;
        EXPECT_EQ(frame, openFrame());
    }

    RelayFrame openFrame() const { return {session, 0, gamePort}; }

    RelayFrame data(uint64_t packetId, uint64_t acknowledgement, const std::string& body) const
    {
        return {session, packetId, acknowledgement, ServerFraming().frame(body)};
    }

    Texts awaitBodies(size_t count)
    {
        pumpUntil([&] { return protocol->bodies.size() >= count; });
        return protocol->bodies;
    }

    void expectEnd(const std::error_code& error)
    {
        pumpUntil([&] { return !protocol->isConnected(); });
        pump();
        EXPECT_EQ(std::exchange(protocol->errors, {}), std::vector{error});
    }

    RelayTimings timings{.proxyCheckPeriod = 20, .connectLimit = 60'000, .pingLimit = 60'000, .selectionPeriod = 10};
    Relay first;
    Relay second;
    uint64_t session = 0;
    std::shared_ptr<ListeningProtocol> protocol = std::make_shared<ListeningProtocol>();
};

TEST_F(Relays, AConnectionSurvivesTheLossOfOneOfTwo)
{
    open();
    protocol->sendBody("up 1");
    protocol->sendBody("up 2");
    EXPECT_EQ(first.receive(), data(1, 0, "up 1"));
    EXPECT_EQ(first.receive(), data(2, 0, "up 2"));
    first.send(data(1, 1, "down 1"));
    awaitBodies(1);

    // A relay that joins gets only what is still unacknowledged.
    add(second);
    EXPECT_EQ(second.receive(), openFrame());
    EXPECT_EQ(second.receive(), data(2, 0, "up 2"));

    first.send(data(3, 1, "down 3"));
    first.peer.reset();
    second.send({session + 1, 2, 0, "of another session"});
    for (const int id : {4, 1, 0, 4, 3, 2, 2, 5})
        second.send(data(id, 2, fmt::format("down {}", id)));
    EXPECT_EQ(awaitBodies(5), (Texts{"down 1", "down 2", "down 3", "down 4", "down 5"}));

    protocol->sendBody("up 3");
    EXPECT_EQ(second.receive(), data(3, 5, "up 3"));
    protocol->disconnect();
    EXPECT_EQ(second.receive(), (RelayFrame{session, closeId, 0}));
    EXPECT_TRUE(protocol->errors.empty());
}

TEST_F(Relays, OneThatReconnectsBetweenTwoSelectionsIsOpenedAgain)
{
    timings.selectionPeriod = 400;
    open();
    protocol->sendBody("kept");
    first.receive();

    first.peer.send(hexBytes("0b00"));
    first.peer.receiveUntilClosed();
    EXPECT_EQ(first.accept().payload, littleEndian(5000, 4));
    protocol->sendBody("new");
    EXPECT_EQ(first.receive(), openFrame());
    EXPECT_EQ(first.receive(), data(1, 0, "kept"));
    EXPECT_EQ(first.receive(), data(2, 0, "new"));
}

TEST_F(Relays, ARemovedOneGivesUpItsPlace)
{
    g_proxy.setMaxActiveProxies(-3);
    open();
    add(second);
    g_proxy.removeProxy("127.0.0.1", first.server.port());
    EXPECT_EQ(second.receive(), openFrame());
}

TEST_F(Relays, FramesCountedInBlocksArriveWhole)
{
    net::setClientVersion(1405);
    open();
    EXPECT_EQ(first.receive().payload, "\n");
    protocol->enableXteaEncryption();
    const std::string frame = ServerFraming{true, false, true, xtea::Key{}}.frame("longer than a block");

    first.send({session, 1, 0, frame + "not part of it"});
    first.send({session, 2, 0, frame.substr(0, frame.size() - 8)});
    first.send({session, 3, 0, frame});
    expectEnd(net::protocolError());
    EXPECT_EQ(protocol->bodies, Texts{"longer than a block"});
}

TEST_F(Relays, ASessionEndsWithOneError)
{
    open();
    first.send({session, closeId, 0});
    expectEnd(net::endOfFile());
    first.receive();

    protocol->connect("proxy", gamePort);
    first.receive();
    protocol->sendBody(std::string(65'521, 'x'), true);
    EXPECT_EQ(first.receive().payload.size(), 65'521U);
    protocol->sendBody(std::string(65'522, 'x'), true);
    expectEnd(net::endOfFile());

    protocol->connect("0.0.0.0", gamePort);
    lua.run("g_proxy.clear()");
    expectEnd(net::endOfFile());
}

TEST_F(Relays, ASilentSessionTimesOut)
{
    timings.sessionIdleLimit = 30;
    start();
    protocol->connect("proxy", gamePort);
    EXPECT_TRUE(protocol->isConnected());
    expectEnd(net::timedOut());
}

TEST_F(Relays, TheEndOfAnOldSessionSparesTheNewOne)
{
    open();
    protocol->connect("proxy", gamePort);
    EXPECT_EQ(first.receive(), (RelayFrame{session, closeId, 0}));
    session = first.receive().session;
    first.send(data(1, 0, "alive"));
    EXPECT_EQ(awaitBodies(1), Texts{"alive"});
    EXPECT_TRUE(protocol->errors.empty());
}

TEST_F(Relays, OneThatStopsAnsweringIsDropped)
{
    timings.pingLimit = 30;
    start();
    add(first);
    first.peer.receiveUntilClosed();
    EXPECT_TRUE(pumpUntil([&] { return lua.eval("g_proxy.getPing()") == "5000"; }));
}

TEST_F(Relays, ScriptsSeeTheirStatistics)
{
    timings.proxyCheckPeriod = 60'000;
    start();
    lua.set("port", first.server.port());
    lua.run(
        "g_proxy.addProxy('127.0.0.1', port, -100) g_proxy.addProxy('127.0.0.1', port, 5) key = '127.0.0.1:' .. port");
    first.peer = first.server.accept();
    EXPECT_EQ(first.receiveAny().payload, littleEndian(0, 4));
    first.send({7, 1, 0, "abc"});

    const std::string expected = "'P: 4294967196 RP: 0 In: 1 (17)  Out: 1 (18) Conns: 1 Sess: 0 R: 127.0.0.1'";
    pumpUntil([&] { return lua.eval("g_proxy.getProxiesDebugInfo()[key]") == expected; });
    EXPECT_EQ(lua.eval("g_proxy.getProxiesDebugInfo()[key]"), expected);
    EXPECT_EQ(lua.eval("g_proxy.getProxies()[key], g_proxy.getPing()"), "0, 0");
    lua.run("g_proxy.removeProxy('127.0.0.1', port)");
    EXPECT_EQ(lua.eval("g_proxy.getProxies()"), "{}");
}

TEST(ProxySession, DeliversEachPacketOnceAndInOrder)
{
    const LogCapture log;
    ProxyContext context;
    std::vector<std::string> delivered;
    const auto session = std::make_shared<Session>(
        context, gamePort, 1,
        [&](const net::SharedBytes& packet) { delivered.emplace_back(packet->begin(), packet->end()); }, nullptr);
    session->start();
    context.io.poll();

    const auto deliver = [&](uint32_t sessionId, uint32_t packetId, std::string_view payload) {
        Session::deliver(context, {sessionId, packetId, 0, stdext::as_bytes(payload)});
        context.io.poll();
    };
    const uint32_t id = session->getId();
    for (const auto& [packetId, payload] : std::vector<std::pair<uint32_t, std::string>>{
             {0, "never"}, {2, "2"}, {4, "4"}, {3, "3"}, {4, "4 again"}, {1, "1"}, {2, "2 again"}, {5, "5"}})
        deliver(id, packetId, payload);
    deliver(id + 1, 6, "of another session");
    deliver(id + 1, closeId, "");
    EXPECT_EQ(delivered, (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    // The close has no handler to call, and what comes after it reaches nobody.
    deliver(id, closeId, "");
    deliver(id, 6, "too late");
    EXPECT_EQ(delivered.size(), 5U);
    EXPECT_TRUE(context.sessionsById.empty());
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
}

TEST(ProxySelection, FillsOpenPlacesAndExchangesOnlyForAClearGain)
{
    constexpr std::nullopt_t none = std::nullopt;
    const struct {
        std::vector<ProxyStanding> standings;
        size_t maxProxies;
        std::optional<size_t> join;
        std::optional<size_t> leave;
    } cases[] = {
        {{}, 2, none, none},
        {{{100, false}, {40, false}, {40, false}}, 2, 1, none},
        {{{100, false}, {40, true}, {50, false}}, 2, 2, none},
        {{{40, true}, {75, true}, {55, false}}, 2, none, none},
        {{{40, true}, {75, true}, {54, false}}, 2, 2, 1},
        {{{4000, true}, {1, false}}, 1, none, none},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(&expected - cases);
        const ProxySelection selection = chooseProxies(expected.standings, expected.maxProxies);
        EXPECT_EQ(selection.join, expected.join);
        EXPECT_EQ(selection.leave, expected.leave);
    }
}

} // namespace
