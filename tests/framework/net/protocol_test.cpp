/*
 * Runs scripted protocols and listeners over real loopback connections. The fixture's Lua protocol
 * answers each string in capitals and records its connect and error events; the tests play the
 * other side through a peer and read the events with awaitCalls(). Connecting, reading and
 * accepting finish only while the test pumps, so a script can drop or replace an object while work
 * on it is pending. Several tests check just that, down to the shutdown of all connections.
 */
#include "framework/net/connection.h"
#include "support/net/network_fixture.h"

#include <fmt/core.h>

namespace {

class ScriptProtocols : public NetworkTest {
protected:
    ScriptProtocols()
    {
        lua.set("port", server.port());
        // onRecv asks for the next message twice. The second call comes while a read is pending
        // and must not upset the frames that follow.
        lua.run(R"(
            protocol = Protocol.create()
            function protocol:onRecv(message)
                local answer = OutputMessage.create()
                answer:addString(message:getString():upper())
                self:send(answer)
                self:recv()
                self:recv()
            end)");
        lua.record("protocol", {"onConnect", "onError"});
    }

    /// The names and arguments of the events, without the object.
    Texts awaitCalls(size_t count)
    {
        Texts events = awaitEvents(count);
        for (std::string& event : events) {
            // The form with the comma is tried first, so onError(<Protocol>, 'End of file', 2)
            // loses the comma as well, while onConnect(<Protocol>) becomes onConnect().
            for (const std::string_view self : {"<Protocol>, ", "<Protocol>", "<Server>, "}) {
                if (const size_t position = event.find(self); position != std::string::npos)
                    event.erase(position, self.size());
            }
        }
        return events;
    }

