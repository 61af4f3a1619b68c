/*
 * Tests the login packet and whole game sessions, from the handshake to logout and playback.
 * LoginTest drives the protocol object directly with prepare() and feed(), or has the game connect
 * to a loopback server with logIn(). SessionTest builds on it and plays the server for several
 * client generations: shakeHands() has to come first because it takes the encryption key from the
 * login packet, then enterWorld() sets up the player that walk() and goDownstairs() move. Requests
 * are compared one frame at a time, so their order is part of the test.
 */
#include "client/assets/game_version.h"
#include "client/assets/thing_type_manager.h"
#include "client/game/local_player.h"
#include "client/map/map.h"
#include "framework/config/crypt.h"
#include "support/client_protocol/area_text.h"
#include "support/client_protocol/reader_session.h"
#include "support/net/loopback.h"
#include "support/net/server_framing.h"

#include <gtest/gtest.h>

namespace {

using enum Feature;

// Size in bytes of the modulus in setServerKey(), and so of the encrypted block.
constexpr size_t rsaSize = 64;
// The decrypted block starts with one byte and four 4-byte words of the XTEA key, 1 + 4 × 4 = 17.
// That leaves 64 - 17 = 47 bytes for the credentials.
constexpr size_t keyEnd = 17;

class LoginTest : public testing::Test, protected ReaderSession {
protected:
    /// The session's reset keeps the operating system that a script chose, as a real client keeps it between logins.
    ~LoginTest() override { g_game.setCustomOs(0); }

    /// The key pair was made with the openssl command.
    static void setServerKey()
    {
        g_crypt.rsaSetPublicKey("9934822008719146075438635784339148759730653355767589202927218950724061813791171"
                                "359871336476255211766540903616499548020665518007060627345804647681522362619",
                                "65537");
        g_crypt.rsaSetPrivateKey("99882144408681702591625313088125934451106814477228630564880896274442766493219",
                                 "99465445676350703759350756260787875367035902936381192697218515122841056502601",
                                 "682174840493721550484175425989969075997740408720108155272483909854789669472828374"
                                 "0858882710905939918397400448231388898447329691320607800981776113445369873");
    }

    /// A key cannot be taken back, so a test that needs none sets this one, which is shorter than any login block and
    /// so pads none and encrypts none: 3233 is 61 × 53.
    static void setTwoByteServerKey() { ASSERT_TRUE(g_crypt.rsaSetPublicKey("3233", "17")); }

    // The encrypted block is the tail of the packet, so whatever stands in front of it does not
    // matter. The packet must hold at least rsaSize bytes, since the iterator arithmetic does not
    // check this.
    static std::string decryptBlock(const std::string& packet)
    {
        std::vector<uint8_t> block(packet.end() - rsaSize, packet.end());
        EXPECT_TRUE(g_crypt.rsaDecrypt(block));
        return {block.begin(), block.end()};
    }

    /// Stops just before the login packet, which the test then calls for.
    void prepare(uint16_t version, std::vector<Feature> features, const std::string& account = "acc")
    {
        // With LoginChallenge on, connecting does not send the login packet by itself. The
        // features under test replace it afterwards, and takeSent() drops whatever connecting did
        // send.
        connect(version, {LoginChallenge});
        selectVersion(version, features);
        protocol->setCredentials({account, "secret", "token", "session", "Bob"});
        takeSent();
    }

    // Starts a real connection to the loopback server, with 'ticket' as the session key. The
    // record name is pasted into a quoted Lua string, so it must not contain a quote or a
    // backslash. Events raised by the call itself are discarded.
    void logIn(std::string_view record = "")
    {
        g_game.cancelLogin();
        lua.run(
            fmt::format("g_game.loginWorld('12345', 'secret', 'Testland', '127.0.0.1', {}, 'Bob', '', 'ticket', '{}')",
                        server.port(), record));
        lua.takeEvents();
    }

