/*
 * Checks a protocol's message framing byte by byte against a loopback peer that plays the server.
 * connect() builds a protocol for a client version and a set of options and gives framing the same
 * settings, so that it can build and read the server's side. The tests then send through protocol
 * and read at peer, or the reverse, with awaitBodies() pumping until the bodies are in.
 * expectRejected() covers frames that must end the connection. Since connect() replaces protocol,
 * peer and framing, a test may call it repeatedly.
 */
#include "framework/net/network_error.h"
#include "support/net/network_fixture.h"
#include "support/net/server_framing.h"

namespace {

constexpr xtea::Key key = {0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210};

// Bit flags, so that modes combine with |: Checksum | Xtea is 5.
enum Option { Plain = 0, Checksum = 1, Sequenced = 2, Xtea = 4 };

class Framing : public NetworkTest {
protected:
    /// A new protocol, connected and reading.
    void connect(int version, int options)
    {
        // Connected as an old client, so that no world name is in the way.
        net::setClientVersion(0);
        protocol = std::make_shared<ListeningProtocol>();
        protocol->connect("127.0.0.1", server.port());
        peer = server.accept();
        pumpUntil([&] { return protocol->isConnected(); });
        net::setClientVersion(version);

        // From 1405 on, the size field counts blocks of 8 bytes and leaves out the 4 bytes after
        // it; before that it counts every byte that follows it.
        framing = {version >= 1405, (options & Checksum) != 0, (options & Sequenced) != 0};
        if (framing.checksum)
            protocol->enableChecksum();
        if (framing.sequenced)
            protocol->enabledSequencedPackets();
        if (options & Xtea) {
            framing.key = key;
            protocol->setXteaKey(key[0], key[1], key[2], key[3]);
            protocol->enableXteaEncryption();
        }
        // Reading starts after the modes are set, so the first frame is already read under them.
        // The log is then emptied, so that expectRejected() counts lines of this connection alone.
        protocol->recv();
        log.clear();
    }

    Texts awaitBodies(size_t count)
    {
        // An error ends the wait too, so a rejected frame shows up as missing bodies at once.
        // Taking the bodies out leaves the list empty for the next call.
        pumpUntil([&] { return protocol->bodies.size() >= count || !protocol->errors.empty(); });
        return std::exchange(protocol->bodies, {});
    }

    void expectRejected(const std::string& frame, const std::string& logged)
    {
        SCOPED_TRACE(logged);
        peer.send(frame);
        // The protocol must hang up without having sent anything. One error, no body and one log
        // line then show that the frame was dropped whole and reported once.
        EXPECT_EQ(peer.receiveUntilClosed(), "");
        EXPECT_EQ(protocol->errors, std::vector{net::protocolError()});
        EXPECT_EQ(protocol->bodies, Texts{});
        EXPECT_EQ(log.count(logged), 1) << testing::PrintToString(log.texts());
    }