    LoopbackServer server;
};

TEST_F(ScriptProtocols, NewerClientsAnnounceTheWorldAndNumberTheirFrames)
{
    // Both must be set before connecting, as the world name is the first thing sent, ahead of any
    // frame.
    net::setClientVersion(1200);
    net::setWorldName("Aldera");
    lua.run("protocol:connect('127.0.0.1', port)");
    EXPECT_EQ(lua.eval("protocol:isConnecting(), protocol:isConnected()"), "true, false");
    LoopbackPeer peer = server.accept();
    EXPECT_EQ(peer.receiveUntil("\n"), "Aldera\n");
    EXPECT_EQ(awaitCalls(1), Texts{"onConnect()"});

    lua.run("protocol:recv()");
    // Both frames carry the number 0x2a, yet both are answered: the peer's numbers are not
    // checked, and the replies count from 0 on their own. Each size of 7 is 4 sequence bytes, 2 of
    // string length and 1 letter.
    peer.send(hexBytes("0700 2a000000 0100 61  0700 2a000000 0100 62"));
    EXPECT_EQ(peer.receive(18), hexBytes("0700 00000000 0100 41  0700 01000000 0100 42"));

    peer.close();
    EXPECT_EQ(awaitCalls(1), Texts{"onError('End of file', 2)"});
    EXPECT_EQ(lua.eval("protocol:isConnected(), protocol:getConnection()"), "false, nil");
}

TEST_F(ScriptProtocols, AnAbandonedConnectIsNeverHeardOf)
{
    lua.set("closedPort", LoopbackServer::unusedPort());
    // Each step gives up the attempt before it, including one that would fail. Just the last may
    // report, and no second client may be left at the listener.
    lua.run(R"(
        protocol:connect('127.0.0.1', port)
        protocol:disconnect()
        protocol:connect('127.0.0.1', closedPort)
        protocol:connect('127.0.0.1', port))");
    const LoopbackPeer peer = server.accept();
    EXPECT_EQ(awaitCalls(1), Texts{"onConnect()"});
    EXPECT_FALSE(server.hasClient());
}

TEST_F(ScriptProtocols, APendingReadKeepsTheProtocolAlive)
{
    lua.run("protocol:connect('127.0.0.1', port)");
    LoopbackPeer peer = server.accept();
    awaitCalls(1);
    // Drops the script's reference while the read is pending. The second collection frees what the
    // first one merely finalized.
    lua.run("protocol:recv() protocol = nil collectgarbage() collectgarbage()");
    peer.send(hexBytes("0300 0100 61"));
    EXPECT_EQ(peer.receive(5), hexBytes("0300 0100 41"));
}

TEST_F(ScriptProtocols, AnAcceptedPeerIsServedUntilItHangsUp)
{
    const uint16_t port = LoopbackServer::unusedPort();
    // Replaces the fixture's port, since here the script listens and the test connects.
    lua.set("port", port);
    lua.run(R"(
        listener = Server.create(port)
        function listener:onAccept(connection, text, code)
            accepted = { connection:getIp(), code }
            protocol:setConnection(connection)
            protocol:recv()
        end
        listener:acceptNext())");

    LoopbackPeer peer = LoopbackPeer::connectTo(port);
    peer.send(hexBytes("0300 0100 61"));
    EXPECT_EQ(peer.receive(5), hexBytes("0300 0100 41"));
    EXPECT_EQ(lua.eval("accepted"), "{16777343, 0}");
    peer.close();
    EXPECT_EQ(awaitCalls(1), Texts{"onError('End of file', 2)"});
}

TEST_F(ScriptProtocols, AServerReportsWhatItCannotDo)
{
    // The fixture's own server already holds this port.
    EXPECT_EQ(lua.eval("Server.create(port)"), "nil");
    EXPECT_EQ(log.errors(), Texts{"Failed to initialize server: Address already in use"});

    lua.run("listener = Server.create(0)");
    lua.record("listener", {"onAccept"});
    // Closing completes the pending accept with an error, so the script still gets its one
    // callback.
    lua.run("listener:acceptNext() listener:close()");
    EXPECT_EQ(awaitCalls(1), Texts{fmt::format("onAccept(<Connection>, 'Operation canceled', {})", ECANCELED)});
    EXPECT_EQ(lua.eval("listener:isOpen()"), "false");
    // Closing a listener twice raises a script error.
    EXPECT_NE(lua.errorOf("listener:close()").find("cancel"), std::string::npos);
}

TEST_F(ScriptProtocols, AcceptingOnAfterACloseDoesNotStallThePoll)
{
    // Each failure asks for the next accept, which fails at once. If these were all handled within
    // one poll, it would never return; pumpUntil() has to get control back and see the count grow.
    lua.run(R"(
        failures = 0
        listener = Server.create(0)
        function listener:onAccept()
            failures = failures + 1
            self:acceptNext()
        end
        listener:acceptNext()
        listener:close())");
    EXPECT_TRUE(pumpUntil([&] { return lua.eval("failures >= 3") == "true"; }));
}

TEST_F(ScriptProtocols, ShutdownReleasesWhatIsPendingWithoutACallback)
{
    auto protocol = std::make_shared<ListeningProtocol>();
    protocol->connect("127.0.0.1", server.port());
    LoopbackPeer peer = server.accept();
    pumpUntil([&] { return protocol->isConnected(); });
    protocol->recv();
    protocol->sendBody("bye", true);
    // Leaves the pending read and write as the only owners, so the weak pointer shows whether the
    // shutdown lets go of them.
    const std::weak_ptr<Protocol> released = std::exchange(protocol, nullptr);
    lua.run("listener = Server.create(0) listener:acceptNext()");
    lua.record("listener", {"onAccept"});

    // Drops the pending handlers without calling them, but what was already sent must still go
    // out, as the peer's "bye" shows.
    Connection::terminate();
    lua.run("collectgarbage() collectgarbage()");
    EXPECT_TRUE(released.expired());
    EXPECT_EQ(peer.receiveUntilClosed(), "bye");
    EXPECT_EQ(lua.takeEvents(), Texts{});
}

} // namespace