    LoopbackServer server;
};

// Without AccountNames the account travels as a 32-bit number, and "12x", which is not a number as
// a whole, becomes 0. A session key takes the place of account, password and token, even with
// AuthenticatorToken on. Version 1333 sends the content revision as a number, 1334 the hash of the
// appearances as text.
TEST_F(LoginTest, ThePacketFollowsVersionAndFeatures)
{
    setTwoByteServerKey();
    const std::string revision = std::to_string(g_things.getContentRevision());
    const std::string hash = g_things.getAppearancesHash();
    struct Case {
        uint16_t version;
        std::vector<Feature> features;
        std::string account;
        std::string packet;
    };
    for (const Case& test : std::vector<Case>{
             {740, {}, "12345", "0a 16:11 16:740 00 32:12345 'Bob' 'secret'"},
             {740, {}, "12x", "0a 16:11 16:740 00 32:0 'Bob' 'secret'"},
             {860, {AccountNames, LoginChallenge}, "acc", "0a 16:11 16:860 00 'acc' 'Bob' 'secret' 32:70000 09"},
             {1280,
              {AccountNames, AuthenticatorToken, LoginClientVersion, LoginZeroByte},
              "acc",
              "0a 16:11 16:1280 32:1280 00 00 'acc' 'Bob' 'secret' 'token'"},
             {1333,
              {SessionKey, AuthenticatorToken, LoginContentRevision},
              "acc",
              "0a 16:11 16:1333 '1333' 16:" + revision + " 00 'session' 'Bob'"},
             {1334,
              {SessionKey, LoginContentRevision},
              "acc",
              "0a 16:11 16:1334 '1334' '" + hash + "' 00 'session' 'Bob'"},
         }) {
        prepare(test.version, test.features, test.account);
        // The two arguments stand for the values of a server's challenge and show up in the packet
        // of the one row that has LoginChallenge.
        protocol->sendLoginPacket(70000, 9);
        expectSent({test.packet});
    }

    setServerKey();
    prepare(740, {SessionKey});
    lua.run("g_game.setCustomOs(20) function protocol:getLoginExtendedData() return 'extra' end");
    protocol->sendLoginPacket(0, 0);
    // The block is padded to the key size even when it is not encrypted: 1 + 9 + 5 + 7 = 22 bytes
    // of content, each string having a two-byte length, leave 42 zeros up to 64.
    expectSent({"0a 16:20 16:740 00 'session' 'Bob' 'extra' 42*00"});
}

TEST_F(LoginTest, ABlockThatCannotBeEncryptedWholeIsNeverSent)
{
    setTwoByteServerKey();
    prepare(1098, {SessionKey, EncryptedLogin});
    // The challenge makes the client build and send its login packet, so feeding it again starts
    // another attempt.
    feed("1f 32:1 02");
    EXPECT_TRUE(log.contains("does not fit the RSA block of 2 bytes"));
    expectSent({});

    setServerKey();
    // The function returns the global extra, so the later steps change the block's length by
    // assigning to it. With 30 characters the credentials take 1 + 9 + 5 + 32 = 47 bytes, the most
    // that fits behind the key.
    lua.run("function protocol:getLoginExtendedData() return extra end extra = ('x'):rep(30)");
    feed("1f 32:1 02");
    const std::vector<std::string> sent = takeSent();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(decryptBlock(sent[0]).substr(keyEnd), wire("00 'session' 'Bob' 16:30 30*78"));

    // One more character makes 48 bytes. The refused attempt must send nothing, keep the key of
    // the packet already sent, and leave no session key in the packet log.
    const std::vector<uint32_t> key = protocol->getXteaKey();
    lua.run("extra = extra .. 'x'");
    feed("1f 32:1 02");
    expectSent({});
    EXPECT_EQ(protocol->getXteaKey(), key);
    EXPECT_EQ(packetLog().find("session"), std::string::npos);

    // Without encryption the key size is no limit: these 117 bytes go out whole and unpadded.
    g_gameVersion.disableFeature(EncryptedLogin);
    lua.run("extra = ('x'):rep(100)");
    feed("1f 32:1 02");
    expectSent({"0a 16:11 16:1098 00 'session' 'Bob' 16:100 100*78"});
}

TEST_F(LoginTest, APeerCannotSwitchEncryptionOffBeforeTheLogin)
{
    setServerKey();
    prepare(1098, {SessionKey, EncryptedLogin});
    // The pair behind the challenge comes in the clear too, and would expose the password of the next attempt.
    feed("43 16:2 8:63 00 8:12 01 1f 32:1 02 43 16:1 8:63 00");
    EXPECT_TRUE(hasFeature(Mounts));
    EXPECT_TRUE(hasFeature(EncryptedLogin));
    EXPECT_EQ(takeSent().at(0).find("session"), std::string::npos);

    // Once the login has gone out, the same request in a message of its own is obeyed.
    feed("43 16:1 8:63 00");
    EXPECT_FALSE(hasFeature(EncryptedLogin));
}

// Without LoginChallenge the packet is due as soon as the connection stands. The two-byte key
// makes it fail there, and the server must see the connection close without having received a
// byte.
TEST_F(LoginTest, AFailureOfThePacketOnConnectingEndsTheLogin)
{
    setTwoByteServerKey();
    g_game.cancelLogin();
    selectVersion(860, {EncryptedLogin});
    logIn();
    LoopbackPeer peer = server.accept();
    EXPECT_EQ(peer.receiveUntilClosed(), "");
    EXPECT_EQ(lua.takeEvents(), Events{fmt::format("onConnectionError('Protocol error', {})", EPROTO)});
    EXPECT_FALSE(g_game.isLogging());
    EXPECT_FALSE(log.contains("secret"));
}

/// What differs between the servers of one generation and the next, in the notation of wire().
struct Generation {
    uint16_t version;
    std::vector<Feature> features;
    /// Empty for a server that sends none. The extra first byte of the newest is its frame's padding count.
    std::string challenge;
    /// The RSA block behind the key.
    std::string credentials;
    /// Follows the player's id.
    std::string login;
    std::string playerRecord;
    std::string openBag;
    std::string talk;
    std::string modes;
};

// Supplies the parameter's text for the test names, so two generations must not share a version.
// It has to stay in the namespace of Generation for GoogleTest to find it.
std::ostream& operator<<(std::ostream& stream, const Generation& generation)
{
    return stream << generation.version;
}

// The item count in openBag shows how features shape the bytes: it is 05 in the first two rows and
// 16:5 with WideCounts. In the modes, PvpModes adds a last byte and ModesWithoutFightMode drops
// the first. The 16:6 opening the 1098 challenge is the size of the six bytes after it, as
// FirstMessageSize asks.
const Generation generations[] = {
    {772,
     {EncryptedLogin},
     "",
     "00 32:12345 'Bob' 'secret'",
     "16:50 00",
     "'Bob' 64 02 01 4*00 00 00 16:220 00 00",
     "6e 00 16:107 'Bag' 08 00 01 16:106 05",
     "aa 'Bob' 01 100,100,8 'Hi'",
     "a0 02 00 01"},
    {1098,
     {EncryptedLogin, MessageChecksum, AccountNames, LoginChallenge, FirstMessageSize, PendingGame, ClientPing,
      WideLookTypes, ContainerPages, TalkLevels, PvpModes, LoginClientVersion},
     "16:6 1f 32:70000 09",
     "00 '12345' 'Bob' 'secret' 32:70000 09",
     "16:50 00 00 00",
     "00 'Bob' 64 02 16:1 4*00 00 00 16:220 00 00 01",
     "6e 00 16:107 'Bag' 08 00 01 00 16:1 16:0 01 16:106 05",
     "aa 'Bob' 16:8 01 100,100,8 'Hi'",
     "a0 02 00 01 00"},
    {1530,
     {EncryptedLogin, MessageChecksum, SessionKey, LoginChallenge, SequencedMessages, PendingGame, ClientPing,
      WideLookTypes, ContainerPages, CreatureTypesAndMarks, WideCounts, LoginWithoutBugReports, ModesWithoutFightMode},
     "1f 32:70000 09 00",
     "00 'ticket' 'Bob' 32:70000 09",
     "16:50 00 00 00",
     "00 'Bob' 64 02 16:1 4*00 00 00 16:220 00 00 00 00 01 ff 00 01",
     "6e 00 16:107 'Bag' 08 00 00 01 00 16:1 16:0 01 16:106 16:5 00 00",
     "aa 'Bob' 01 100,100,8 'Hi'",
     "a0 00 01 00"},
};

/// Plays the server over a real socket.
class SessionTest : public LoginTest, public testing::WithParamInterface<Generation> {
protected:
    SessionTest()
    {
        setServerKey();
        // Keeps timed pings from slipping in between the requests that the tests expect in a fixed
        // order.
        g_game.setPingDelay(60000);
        g_game.cancelLogin();
        selectVersion(GetParam().version, GetParam().features);
        // The talk comes last, and is the moment at which a session and its playback are compared.
        lua.run(R"(function g_game.onTalk(name, _, _, text)
            local tiles = {}
            for _, tile in ipairs(g_map.getTiles(-1)) do
                local at, ids = tile:getPosition(), {}
                for index, thing in ipairs(tile:getThings()) do ids[index] = thing:getId() end
                tiles[at.x .. ',' .. at.y .. ',' .. at.z] = ids
            end
            world = {said = name .. ': ' .. text, tiles = tiles, position = g_game.getLocalPlayer():getPosition(),
                     coins = g_game.getContainer(0):getItem(0):getCount()}
        end)");
    }

