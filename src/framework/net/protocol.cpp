/*
 * Carries a protocol's messages over a direct connection, a relay session or a playback. connect
 * and playRecord first end the previous route through disconnect, which raises m_route so that
 * late deliveries can be recognised and dropped. A direct connection reads one frame for each
 * recv, while relays and playbacks push their packets through a Mailbox; both ways lead to onRecv.
 * Outgoing messages pass through send, which records, frames and writes them. Failures reach
 * onError through fail, and then the route is closed.
 */
#include "framework/net/protocol.h"

#include "framework/core/logger.h"
#include "framework/net/connection.h"
#include "framework/net/input_message.h"
#include "framework/net/network_error.h"
#include "framework/net/output_message.h"
#include "framework/net/packet_player.h"
#include "framework/net/packet_recorder.h"
#include "framework/net/proxy/proxy_manager.h"
#include "framework/net/proxy/session.h"
#include "framework/script/lua_events.h"
#include "framework/util/exception.h"

#include <random>
#include <utility>

/// Takes the packets and the end of a relay session or a playback, on any thread, and hands them to the protocol
/// in the next network poll, unless that route has ended by then.
class Protocol::Mailbox {
public:
    using Receiver = void (Protocol::*)(net::ByteView);

    // The route number is read here, so a mailbox must be made after the disconnect that raises
    // it, as connectOverRelays and playRecord do.
    Mailbox(Protocol& protocol, Receiver receiver)
        : m_protocol(protocol.self()), m_route(protocol.m_route), m_receiver(receiver)
    {
    }

    void operator()(const net::SharedBytes& packet) const
    {
        // The task shares ownership of the packet, which keeps its bytes alive until the poll.
        post([packet, receiver = m_receiver](Protocol& protocol) {
            protocol.runOrFail([&] { (protocol.*receiver)(*packet); });
        });
    }

    void operator()(const std::error_code& error) const
    {
        post([error](Protocol& protocol) {
            // Set before the error is reported, so that isConnected is already false for a relay
            // session when the script hears of it.
            protocol.m_disconnected = true;
            protocol.fail(error);
        });
    }

private:
    template<typename Delivery>
    void post(Delivery delivery) const
    {
        // Captures copies and not the mailbox, which may be gone when the task runs.
        net::networkContext().post([weak = m_protocol, route = m_route, delivery] {
            // A packet posted on route 4 is dropped if a disconnect has raised the number to 5
            // meanwhile.
            if (const ProtocolPtr protocol = weak.lock(); protocol && protocol->m_route == route)
                delivery(*protocol);
        });
    }

    std::weak_ptr<Protocol> m_protocol;
    uint64_t m_route;
    Receiver m_receiver;
};

// A step that throws has asked for no further frame, so without an error the session would hang.
template<typename Step>
void Protocol::runOrFail(Step step)
{
    // The step may disconnect or reconnect before it throws; its error must not then end the newer
    // route.
    const uint64_t route = m_route;
    try {
        step();
    } catch (const std::exception& exception) {
        g_logger.traceError(exception.what());
        if (m_route == route)
            fail(net::protocolError());
    }
}

Protocol::Protocol()
    : m_inputMessage(InputMessage::create()), m_shutdownHook([this] {
          // Holds the protocol through disconnect, which may release m_keptAlive. lock gives null,
          // where shared_from_this would throw, if no owner is left.
          const LuaObjectPtr protocol = weak_from_this().lock();
          disconnect();
      })
{
}

Protocol::~Protocol()
{
    disconnect();
}

void Protocol::connect(std::string_view host, uint16_t port)
{
    // The disconnect below may release the protocol's reference to itself, so one is held here.
    const ProtocolPtr protocol = self();
    disconnect();
    m_disconnected = false;
    if (host == "proxy" || host == "0.0.0.0" || (host == "127.0.0.1" && g_proxy.hasProxies()))
        connectOverRelays(port);
    else
        connectDirectly(host, port);
}

