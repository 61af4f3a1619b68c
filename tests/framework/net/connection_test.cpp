/*
 * Runs a Connection against a loopback peer and checks when bytes travel, how failures are
 * reported and what a close leaves behind. connect() gives a scenario a new connected pair and an
 * empty error list; pumping then drives the transfers and callbacks, and expectOneError waits for
 * the connection to end before it compares the list.
 */
#include "framework/net/connection.h"
#include "framework/net/network_error.h"
#include "support/net/network_fixture.h"

#include <stdexcept>

namespace {

class Connections : public NetworkTest {
protected:
    void connect()
    {
        errors.clear();
        connection = std::make_shared<Connection>();
        connection->setErrorCallback([this](const std::error_code& error) { errors.push_back(error); });
        connection->connect("127.0.0.1", server.port(), {});
        // Written while the connection is still being made, and dropped: the first test receives
        // "one two" as its first bytes.
        write("too early");
        peer = server.accept();
        pumpUntil([&] { return connection->isConnected(); });
    }

    void write(std::string_view bytes) { connection->write(stdext::as_bytes(bytes)); }

    void readAndExpectNothing()
    {
        connection->read(4, [](net::ByteView) { ADD_FAILURE() << "the read completed"; });
    }

    void expectOneError(const std::error_code& error)
    {
        // A refused attempt is never connected, so the wait covers isConnecting as well. The extra
        // pump gives a second report the chance to show up.
        pumpUntil([&] { return !connection->isConnected() && !connection->isConnecting(); });
        pump();
        EXPECT_EQ(errors, std::vector{error});
    }

    LoopbackServer server;
    LoopbackPeer peer;
    ConnectionPtr connection;
    std::vector<std::error_code> errors;
};

TEST_F(Connections, WritesWaitForThePollAndSurviveAClose)
{
    connect();
    // The bytes 127, 0, 0, 1 read as a little-endian number: 127 + 1 * 16777216.
    EXPECT_EQ(connection->getIp(), 16777343);
    write("one ");
    write("two");
    EXPECT_EQ(peer.receiveAvailable(), "");
    EXPECT_EQ(peer.receive(7), "one two");

    readAndExpectNothing();
    write("last");
    // The queued bytes still go out, while the pending read ends with neither its callback nor an
    // error.
    connection->close();
    EXPECT_EQ(peer.receiveUntilClosed(), "last");
    pump();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(connection->getIp(), 0);
}

TEST_F(Connections, BatchesQueueBehindASlowReader)
{
    connect();
    std::string expected;
    for (char fill = 'a'; fill < 'm'; ++fill) {
        const std::string batch(1 << 20, fill);
        expected += batch;
        write(batch);
        pump();
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing both 12 MiB strings.
    EXPECT_TRUE(peer.receive(expected.size()) == expected);
}

TEST_F(Connections, EachFailureIsReportedOnce)
{
    connect();
    readAndExpectNothing();
    // Two of the four bytes asked for, so the read is still pending when the stream ends.
    peer.send("ab");
    peer.close();
    expectOneError(net::endOfFile());

    connect();
    readAndExpectNothing();
    peer.reset();
    write("into the void");
    expectOneError({ECONNRESET, std::system_category()});

    connect();
    connection->setTimeout(30);
    readAndExpectNothing();
    expectOneError(net::timedOut());

    connect();
    connection->setTimeout(30);
    // The peer reads none of these 32 MiB, so the write is still unfinished when the 30 ms run
    // out.
    write(std::string(32 << 20, 'x'));
    expectOneError(net::timedOut());

    errors.clear();
    connection->setErrorCallback([this](const std::error_code& error) { errors.push_back(error); });
    // Reuses the connection that just timed out, with a limit long enough for the refusal to come
    // first.
    connection->setTimeout(30'000);
    connection->connect("127.0.0.1", LoopbackServer::unusedPort(), {});
    expectOneError({ECONNREFUSED, std::system_category()});
}

TEST_F(Connections, AFinishedReadLeavesNoTimeOutBehind)
{
    connect();
    connection->setTimeout(300);
    peer.send("x");
    connection->read(1, [](net::ByteView) {});
    // Waits past the 300 ms limit with no read pending; a timer left running would have closed the
    // connection by then.
    pumpUntil([&] { return connection->getMillisSinceLastRead() > 400; });
    EXPECT_TRUE(connection->isConnected());
}

TEST_F(Connections, AnExceptionOfACallbackStaysInsideThePoll)
{
    connect();
    connection->read(1, [](net::ByteView) { throw std::runtime_error("out of a callback"); });
    peer.send("x");
    EXPECT_TRUE(pumpUntil([&] { return log.contains("out of a callback"); }));
}

} // namespace