    /// Returns once the client has handled the message.
    void send(const std::string& fields)
    {
        // Read before sending, so that a message handled at once is still noticed.
        const int received = g_game.getRecivedPacketsCount();
        peer.send(framing.frame(wire(fields)));
        ASSERT_TRUE(pumpUntil([&] { return g_game.getRecivedPacketsCount() != received; }));
    }

    // Takes the next frame from the client, whatever it is, so an unexpected request makes the
    // comparison fail.
    void expectRequest(const std::string& fields) { EXPECT_EQ(framing.receiveBody(peer), wire(fields)) << fields; }

    void shakeHands()
    {
        peer = server.accept();
        // The framing must be set before the first frame passes in either direction. From 1200 on
        // the client opens with the world's name on a plain line, which has to be read before the
        // first frame.
        framing.blockFrames = clientVersion() >= 1405;
        framing.checksum = hasFeature(MessageChecksum);
        framing.sequenced = clientVersion() >= 1200;
        if (clientVersion() >= 1200) {
            EXPECT_EQ(peer.receiveUntil("\n"), "Testland\n");
        }
        if (!GetParam().challenge.empty())
            send(GetParam().challenge);

        const std::string block = decryptBlock(framing.receiveBody(peer));
        std::string credentials = wire(GetParam().credentials);
        // Growing the string fills it with zeros, which is the padding expected from the client.
        // For 772 the credentials are 1 + 4 + 5 + 8 = 18 bytes, so 29 zeros follow.
        credentials.resize(rsaSize - keyEnd);
        EXPECT_EQ(block.substr(keyEnd), credentials);
        // The client chooses the key and passes it on inside the block, so the challenge and the
        // login packet went through the framing without one. The four words lie at bytes 1, 5, 9
        // and 13, low byte first.
        framing.key.emplace();
        for (size_t word = 0; word < 4; ++word)
            (*framing.key)[word] = static_cast<uint32_t>(readLittleEndian(block.substr(1 + 4 * word, 4)));
    }