void Protocol::connectDirectly(std::string_view host, uint16_t port)
{
    setConnection(std::make_shared<Connection>());
    // The weak pointer avoids a cycle, since the protocol owns the connection. Comparing the
    // connection ignores a connect that completes after it was replaced or closed.
    m_connection->connect(host, port, [weak = std::weak_ptr(self()), connection = m_connection.get()] {
        if (const ProtocolPtr protocol = weak.lock(); protocol && protocol->m_connection.get() == connection)
            protocol->runOrFail([&] { protocol->onConnect(); });
    });
}

void Protocol::connectOverRelays(uint16_t port)
{
    const Mailbox mailbox(*this, &Protocol::receiveRelayed);
    // The mailbox holds only a weak reference, so this keeps the protocol alive until disconnect,
    // even if nobody else does.
    m_keptAlive = self();
    m_proxySessionId = g_proxy.addSession(port, mailbox, mailbox);
    // Packets wait for a later network poll, so onConnect runs before the first of them is
    // handled.
    runOrFail([this] { onConnect(); });
}

void Protocol::playRecord(const PacketPlayerPtr& player)
{
    const ProtocolPtr protocol = self();
    disconnect();
    m_disconnected = false;
    m_keptAlive = protocol;
    m_player = player;
    // Recorded packets are bare bodies, hence a receiver that bypasses the codec.
    const Mailbox mailbox(*this, &Protocol::receiveRecorded);
    m_player->start(mailbox, mailbox);
    runOrFail([this] { onConnect(); });
}

void Protocol::disconnect()
{
    // This may be the last reference, so it goes last.
    const ProtocolPtr keptAlive = std::exchange(m_keptAlive, nullptr);
    m_disconnected = true;
    // Raised before anything is closed, so that deliveries still waiting are already out of date.
    ++m_route;
    // Here and below, the member is cleared before its object is closed, so a nested disconnect
    // finds nothing left to close.
    if (m_proxySessionId != 0)
        g_proxy.removeSession(std::exchange(m_proxySessionId, 0));
    if (const PacketPlayerPtr player = std::exchange(m_player, nullptr))
        player->stop();
    if (const ConnectionPtr connection = std::exchange(m_connection, nullptr))
        connection->close();
}

bool Protocol::isConnected() const
{
    // A playback has neither a session nor a connection and so counts as not connected.
    return m_proxySessionId != 0 ? !m_disconnected : m_connection && m_connection->isConnected();
}

bool Protocol::isConnecting() const
{
    return m_proxySessionId == 0 && m_connection && m_connection->isConnecting();
}

void Protocol::setConnection(const ConnectionPtr& connection)
{
    m_connection = connection;
    if (!connection)
        return;
    // Errors of a connection that has since been replaced are ignored, or they would end its
    // successor.
    connection->setErrorCallback(
        [weak = std::weak_ptr(self()), source = connection.get()](const std::error_code& error) {
            if (const ProtocolPtr protocol = weak.lock(); protocol && protocol->m_connection.get() == source)
                protocol->fail(error);
        });
}

void Protocol::send(const OutputMessagePtr& message, bool raw)
{
    if (!message)
        return;
    const net::ByteView body = stdext::as_bytes(message->getBuffer());
    if (m_player) {
        m_player->onOutputPacket(body);
        return;
    }
    // Must come before framing, so that the record holds the body as it was built.
    if (m_recorder)
        m_recorder->addOutputPacket(body, !raw);
    if (!raw)
        m_codec.frame(*message);
    onSend();

    // Taken again, because framing puts fields in front of the body and the earlier view no longer
    // covers the message.
    const net::ByteView frame = stdext::as_bytes(message->getBuffer());
    if (m_proxySessionId != 0) {
        if (const SessionPtr session = g_proxy.findSession(m_proxySessionId))
            session->send(frame);
    } else if (m_connection) {
        m_connection->write(frame);
    }
    message->reset();
}

