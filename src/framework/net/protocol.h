#pragma once

#include "framework/core/lua_object.h"
#include "framework/net/frame_codec.h"
#include "framework/net/network_loop.h"

#include <system_error>
#include <vector>

class Connection;
class PacketPlayer;
class PacketRecorder;
class Protocol;
using ProtocolPtr = std::shared_ptr<Protocol>;

/// Sends and receives framed messages over one route at a time: a connection, a session of the relay proxies, or
/// the playback of a record. A frame that is rejected, and an exception that leaves onConnect or onRecv, is logged
/// and ends in onError with net::protocolError. Logic thread only.
class Protocol : public LuaObject {
public:
    static ProtocolPtr create() { return std::make_shared<Protocol>(); }

    Protocol();
    ~Protocol() override;

    /// The hosts "proxy" and "0.0.0.0" lead over the relays, and so does "127.0.0.1" once one is registered;
    /// onConnect then runs at once.
    void connect(std::string_view host, uint16_t port);

    /// Takes the received messages from the player, and sends nothing. onConnect runs at once.
    void playRecord(const std::shared_ptr<PacketPlayer>& player);

    void disconnect();

    /// Both are false during a playback.
    virtual bool isConnected() const;
    bool isConnecting() const;
    /// Whether the route has been ended, by either side.
    bool isDisconnected() const { return m_disconnected; }

    std::shared_ptr<Connection> getConnection() const { return m_connection; }
    void setConnection(const std::shared_ptr<Connection>& connection);
    void setRecorder(std::shared_ptr<PacketRecorder> recorder) { m_recorder = std::move(recorder); }

    /// Frames the message, unless `raw`, sends it and resets it. Throws when its frame does not fit its buffer.
    virtual void send(const std::shared_ptr<OutputMessage>& message, bool raw = false);

    /// Asks for one message, and empties the previous one. Does nothing while a read is pending, nor on the relay
    /// route, which delivers unasked.
    virtual void recv();

    void setXteaKey(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3) { m_codec.setXteaKey({k0, k1, k2, k3}); }
    std::vector<uint32_t> getXteaKey() const { return {m_codec.getXteaKey().begin(), m_codec.getXteaKey().end()}; }
    void generateXteaKey();

    /// These last for the protocol's life, across reconnects.
    void enableXteaEncryption() { m_codec.enableXtea(); }
    void enableChecksum() { m_codec.enableChecksum(); }
    void enabledSequencedPackets() { m_codec.enableSequenceNumbers(); }

protected:
    /// From version 1200 sends the world's name and turns sequence numbers on; then calls the script's "onConnect".
    virtual void onConnect();
    /// The message's unread part is the body. It is the same object for every frame.
    virtual void onRecv(const std::shared_ptr<InputMessage>& message);
    /// Runs once for a route, which is then ended whatever an override does.
    virtual void onError(const std::error_code& error);
    virtual void onSend() {}

    /// Sends a message that must never reach a record.
    void sendCredentials(const std::shared_ptr<OutputMessage>& message);

private:
    class Mailbox;

    ProtocolPtr self() { return static_self_cast<Protocol>(); }
    void connectDirectly(std::string_view host, uint16_t port);
    void connectOverRelays(uint16_t port);
    void readRemainder(uint16_t sizeField);
    void receiveRelayed(net::ByteView frame);
    void receiveFrame(uint16_t sizeField, net::ByteView remainder);
    void receiveRecorded(net::ByteView body);
    void fail(const std::error_code& error);

    template<typename Step>
    void runOrFail(Step step);

    FrameCodec m_codec;
    std::shared_ptr<InputMessage> m_inputMessage;
    std::shared_ptr<Connection> m_connection;
    std::shared_ptr<PacketPlayer> m_player;
    std::shared_ptr<PacketRecorder> m_recorder;
    uint32_t m_proxySessionId = 0; ///< 0 unless the route is a relay session.
    bool m_disconnected = false;

    /// Changes whenever a route ends, which makes everything still on its way from that route stale.
    uint64_t m_route = 0;

    /// A relay session or a playback keeps the protocol alive, as a pending read does. The reference is held here
    /// so that it is never dropped on the proxy thread.
    ProtocolPtr m_keptAlive;
    net::ShutdownHook m_shutdownHook;
};
