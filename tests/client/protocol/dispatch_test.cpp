/*
 * Feeds written-out server messages to the client's protocol reader and checks what comes of them:
 * script events, log lines, the packet log, sent bytes and game state. In the message notation
 * bare pairs are hex bytes, 8:, 16:, 32: and 64: put a decimal number into that many bits, N*x
 * repeats x, and quoted text becomes a length and its characters. After select a game is already
 * running, while after connect its start is still ahead, so the choice decides whether onGameStart
 * can appear. Opcodes without a body, such as 7c and 7f, raise one event each and so show how far
 * the reader got.
 */
#include "client/assets/game_version.h"
#include "client/game/local_player.h"
#include "client/map/map.h"
#include "client/protocol/message_mode.h"
#include "framework/core/stats.h"
#include "framework/net/input_message.h"
#include "framework/net/network_error.h"
#include "support/client_protocol/reader_session.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using enum Feature;

// Test bodies derive from this class, so they reach the session's protected members, such as feed,
// log, lua and protocol, by their bare names.
class DispatchTest : public testing::Test, protected ReaderSession {};

TEST_F(DispatchTest, AnUnknownOpcodeLosesTheRestWithAWarning)
{
    // Each 7f would raise onCloseTrade if it were read as an opcode, so the single event proves
    // that the 40 bytes after 99 were dropped.
    EXPECT_EQ(feed("1a 01 7c 99 40*7f"), Events{"onCloseNpcTrade()"});
    feed("99");

    std::string shown;
    // Of the 40 unread bytes the warning prints the first 32.
    for (int count = 0; count < 32; ++count)
        shown += "7F ";
    // The second warning has -1 as its previous opcode because every message starts afresh: the 7C
    // of the message before is not carried over.
    EXPECT_EQ(
        log.warnings(),
        (Events{"[860] Unhandled opcode 0x99 (153) with 40 unread bytes; previous opcode: 0x7C (124); next bytes: " +
                    shown,
                "[860] Unhandled opcode 0x99 (153) with 0 unread bytes; previous opcode: 0x-1 (-1); next bytes: "}));
    EXPECT_TRUE(g_game.canReportBugs());
    // An unknown opcode leaves a warning and no packet log entry, unlike the reader exceptions
    // further down.
    EXPECT_EQ(packetLog(), "");
}

// Sends each of the 256 opcodes alone at version 1511 and collects those that are reported as
// unhandled. Readers that run out of bytes log something else and are not counted.
TEST_F(DispatchTest, OnlyOpcodesThatNoServerSendsLackAReader)
{
    select(1511);
    std::string unhandled;
    for (int opcode = 0; opcode < 256; ++opcode) {
        const size_t warned = log.warnings().size();
        feed(fmt::format("{:02x}", opcode));
        // The size comparison comes first: it keeps back() off an empty list and stops an older
        // warning from being counted again for an opcode that gave none.
        if (log.warnings().size() > warned && log.warnings().back().find("Unhandled opcode") != std::string::npos)
            unhandled += fmt::format("{:02X} ", opcode);
    }
    // This is an exact list, so adding or removing a reader for version 1511 means editing it.
    // Each entry ends with a space, the last one too.
    EXPECT_EQ(unhandled, "00 01 02 03 04 05 06 07 08 09 0C 0D 0E 10 12 13 20 21 22 23 24 25 26 27 2C 2D 2E 2F 30 31 "
                         "39 3A 3B 3E 3F 40 41 42 44 45 46 47 48 49 4A 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58 59 5A "
                         "60 74 80 81 99 BC C2 C5 C9 CB DB E3 F7 FF ");
}