void Protocol::sendCredentials(const OutputMessagePtr& message)
{
    // Must precede send, whose recording step looks at this flag.
    if (m_recorder)
        m_recorder->expectCredentials();
    send(message);
}

void Protocol::recv()
{
    // Relayed frames arrive unasked, and a read in progress will already deliver the next frame.
    if (m_proxySessionId != 0 || (m_connection && m_connection->isReading()))
        return;
    m_inputMessage->reset(m_codec.getHeaderSize());
    if (!m_connection)
        return;
    // The captured reference keeps the protocol alive while the read is pending; the comparison
    // drops bytes from a connection that is no longer current.
    m_connection->read(FrameCodec::sizeFieldSize,
                       [this, protocol = self(), source = m_connection.get()](net::ByteView bytes) {
                           if (m_connection.get() == source)
                               runOrFail([&] { readRemainder(stdext::read_le<uint16_t>(bytes.data())); });
                       });
}

void Protocol::readRemainder(uint16_t sizeField)
{
    // The size field need not be a plain byte count; the codec turns it into the number of bytes
    // still to come.
    const auto size = static_cast<uint16_t>(FrameCodec::getRemainingSize(sizeField));
    m_connection->read(size, [this, protocol = self(), source = m_connection.get(), sizeField](net::ByteView bytes) {
        if (m_connection.get() == source)
            runOrFail([&] { receiveFrame(sizeField, bytes); });
        else
            g_logger.traceError("received data while disconnected");
    });
}

void Protocol::receiveRelayed(net::ByteView frame)
{
    if (frame.size() < FrameCodec::sizeFieldSize)
        throw stdext::exception("a relayed packet has no size field");
    const auto sizeField = stdext::read_le<uint16_t>(frame.data());
    const size_t size = FrameCodec::getRemainingSize(sizeField);
    const net::ByteView remainder = frame.subspan(FrameCodec::sizeFieldSize);
    if (remainder.size() < size)
        throw stdext::exception("a relayed packet has only {} of its {} bytes", remainder.size(), size);
    // Bytes beyond the announced size are ignored: of 12 that follow a field announcing 10, the
    // first 10 are used.
    receiveFrame(sizeField, remainder.first(size));
}

void Protocol::receiveFrame(uint16_t sizeField, net::ByteView remainder)
{
    m_codec.unframe(sizeField, remainder, *m_inputMessage);
    // Recorded before onRecv, whose reads would shrink the unread part.
    if (m_recorder)
        m_recorder->addInputPacket(m_inputMessage->getUnreadBytes());
    onRecv(m_inputMessage);
}

void Protocol::receiveRecorded(net::ByteView body)
{
    // A recorded body has no header, so no part of the reserve is claimed.
    m_inputMessage->reset();
    m_inputMessage->fillBuffer(body);
    onRecv(m_inputMessage);
}

void Protocol::fail(const std::error_code& error)
{
    const uint64_t route = m_route;
    onError(error);
    // If onError has already disconnected or opened a new route, the number differs and that newer
    // state is left alone.
    if (m_route == route)
        disconnect();
}

void Protocol::generateXteaKey()
{
    std::random_device random;
    // Four 32-bit words make up the 128 bits of an XTEA key.
    m_codec.setXteaKey({random(), random(), random(), random()});
}

void Protocol::onConnect()
{
    if (net::sendsWorldName()) {
        const OutputMessagePtr line = OutputMessage::create();
        line->addBytes(net::getWorldName() + '\n');
        // Sent raw, the line gets no frame, and a recorder that is waiting for the login goes on
        // waiting.
        send(line, true);
        enabledSequencedPackets();
    }
    callLuaField("onConnect");
}

void Protocol::onRecv(const InputMessagePtr& message)
{
    callLuaField("onRecv", message);
}

void Protocol::onError(const std::error_code& error)
{
    callLuaField("onError", error.message(), error.value());
    disconnect();
}
