/*
 * Measures receiving and sending small frames over a loopback socket, with a plain Asio reader as
 * the yardstick. One thread plays both ends: it sends a whole batch from the peer, then polls
 * until the reader's counter reaches the number of frames. Both readers ask for the next frame
 * from within the handler of the last one, which keeps the stream going.
 */
#include "framework/net/connection.h"
#include "framework/net/output_message.h"
#include "framework/net/protocol.h"
#include "support/comparison.h"
#include "support/net/loopback.h"
#include "support/net/server_framing.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>

namespace asio = boost::asio;

namespace {

constexpr int frameCount = 10'000;

/// Few enough bytes for the socket's buffers to hold them all.
std::string makeFrames(int count)
{
    std::string frames;
    for (int i = 0; i < count; ++i)
        frames += ServerFraming().frame("tiny");
    return frames;
}

struct CountingProtocol : Protocol {
    void onRecv(const std::shared_ptr<InputMessage>& /*message*/) override
    {
        ++received;
        recv();
    }

    int received = 0;
};

// The constructor needs this order: the server accepts, the client is pumped until it reports the
// connection, and then the first recv() is issued. The destructor disconnects while server and
// peer still exist, as members go after its body.
struct ConnectedProtocol {
    ConnectedProtocol()
    {
        protocol->connect("127.0.0.1", server.port());
        peer = server.accept();
        pumpUntil([this] { return protocol->isConnected(); });
        protocol->recv();
    }

    ~ConnectedProtocol() { protocol->disconnect(); }

    LoopbackServer server;
    LoopbackPeer peer;
    std::shared_ptr<CountingProtocol> protocol = std::make_shared<CountingProtocol>();
};

void receiveFrames(benchmark::State& state)
{
    const std::string frames = makeFrames(frameCount);
    ConnectedProtocol client;
    for (auto _ : state) {
        client.protocol->received = 0;
        client.peer.send(frames);
        while (client.protocol->received < frameCount)
            Connection::poll();
    }
}

struct BareReader {
    // Reads two bytes of length, then as many bytes as the first of them says. Just the low byte
    // counts, so a body must stay below 256 bytes, which the buffer can hold. The handlers keep a
    // pointer to the reader, so it must not move while a read is pending.
    void readFrame()
    {
        asio::async_read(socket, asio::buffer(buffer, 2), [this](const boost::system::error_code&, size_t) {
            asio::async_read(socket, asio::buffer(buffer, buffer[0]), [this](const boost::system::error_code&, size_t) {
                ++received;
                readFrame();
            });
        });
    }

    asio::io_context context;
    asio::ip::tcp::socket socket{context};
    std::array<uint8_t, 256> buffer{};
    int received = 0;
};

void receiveFramesBare(benchmark::State& state)
{
    const std::string frames = makeFrames(frameCount);
    LoopbackServer server;
    BareReader reader;
    reader.socket.connect({asio::ip::address_v4::loopback(), server.port()});
    LoopbackPeer peer = server.accept();
    reader.readFrame();
    for (auto _ : state) {
        reader.received = 0;
        peer.send(frames);
        while (reader.received < frameCount)
            reader.context.poll();
    }
}

double countPollsToDrainABacklog()
{
    constexpr int backlog = 2'000;
    ConnectedProtocol client;
    client.peer.send(makeFrames(backlog));
    int polls = 0;
    // All frames are sent before the first poll, so the bound of 1 is met if a single poll
    // delivers all 2,000.
    for (; client.protocol->received < backlog; ++polls)
        Connection::poll();
    return polls;
}

/// With no-delay on, each small write on the loopback is a segment of its own.
double countWritesOfManySends()
{
    constexpr size_t sendCount = 1'000;
    ConnectedProtocol client;
    for (size_t i = 0; i < sendCount; ++i) {
        const OutputMessagePtr message = OutputMessage::create();
        message->addU8(1);
        client.protocol->send(message);
    }
    // A message takes 3 bytes on the wire, two of length and one of payload, so 3,000 bytes mean
    // that all sends have arrived before the segments are counted.
    client.peer.receive(3 * sendCount);
    return client.peer.countDataSegments();
}

const bench::Comparison receiving("Receiving 10,000 small frames against bare Asio", 2, receiveFrames,
                                  receiveFramesBare);
const bench::Limit draining("Polls to drain a backlog of 2,000 frames", 1, countPollsToDrainABacklog);
const bench::Limit batching("Socket writes for 1,000 sends in one turn", 1, countWritesOfManySends);

} // namespace