TEST_F(DispatchTest, AFailedSubMessageLosesOnlyItsOwnRestAndIsRecorded)
{
    // An empty message gives the position at which the content starts; the positions in the log
    // are counted from there.
    const size_t start = messageOf("")->getReadPos();
    // a6 needs four bytes and finds two. The failed read consumes neither, so both are still
    // unread at start + 2, behind 7c and a6.
    EXPECT_EQ(feed("7c a6 01 02"), Events{"onCloseNpcTrade()"});
    // This refusal is a standard exception.
    EXPECT_EQ(feed("43 16:3 8:12 01 8:140 01 8:13 01"), Events{});
    // The failures cost the rest of their own messages; the next message is read as usual.
    EXPECT_EQ(feed("7f"), Events{"onCloseTrade()"});

    // The message 43 lists three numbered features, and 140 in the middle is refused. The pair
    // before it has already taken effect and stays, while the pair 0D 01 after it was never read.
    // One opcode byte, two count bytes and two pairs make seven, hence start + 7.
    EXPECT_TRUE(hasFeature(Mounts));
    EXPECT_FALSE(hasFeature(TilePrefix));
    EXPECT_EQ(packetLog(),
              fmt::format("[EXCEPTION] 2 unread bytes at pos: {}, protocol: 860, current: 0xA6 (166), prev: "
                          "0x7C (124), error: InputMessage eof reached\nBytes: 01 02 \n"
                          "[EXCEPTION] 2 unread bytes at pos: {}, protocol: 860, current: 0x43 (67), prev: "
                          "0x-1 (-1), error: invalid bitset position\nBytes: 0D 01 \n",
                          start + 2, start + 7));
    EXPECT_EQ(
        log.errors().at(0),
        fmt::format("ProtocolGame parse message exception (4 bytes, 2 unread at pos {}, last opcode: 0xA6 (166), prev "
                    "opcode: 0x7C (124), protocol: 860): InputMessage eof reached\nNext unread bytes: 01 02 \n",
                    start + 2));
}

// Each row holds a value that a reader must refuse, and the reason that has to appear in the log.
TEST_F(DispatchTest, RefusedValuesAreNamed)
{
    select(1200);
    for (const auto& [fields, reason] : std::vector<std::pair<std::string, std::string>>{
             {"aa 'Bob' 8:21 'x'", "ProtocolGame::parseTalk: unknown message mode 21"},
             {"b4 8:200 'x'", "ProtocolGame::parseTextMessage: unknown message mode 200"},
             {"dd 01 100,100,7 01 'x'", "unhandled cyclopedia map data subtype 1"},
             {"6a 100,100,7 16:0", "ProtocolGame::getThing: invalid thing id"},
             {"78 01 16:9999", "ProtocolGame::getItem: unable to create item with invalid id 9999"},
             {"8b 32:1 00 16:100", "ProtocolGame::getCreature: invalid creature opcode"},
         }) {
        // The 7f added to each row would raise onCloseTrade, so an empty event list shows that the
        // refusal dropped the rest of the message.
        EXPECT_EQ(feed(fields + " 7f"), Events{}) << fields;
        EXPECT_TRUE(log.contains(reason)) << reason;
    }
}

TEST_F(DispatchTest, AScriptKeepsWhatItReadOnlyWhenItTakesTheOpcode)
{
    // For opcodes other than dc the comparison yields false, which leaves 7c and 7f to the
    // built-in readers. The global handle is looked up at each call, so the loop can replace it.
    lua.run("function protocol:onOpcode(opcode, message) return opcode == 0xdc and handle(message) end");
    // In "dc 7c 7f" a handler that reads one byte and returns true consumes the 7c, and reading
    // goes on at 7f. After false or an error the position goes back, and the built-in reader of dc
    // takes the 7c as hint 124. Skipping back by one byte must not make dc come up again, and
    // skipping past the end finishes the message.
    for (const auto& [handler, events] : std::vector<std::pair<std::string, Events>>{
             {"message:getU8() return true", {"onCloseTrade()"}},
             {"message:getU8() return false", {"onTutorialHint(124)", "onCloseTrade()"}},
             {"message:getU8() error('broken')", {"onTutorialHint(124)", "onCloseTrade()"}},
             {"return true", {"onCloseNpcTrade()", "onCloseTrade()"}},
             {"message:skipBytes(-1) return true", {"onCloseNpcTrade()", "onCloseTrade()"}},
             {"message:skipBytes(500) return true", {}},
         }) {
        lua.run("function handle(message) " + handler + " end");
        EXPECT_EQ(feed("dc 7c 7f"), events) << handler;
    }

    lua.run("function handle(message) message:getU8() return true end");
    // An opcode taken by the script is not remembered as the previous one: before 99 the log names
    // 7F, not DC.
    feed("7f dc 01 99");
    EXPECT_TRUE(log.contains("previous opcode: 0x7F (127)"));
}