    LoopbackServer server;
    LoopbackPeer peer;
    ServerFraming framing;
    std::shared_ptr<ListeningProtocol> protocol;
};

// The frames were worked out with Python's struct and zlib.
const struct {
    int version;
    int options;
    const char* body;
    const char* frame;
    // What the receiver sees where that differs from body. Version 1405 without Xtea needs it: the
    // padding count 02 and the two zero bytes stay in the message, as 1 + 5 + 2 = 8 bytes fill one
    // block.
    const char* unread = nullptr;
} knownFrames[] = {
    {860, Plain, "hello", "0500 68656c6c6f"},
    {860, Checksum, "hello", "0900 15022c06 68656c6c6f"},
    {860, Xtea, "hello", "0800 3082ba35afc78db7"},
    {860, Checksum | Xtea, "hello", "0c00 5c045d11 3082ba35afc78db7"},
    {860, Checksum | Xtea, "hello!", "0c00 a404c712 797f962cd274d7cc"},
    {1404, Checksum | Sequenced, "hello", "0900 00000000 68656c6c6f"},
    {1404, Sequenced | Xtea, "hello, world", "1400 00000000 549988754a63ca32ca1b90afde1ce6e2"},
    {1405, Sequenced, "hello", "0100 00000000 0268656c6c6f0000", "02 68656c6c6f 0000"},
    {1405, Sequenced | Xtea, "hello", "0100 00000000 8205e9473f781447"},
    {1405, Sequenced | Xtea, "8 bytes!", "0200 00000000 1e648fd587604df288dbef059ffb7f57"},
    {1405, Checksum | Xtea, "7 bytes", "0100 cd039b12 97e271547e0453b9"},
};

// One stream, flushed after each message.
constexpr const char* firstOfStream = "2ac9485548cb2c2a2e51c84d2d2e4e4c4f0500 0000ffff";
// Lacks the 0000ffff that ends a sync flush, which the other two parts have. The stream must still
// carry on into the third part.
constexpr const char* secondWithoutTrailer = "2a411750484c4fcccc0300";
// Continues the state left by the first two parts, so the three inflate correctly only in this
// order and on one connection.
constexpr const char* thirdOfStream = "0209e72422440100 0000ffff";

TEST_F(Framing, EveryModeSendsAndReceivesTheKnownBytes)
{
    for (const auto& known : knownFrames) {
        SCOPED_TRACE(known.frame);
        const std::string frame = hexBytes(known.frame);
        const std::string unread = known.unread ? hexBytes(known.unread) : known.body;
        connect(known.version, known.options);

        protocol->sendBody(known.body);
        // A raw message goes out without a frame, which makes it an end mark for receiveUntil()
        // and shows that nothing else was sent in between.
        protocol->sendBody("raw", true);
        EXPECT_EQ(peer.receiveUntil("raw"), frame + "raw");

        // Arriving one byte at a time, with a pump after each, the size field and the body both
        // have to be put together from partial reads.
        for (const char byte : frame) {
            peer.send({&byte, 1});
            pump();
        }
        EXPECT_EQ(awaitBodies(1), Texts{unread});
        // The opposite case: three frames in one piece must be split again. Where there is a
        // sequence number it is 0 each time, so repeats are accepted.
        peer.send(frame + frame + frame);
        EXPECT_EQ(awaitBodies(3), Texts(3, unread));
    }
}

TEST_F(Framing, TheLargestBodiesPassBothWays)
{
    // Both sizes fill 8191 blocks: 2 length bytes + 65526, or 1 padding byte + 65527, make 65528.
    // With the 4 sequence bytes, 1404 writes 65532 into its 16-bit size field; 1405 writes 8191.
    for (const auto& [version, size] : {std::pair{1404, 65526U}, {1405, 65527U}}) {
        connect(version, Sequenced | Xtea);
        const std::string body(size, 'x');
        protocol->sendBody(body);
        EXPECT_TRUE(framing.receiveBody(peer) == body);
        peer.send(framing.frame(body));
        EXPECT_TRUE(awaitBodies(1) == Texts{body});
    }
}

TEST_F(Framing, SequenceNumbersGoOnAfterAReconnect)
{
    connect(1100, Sequenced);
    protocol->sendBody("a");
    protocol->sendBody("b");
    // Connecting again closes the first connection, yet both frames already sent must still
    // arrive. The count belongs to the protocol and not to the connection, so the next frame
    // carries 2.
    protocol->connect("127.0.0.1", server.port());
    EXPECT_EQ(peer.receiveUntilClosed(), hexBytes("0500 00000000 61  0500 01000000 62"));

    peer = server.accept();
    pumpUntil([&] { return protocol->isConnected(); });
    protocol->sendBody("c");
    EXPECT_EQ(peer.receive(7), hexBytes("0500 02000000 63"));
}

TEST_F(Framing, BothCompressionsAreRecognised)
{
    for (const auto& [version, options] :
         {std::pair<int, int>{1300, Sequenced}, {1300, Sequenced | Xtea}, {1405, Sequenced | Xtea}}) {
        const std::string large(60'000, 'x');
        connect(version, options);
        // An uncompressed frame between two compressed ones must pass through untouched, and each
        // whole message must inflate without state from the one before.
        peer.send(framing.frame(deflateWhole(large), true) + framing.frame("plain") +
                  framing.frame(deflateWhole("small"), true));
        EXPECT_TRUE(awaitBodies(3) == (Texts{large, "plain", "small"}));

        // A new connection is needed, because one that has received whole messages does not accept
        // a stream.
        connect(version, options);
        for (const char* part : {firstOfStream, secondWithoutTrailer, thirdOfStream})
            peer.send(framing.frame(hexBytes(part), true));
        EXPECT_EQ(awaitBodies(3), (Texts{"the first message", "the first message again", "the last message"}));
    }
}

TEST_F(Framing, OnlyTheTopBitOfTheSequenceFieldMarksACompressedBody)
{
    // The rest of the field is the server's own count, which may be anything.
    connect(1404, Sequenced);
    // The field is little-endian, so ffffff7f is 0x7fffffff: all bits set but the top one. The
    // body must therefore not be inflated.
    peer.send(hexBytes("0900 ffffff7f 68656c6c6f"));
    EXPECT_EQ(awaitBodies(1), Texts{"hello"});
    peer.send(framing.frame(deflateWhole("packed"), true));
    EXPECT_EQ(awaitBodies(1), Texts{"packed"});
}

TEST_F(Framing, AMalformedFrameEndsInOneError)
{
    // Enciphers the block alone and leaves the header readable, so that a bad length inside the
    // encrypted part reaches the check made after decryption.
    const auto encrypted = [](const char* header, const char* block) {
        std::string bytes = hexBytes(block);
        encipherBlocks(bytes, key);
        return hexBytes(header) + bytes;
    };
    // The sizes are chosen to fail one check each. 0x2000 blocks give 8192 * 8 + 4 = 65540 bytes;
    // 7 bytes are no whole Xtea block; an inner length of 7 has 6 bytes behind it; a padding of 8
    // has 7. The deflate data ffff has an invalid block type, and 0300 is a complete stream that
    // holds nothing.
    const struct {
        int version;
        int options;
        std::string frame;
        const char* logged;
    } cases[] = {
        {860, Plain, hexBytes("0000"), "invalid packet size = 0"},
        {1405, Sequenced, hexBytes("0020"), "invalid packet size = 65540"},
        {860, Checksum, hexBytes("0900 15022c07 68656c6c6f"), "invalid checksum, header: 09 00 15 02 2C 07 , size: 11"},
        {860, Checksum, hexBytes("0200 1502"), "InputMessage eof reached"},
        {860, Plain, hexBytes("ffff") + std::string(65535, 'x'), "InputMessage max buffer size reached"},
        {860, Xtea, hexBytes("0700 3082ba35afc78d"), "invalid encrypted network message"},
        {860, Xtea, encrypted("0800", "0700 000000000000"), "invalid decrypted network message"},
        {1405, Sequenced | Xtea, encrypted("0100 00000000", "08 00000000000000"), "failed to decrypt message"},
        {1300, Sequenced, hexBytes("0600 00000080 ffff"), "failed to decompress message - invalid block type"},
        {1300, Sequenced, hexBytes("0600 00000080 0300"), "failed to decompress message"},
    };
    for (const auto& bad : cases) {
        connect(bad.version, bad.options);
        expectRejected(bad.frame, bad.logged);
    }
}

TEST_F(Framing, AnInflatedBodyIsNeverCutShort)
{
    const std::string stream = hexBytes("ecc13101000000c2a0dac65f094f60") + std::string(200, '\0');
    for (const std::string& body : {deflateWhole(std::string(65'529, 'x')), deflateWhole(std::string(200'000, 'x'))}) {
        connect(1300, Sequenced);
        // The compressed size tells the two bodies apart: the run of 65529 bytes packs into less
        // than 150, the run of 200000 into more.
        expectRejected(framing.frame(body, true), body.size() < 150 ? "max buffer size reached" : "too large");
    }

    // An accepted first part puts the connection into stream mode, so the size limit is tested
    // there as well.
    connect(1300, Sequenced);
    peer.send(framing.frame(hexBytes(firstOfStream), true));
    awaitBodies(1);
    expectRejected(framing.frame(stream, true), "too large");
}

TEST_F(Framing, AWholeMessageServerCannotSwitchToAStream)
{
    // The first compressed body settles the kind of compression for the connection. The stream
    // part would be accepted on a new one.
    connect(1300, Sequenced);
    peer.send(framing.frame(deflateWhole("whole"), true));
    awaitBodies(1);
    expectRejected(framing.frame(hexBytes(firstOfStream), true), "failed to decompress message");
}

} // namespace