    void enterWorld()
    {
        send(fmt::format("17 32:{} {}", playerId, GetParam().login));
        // With a pending game the server has to wait for the client's 0f before it lets the player
        // in.
        if (hasFeature(PendingGame)) {
            send("0a");
            expectRequest("0f");
            send("0f");
        }
        // The player's own cell carries its full record. Later messages can then refer to the
        // creature by its id alone.
        const auto withPlayer = [](const Position& cell) {
            if (cell != Position(100, 100, 7))
                return terrain(cell);
            return fmt::format("16:100 16:97 32:0 32:{} {}", playerId, GetParam().playerRecord);
        };
        // Covers x from 92 to 109 and y from 94 to 107: eight columns to the left of the player
        // and nine to the right.
        send("64 100,100,7" + areaText(withPlayer, 92, 94, 18, 14));
        expectRequest(GetParam().modes);
        player = g_game.getLocalPlayer();
        lua.set("player", player);
    }

    void walk()
    {
        // A step is shown before the server confirms it: getPosition() already gives the target,
        // while getStoredPosition() stays at the confirmed cell.
        lua.run("player:preWalk(1) g_game.walk(1)");
        expectRequest("66");
        EXPECT_EQ(player->getPosition(), Position(101, 100, 7));
        EXPECT_EQ(player->getStoredPosition(), Position(100, 100, 7));
        // The move names the player by stack index 01, directly above the ground. The step east
        // brings the new column x = 110, and column 92 falls out of the known map.
        send("6d 100,100,7 01 101,100,7 66" + areaText(terrain, 110, 94, 1, 14));
        advance(1000);
        EXPECT_FALSE(player->isPreWalking());
        EXPECT_EQ(player->getStoredPosition(), Position(101, 100, 7));
        EXPECT_TRUE(g_map.getTile({110, 100, 7}) && !g_map.getTile({92, 100, 7}));

        lua.run("player:preWalk(0) g_game.walk(0)");
        expectRequest("65");
        EXPECT_EQ(player->getPosition(), Position(101, 99, 7));
        // The server refuses the second step: the player returns to the confirmed cell and faces
        // direction 3, west.
        send("b5 03");
        EXPECT_EQ(player->getPosition(), Position(101, 100, 7));
        EXPECT_EQ(player->getDirection(), Qvn::West);
    }