TEST_F(DispatchTest, EachOpcodeIsTimedUnderItsNumber)
{
    // Recording has to be on before the message is fed. g_stats is global, so it is paused again
    // before the test ends.
    g_stats.resume();
    feed("7c");
    // The clock stands still, and a table in which no time has passed gives no report.
    g_stats.add(StatsPackets, {.name = "other", .description = {}, .elapsedMicros = 1});
    clock.advance(1);
    g_stats.pause();
    EXPECT_NE(g_stats.get(StatsPackets, 10, false).find("124 (0x7C)"), std::string::npos);
}

// Without PendingGame the login message alone does not start the game; the message after it does.
// With PendingGame the start waits for the server's 0f.
TEST_F(DispatchTest, TheGameStartsOnceAtTheMessageThatItsGenerationChooses)
{
    connect(860);
    EXPECT_EQ(feed("0a 32:77 16:40 01 32 00 ''"), Events{"onLogin()"});
    // onGameStart comes before the event of the first opcode, and the second 7c does not bring it
    // again.
    EXPECT_EQ(feed("7c 7c"), (Events{"onGameStart()", "onCloseNpcTrade()", "onCloseNpcTrade()"}));
    EXPECT_EQ(lua.eval("player:getId(), g_game.getServerBeat(), g_game.canReportBugs()"), "77, 40, true");

    connect(1098, {PendingGame});
    // Discards what connecting has sent, so that expectSent sees just the 0f given in answer to
    // 0a.
    takeSent();
    EXPECT_EQ(feed("0a 7c"), (Events{"onPendingGame()", "onCloseNpcTrade()"}));
    expectSent({"0f"});
    // A repeated 0f enters the game again but does not start it a second time.
    EXPECT_EQ(feed("0f 0f"), (Events{"onEnterGame()", "onGameStart()", "onEnterGame()"}));
}

TEST_F(DispatchTest, TheServersPingIsAlwaysAnsweredWithTheSameOpcode)
{
    EXPECT_EQ(feed("1e"), Events{"onPing()"});
    expectSent({"1e"});
    g_game.ping();
    EXPECT_EQ(feed("1d"), Events{"onPingBack(0)"});

    // ClientPing swaps the two incoming opcodes: 1d is now the server's ping and 1e the reply to
    // the client's own. The answer to the server stays 1e in both cases.
    select(1098, {ClientPing});
    EXPECT_EQ(feed("1d"), Events{"onPing()"});
    expectSent({"1e"});
    g_game.ping();
    EXPECT_EQ(feed("1e"), Events{"onPingBack(0)"});
}

TEST_F(DispatchTest, ExtendedOpcodesTravelOnceTheServerHasAnnouncedThem)
{
    select(1098, {ExtendedOpcodePing});
    lua.record("protocol", {"onExtendedOpcode"});
    // The server has not sent extended opcode 0 yet, so this call is refused with an error and
    // puts no bytes on the wire.
    lua.run("protocol:sendExtendedOpcode(7, 'early')");
    EXPECT_EQ(log.errors(), Events{"Unable to send extended opcode 7, extended opcodes are not enabled"});

    // Extended opcode 0 switches the feature on and raises no event, which is why 'ignored' does
    // not show up.
    EXPECT_EQ(feed("32 00 'ignored' 32 07 'data'"), Events{"onExtendedOpcode(7, 'data')"});
    // The text contains a zero byte and must go out whole: three bytes, 61 00 62, after a length
    // of 3.
    EXPECT_EQ(lua.eval("protocol:sendExtendedOpcode(7, 'a\\0b')"), "");
    g_game.ping();
    // With ExtendedOpcodePing the ping travels as extended opcode 2 with an empty text. The reply
    // has the same form and becomes onPingBack, not onExtendedOpcode.
    expectSent({"32 07 16:3 61 00 62", "32 02 ''"});
    EXPECT_EQ(feed("32 02 ''"), Events{"onPingBack(0)"});
}

