#include "framework/net/network_error.h"
#include "framework/net/output_message.h"
#include "framework/net/packet_player.h"
#include "framework/net/packet_recorder.h"
#include "support/net/network_fixture.h"
#include "support/util/files.h"

#include <filesystem>

namespace {

class Recordings : public NetworkTest {
protected:
    Recordings() { std::filesystem::current_path(directory.path()); }
    ~Recordings() override { std::filesystem::current_path(previousDirectory); }

    void play(const std::string& content)
    {
        directory.write("records/session", content);
        protocol->playRecord(std::make_shared<PacketPlayer>("session"));
    }

    Texts bodiesAfter(int64_t millis)
    {
        clock.advance(millis);
        pump();
        return std::exchange(protocol->bodies, {});
    }

    std::filesystem::path previousDirectory = std::filesystem::current_path();
    TempDir directory;
    ManualClock clock;
    std::shared_ptr<ListeningProtocol> protocol = std::make_shared<ListeningProtocol>();
};

TEST_F(Recordings, HoldEveryBodyButTheLogins)
{
    net::setClientVersion(1405);
    LoopbackServer server;
    protocol->setRecorder(std::make_shared<PacketRecorder>("session"));
    protocol->connect("127.0.0.1", server.port());
    LoopbackPeer peer = server.accept();
    peer.receiveUntil("\n");

    protocol->sendBody("password");
    protocol->sendBody("\x1e");
    const OutputMessagePtr secondLogin = OutputMessage::create();
    secondLogin->addString("password");
    protocol->sendCredentials(secondLogin);

    clock.advance(1500);
    protocol->recv();
    peer.send(hexBytes("0100 00000000 05 0aff 0000000000"));
    pumpUntil([&] { return !protocol->bodies.empty(); });
    protocol->sendBody("raw", true);
    EXPECT_EQ(directory.read("records/session"), "> 0 1e\n< 1500 050aff0000000000\n> 1500 726177\n");
}

TEST_F(Recordings, NamesStayInsideTheirDirectory)
{
    directory.write("outside", "< 0 61\n");
    directory.makeDir("records/sub");
    for (const std::string& name : Texts{"../outside", "sub/../../outside", directory.path("outside"), "sub/a..b"})
        PacketRecorder(name).addInputPacket(stdext::as_bytes("b"));
    EXPECT_EQ(directory.read("outside"), "< 0 61\n");
    EXPECT_EQ(directory.read("records/sub/a..b"), "< 0 62\n");

    protocol->playRecord(std::make_shared<PacketPlayer>("../outside"));
    EXPECT_EQ(bodiesAfter(50), Texts{});
    EXPECT_EQ(protocol->errors, std::vector{net::endOfFile()});
}

TEST_F(Recordings, MakeTheFoldersOfTheirNameOrSayWhyTheyCannotRecord)
{
    PacketRecorder("new/deeper/session").addInputPacket(stdext::as_bytes("a"));
    EXPECT_EQ(directory.read("records/new/deeper/session"), "< 0 61\n");
    EXPECT_EQ(log.errors(), Texts{});

    directory.write("records/file", "");
    directory.makeDir("records/folder");
    const std::pair<std::string, std::string> refusals[] = {
        {"../outside", "Unable to record to '../outside': a record's name must not be absolute or contain '..'"},
        {"/tmp/a", "Unable to record to '/tmp/a': a record's name must not be absolute or contain '..'"},
        {"file/session", "Unable to record to 'records/file/session': "},
        {"folder", "Unable to record to 'records/folder': Is a directory"},
    };
    for (const auto& [name, error] : refusals) {
        log.clear();
        PacketRecorder(name).addInputPacket(stdext::as_bytes("b"));
        ASSERT_EQ(log.errors().size(), 1U) << name;
        EXPECT_TRUE(log.errors()[0].starts_with(error)) << log.errors()[0];
    }
    EXPECT_FALSE(std::filesystem::exists(directory.path("outside")));
}

TEST_F(Recordings, PlayAtTheirPaceAndThenEnd)
{
    play("< 0 61\n< 0 \n> 5 ff\n? 5 ff\n\n< 40 62a\n< 10000 63zz\r\n< 20 64\n< soon 65\n< 10000 66\n");
    EXPECT_EQ(bodiesAfter(49), Texts{});
    EXPECT_EQ(bodiesAfter(1), (Texts{"a", "", "b\n"}));
    EXPECT_EQ(bodiesAfter(9'940), Texts{});
    EXPECT_TRUE(protocol->errors.empty());
    EXPECT_EQ(bodiesAfter(10), (Texts{hexBytes("6300"), "d"}));
    EXPECT_EQ(protocol->errors, std::vector{net::endOfFile()});
}

TEST_F(Recordings, ALogoutEndsThePlayback)
{
    play("< -9223372036854775808 61\n< 9223372036854775807 62\n");
    protocol->sendBody("\x1e");
    EXPECT_EQ(bodiesAfter(50), Texts{"a"});
    EXPECT_TRUE(protocol->errors.empty());
    protocol->sendBody("\x14");
    protocol->sendBody("\x14");
    pump();
    EXPECT_EQ(protocol->errors, std::vector{net::endOfFile()});
}

TEST_F(Recordings, AConnectLeavesThePlaybackBehind)
{
    play("< 0 61\n");
    clock.advance(50);
    g_clock.update();
    g_dispatcher.poll();

    // The packet and the end are on their way by now.
    LoopbackServer server;
    protocol->connect("127.0.0.1", server.port());
    LoopbackPeer peer = server.accept();
    pumpUntil([&] { return protocol->isConnected(); });
    protocol->sendBody("live", true);
    EXPECT_EQ(peer.receive(4), "live");
    EXPECT_TRUE(protocol->bodies.empty());
    EXPECT_TRUE(protocol->errors.empty());
}

} // namespace