    void goDownstairs()
    {
        // Takes the player off floor 7 and sends floors 8 to 10, displaced by one more cell per
        // floor. Going down moves the centre from 101,100 to 100,99, and the displacement of -1
        // starts floor 8 at x = 92, again eight columns to its left.
        send("6c 101,100,7 01 bf" + areaText(terrain, 93, 94, 18, 14, {{8, -1}, {9, -2}, {10, -3}}) +
             fmt::format(" 6a 100,99,8 16:99 32:{} 02 {}", playerId, clientVersion() >= 953 ? "01" : ""));
        EXPECT_EQ(g_map.getCentralPosition(), Position(100, 99, 8));
        EXPECT_EQ(player->getPosition(), Position(100, 99, 8));
    }

    // Puts thing 112 on top of the ground where x + y is divisible by 7. The player's cells have
    // the sums 200, 201 and 199, so the player stands at stack index 1 there. Floors other than 7
    // and 8 are empty.
    static std::string terrain(const Position& cell)
    {
        if (cell.z != 7 && cell.z != 8)
            return "";
        return (cell.x + cell.y) % 7 == 0 ? "16:100 16:112" : "16:100";
    }

    LoopbackPeer peer;
    ServerFraming framing;
};

TEST_P(SessionTest, RunsFromLoginToLogoutAndPlaysBackToTheSameWorld)
{
    logIn("session.rec");
    shakeHands();
    enterWorld();
    ASSERT_TRUE(g_game.isOnline() && player->isKnown());

    g_game.ping();
    expectRequest("1d");
    // One message holds the answer to the client's ping and then a ping from the server;
    // ClientPing swaps the two opcodes. The client must reply to the second alone, and the ping is
    // 0 because the test's clock has not moved.
    send(hasFeature(ClientPing) ? "1e 1d" : "1d 1e");
    expectRequest("1e");
    EXPECT_EQ(g_game.getPing(), 0);
    send(GetParam().openBag);

    walk();
    goDownstairs();
    lua.run("g_game.talk('Hi')");
    expectRequest("96 01 'Hi'");
    send(GetParam().talk);
    // 100 + 103 = 203 = 29 × 7, so this cell of the lower floor carries the extra thing 112.
    EXPECT_EQ(lua.eval("world.said, world.coins, world.tiles['100,103,8']"), "'Bob: Hi', 5, {100, 112}");
    const std::string world = lua.eval("world");

    lua.takeEvents();
    g_game.forceLogout();
    expectRequest("14");
    EXPECT_EQ(peer.receiveUntilClosed(), "");
    EXPECT_EQ(lua.takeEvents(), Events{"onGameEnd()"});
    EXPECT_EQ(log.errors(), Events{});
    EXPECT_EQ(log.warnings(), Events{});

    // Lets go of the old player and clears the snapshot, so that the comparison below cannot
    // succeed with what the live session left behind.
    player = nullptr;
    lua.run("world, player = nil g_game.playRecord('session.rec')");
    // Playback follows the test's clock, which has to be moved on in each round. The protocol
    // object disappears when the recording has ended.
    EXPECT_TRUE(pumpUntil([&] {
        clock.advance(50);
        return !g_game.getProtocolGame();
    }));
    EXPECT_TRUE(lua.eval("world") == world);
    // Messages that cannot be read are written to this log, so empty text means that neither the
    // session nor its playback had one.
    EXPECT_EQ(packetLog(), "");
}

TEST_P(SessionTest, OutlastsABadMessageAndEndsQuietlyWhenTheServerHangsUp)
{
    logIn();
    shakeHands();
    enterWorld();
    // This message breaks off too early and lands in the packet log. The 7f after it still raises
    // onCloseTrade(), which shows that the session goes on.
    send("a6 01");
    lua.takeEvents();
    send("7f");
    EXPECT_NE(packetLog(), "");

    // Unlike forceLogout(), this sends the request and stays online until the server closes the
    // connection. The closing then counts as a normal end, with no connection error among the
    // events.
    g_game.safeLogout();
    expectRequest("14");
    EXPECT_TRUE(g_game.isOnline());
    peer.close();
    EXPECT_TRUE(pumpUntil([] { return !g_game.isOnline(); }));
    EXPECT_EQ(lua.takeEvents(), (Events{"onCloseTrade()", "onGameEnd()"}));
}

INSTANTIATE_TEST_SUITE_P(Generations, SessionTest, testing::ValuesIn(generations), testing::PrintToStringParamName());

} // namespace