TEST_F(DispatchTest, TheFirstMessageHasAPrefixAndABadOneEndsTheLogin)
{
    // Goes through onRecv, which handles the prefix of the first message and the packet counters.
    const auto receive = [&](std::string_view fields) {
        protocol->onRecv(messageOf(wire(fields)));
        return lua.takeEvents();
    };
    const Events refused{fmt::format("onConnectionError('{}', {})", net::protocolError().message(), EPROTO)};
    // At 1098 the prefix is a 16-bit size that must match what follows: 2 fits "18 01", 1 does
    // not, and a lone byte is too short to hold it. At 1405 it is one byte, and 99 is accepted
    // there, but an empty message lacks even that.
    for (const MessageCase& test : std::vector<MessageCase>{
             {1098, {FirstMessageSize}, "16:2 18 01", {"onSessionEnd(1)"}},
             {1405, {FirstMessageSize}, "99 18 01", {"onSessionEnd(1)"}},
             {1098, {FirstMessageSize}, "16:1 18 01", refused},
             {1098, {FirstMessageSize}, "00", refused},
             {1405, {}, "", refused},
         }) {
        SCOPED_TRACE(test.fields);
        connect(test.version, test.features);
        EXPECT_EQ(receive(test.fields), test.events);
        EXPECT_EQ(log.contains("invalid message size"), test.events == refused);
        // A refused message ends the login. After an accepted one the login goes on, so a second
        // message can be received.
        ASSERT_EQ(g_game.isLogging(), test.events != refused);
        if (g_game.isLogging()) {
            // This second message carries no prefix and is read from its first byte.
            EXPECT_EQ(receive("18 02"), Events{"onSessionEnd(2)"});
            EXPECT_EQ(g_game.getRecivedPacketsCount(), 2);
            // The size total includes the prefix of the first message; the 2 stands for the bytes
            // 18 02.
            EXPECT_EQ(g_game.getRecivedPacketsSize(), static_cast<int>(wire(test.fields).size()) + 2);
        }
    }
}

TEST_F(DispatchTest, AnErrorEndsOnlyTheSessionOfItsOwnProtocol)
{
    // Holds on to the old protocol, so that it can still report an error after select has put
    // another in its place.
    const auto former = protocol;
    select(860);
    former->onError(net::timedOut());
    EXPECT_TRUE(g_game.isOnline());
    EXPECT_EQ(lua.takeEvents(), Events{});

    protocol->onError(net::endOfFile());
    EXPECT_EQ(lua.takeEvents(), Events{"onGameEnd()"});

    select(860);
    // The callback cancels the login and starts a new session while onError is still running. The
    // rest of onError must not end that new session.
    lua.run("function g_game.onConnectionError() g_game.cancelLogin() g_game.playRecord('none') end");
    protocol->onError(net::timedOut());
    EXPECT_TRUE(g_game.isLogging());
}

// Logs out from inside a callback, while the reader is still in the middle of a message, and
// checks that nothing read afterwards brings the game or its map back.
TEST_F(DispatchTest, AScriptMayLogOutFromAnyCallback)
{
    const std::string monster = "16:97 32:0 32:1073741825 'Rat' 64 02 02 4*00 00 00 16:200 00 00 01";
    // A second tile follows the one with the creature, so map data is still waiting when a
    // creature callback logs out.
    const std::string map = "33 01 01 64 100,100,7 16:100 " + monster + " 00 ff 16:100 06 ff";
    for (const auto& [callback, fields] : std::vector<std::pair<std::string, std::string>>{
             {"g_game.onGameStart", "7c"},
             {"g_game.onEnterGame", "7c 0f"},
             {"protocol.onOpcode", "7c"},
             {"g_game.onTalk", "aa 'Bob' 01 100,100,7 'Hi'"},
             {"player.onHealthChange", "a0 16:5 16:9 16:0 32:0 01 00 16:0 16:0 00 00"},
             {"Monster.onCreate", map},
             {"Monster.onOutfitChange", map},
             {"player.onPositionChange", map},
             {"g_game.onTeleport", map},
             {"Container.onOpen", "6e 00 16:107 'Bag' 08 00 00"},
         }) {
        SCOPED_TRACE(callback);
        // connect is used here because the onGameStart case needs a game that has not started yet.
        connect(860);
        lua.run(callback + " = function() g_game.forceLogout() end");
        // The added 6a would put an item on the map and 7f would raise an event after onGameEnd,
        // should the reader carry on after the logout.
        const Events events = feed(fields + " 6a 100,100,7 16:100 7f");
        // The callback sits in a table that outlives the round, so it is removed before the next
        // case.
        lua.run(callback + " = nil");

        EXPECT_FALSE(g_game.isOnline());
        EXPECT_EQ(events.back(), "onGameEnd()");
        EXPECT_TRUE(g_map.getCreatures().empty());
        EXPECT_TRUE(g_map.getTiles().empty());
        EXPECT_EQ(log.errors(), Events{});
    }
}

TEST_F(DispatchTest, RandomBytesNeverBreakTheClient)
{
    std::mt19937 random(7); // NOLINT(cert-msc51-cpp): a failure must be repeatable.
    const InputMessagePtr message = InputMessage::create();
    for (int round = 0; round < 12; ++round) {
        std::vector<Feature> features;
        for (size_t feature = 0; feature < Qvn::gameFeatureCount; ++feature) {
            // The draw comes before the comparison, so EncryptedLogin uses up a random number too,
            // although it is never chosen.
            if (random() % 2 == 0 && static_cast<Feature>(feature) != EncryptedLogin)
                features.push_back(static_cast<Feature>(feature));
        }
        // Twelve rounds use each of the four versions three times. Rounds 0 to 3 and 8 to 11 read
        // with the session's protocol, rounds 4 to 7 with a fresh one, so both kinds meet all four
        // versions.
        select(std::array<uint16_t, 4>{740, 1098, 1340, 1530}[round % 4], features);
        // Every other round a protocol of a script reads, which has no player.
        const ProtocolGamePtr reader = round % 8 < 4 ? protocol : std::make_shared<ProtocolGame>();
        for (int opcode = 0; opcode < 256; ++opcode) {
            // Small values make short strings and lists, which lets a reader get far.
            std::string bytes(1, static_cast<char>(opcode));
            // Half of the table is zeros; 1, 2, 100 and 255 come up once in eight draws each.
            while (bytes.size() < 150)
                bytes += static_cast<char>(std::array<uint8_t, 8>{0, 0, 0, 0, 1, 2, 100, 255}[random() % 8]);
            message->setBuffer(bytes);
            reader->parseMessage(message);
        }
        // Runs the work that the readers have queued, since that has to survive the random values
        // as well.
        dispatchers.poll();
        EXPECT_TRUE(g_game.isOnline());
    }
}

TEST(MessageModeTest, BytesFollowTheProtocolVersion)
{
    // serverByte is the expected result for mode and then the input for the way back. modeOfByte
    // is a field of its own because modes can share a byte: in version 800 mode 14 is sent as 11,
    // and 11 is read as 15.
    struct Case {
        uint16_t version;
        int mode;
        int serverByte;
        int modeOfByte;
    };
    // Many rows sit on both sides of a version where the numbering changes: mode 10 is byte 10 in
    // 1040 and byte 11 in 1041. 255 stands for a mode that has no byte in that version, and it
    // reads back as 255.
    for (const auto& [version, mode, serverByte, modeOfByte] : std::vector<Case>{
             {0, 1, 255, 255},     {740, 8, 12, 8},    {800, 5, 4, 4},     {800, 14, 11, 15},  {839, 6, 255, 255},
             {840, 45, 18, 45},    {860, 14, 14, 15},  {861, 8, 12, 8},    {899, 5, 6, 4},     {900, 5, 5, 5},
             {1035, 14, 14, 14},   {1036, 11, 12, 11}, {1040, 10, 10, 10}, {1041, 10, 11, 10}, {1054, 38, 49, 38},
             {1054, 41, 255, 255}, {1055, 19, 21, 19}, {1100, 50, 20, 50}, {1100, 51, 10, 51}, {1100, 56, 52, 56},
             {1100, 57, 255, 255},
         }) {
        SCOPED_TRACE(fmt::format("mode {} in version {}", mode, version));
        selectVersion(version);
        EXPECT_EQ(translateMessageModeToServer(static_cast<Qvn::MessageMode>(mode)), serverByte);
        EXPECT_EQ(static_cast<int>(translateMessageModeFromServer(static_cast<uint8_t>(serverByte))), modeOfByte);
    }
}

} // namespace
