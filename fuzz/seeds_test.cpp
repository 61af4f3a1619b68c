#include "targets.h"

#include "client/assets/game_version.h"
#include "framework/graphics/image/image.h"
#include "support/client_protocol/message_seeds.h"
#include "support/client_protocol/reader_session.h"
#include "support/net/loopback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

std::vector<Feature> enabledFeatures()
{
    std::vector<Feature> features;
    for (size_t number = 0; number < Qvn::gameFeatureCount; ++number) {
        if (g_gameVersion.getFeature(static_cast<Feature>(number)))
            features.push_back(static_cast<Feature>(number));
    }
    return features;
}

/// A seed is worth as much as the reader that it reaches: the message target must read a seed's message with the
/// version and the features that the seed was written for.
TEST(MessageSeeds, AreReadWithTheVersionAndTheFeaturesThatTheyWereWrittenFor)
{
    const FuzzTarget target = makeFuzzTarget("messages");
    const std::vector<std::pair<uint16_t, std::vector<Feature>>> cases = {
        {740, {}},
        {853, {Feature::MessageChecksum}},
        {1098, {Feature::Mounts, Feature::WideHealth}},
        {1311, {Feature::TilePrefix, Feature::WideSpriteIds, static_cast<Feature>(Qvn::gameFeatureCount - 1)}},
        {1530, {Feature::CapitalizedNames}},
    };
    for (const auto& [version, features] : cases) {
        target.run(messageSeed(version, features, wire("1e")));
        EXPECT_EQ(g_gameVersion.getClientVersion(), version);
        EXPECT_EQ(enabledFeatures(), features) << version;
    }
    // A number that is no version of the client still reads as one.
    target.run(messageSeed(65535, {}, wire("1e")));
    EXPECT_GE(g_gameVersion.getClientVersion(), 740);
    EXPECT_LE(g_gameVersion.getClientVersion(), 1530);
}

TEST(MessageSeeds, AreKeptFromWhatTheReaderTestsReadWhenTheEnvironmentAsks)
{
    const TempDir seeds;
    ReaderSession session;
    session.select(1300, {Feature::Mounts, Feature::WideHealth});
    setenv("KORVU_FUZZ_SEEDS", seeds.path().c_str(), 1);
    session.feed("1e");
    session.read("1e");
    session.select(860);
    session.feed("1e");
    unsetenv("KORVU_FUZZ_SEEDS");

    // The same message at the same version is kept once.
    std::vector<std::string> kept;
    for (const std::string& file : seeds.files())
        kept.push_back(seeds.read(file));
    std::vector expected = {messageSeed(860, {}, "\x1e"),
                            messageSeed(1300, {Feature::Mounts, Feature::WideHealth}, "\x1e")};
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
}

/// A damaged picture is refused at once, so it would start the fuzzer no deeper than noise does.
TEST(ImageSeeds, AllDecode)
{
    const std::vector<std::string> seeds = makeFuzzTarget("images").seeds;
    for (size_t index = 0; index < seeds.size(); ++index)
        EXPECT_NE(Image::loadFromMemory(seeds[index]), nullptr) << "seed " << index;
}

/// The WebSocket target stands in for a server: a seed must reach the client's messages as the tests' servers do, in
/// reads of every size alike.
TEST(WebSocketSeeds, ReachTheMessagesOfTheirServersInReadsOfAnySize)
{
    const std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Extensions: permessage-deflate\r\n\r\n";
    struct Case {
        std::string offer;
        std::string frames;
        WebSocketOutcome outcome;
    };
    const Case cases[] = {
        {"permessage-deflate",
         hexBytes("c107 f248cdc9c90700  c105 f200110000  4103 f248cd 8004 c9c90700  8105 48656c6c6f  c101 00  "
                  "8802 03e8"),
         {true, {"Hello", "Hello", "Hello", "Hello", ""}, ""}},
        {"",
         hexBytes("c107 f248cdc9c90700"),
         {false, {}, "the server chose the extension permessage-deflate, which was not offered"}},
        {"permessage-deflate",
         hexBytes("0102 6865  8901 70  8003 6c6c6f  8202 6869  8805 03e9 627965"),
         {true, {"hello", "hi"}, ""}},
        {"permessage-deflate", hexBytes("8105 4865"), {true, {}, "End of file"}},
    };
    for (const auto& [offer, frames, outcome] : cases) {
        for (const char step : {'\0', '\1', '\5'}) {
            SCOPED_TRACE(frames + " read " + std::to_string(step) + " at a time");
            const WebSocketOutcome served = serveWebSocket(step + offer + '\n' + answer + frames);
            EXPECT_EQ(served.opened, outcome.opened);
            EXPECT_EQ(served.messages, outcome.messages);
            EXPECT_EQ(served.failure, outcome.failure);
        }
    }

    // The node peer's echoes of five messages, each as text and as binary, on each of its terms.
    const std::vector<std::string> seeds = makeFuzzTarget("web_socket").seeds;
    ASSERT_GE(seeds.size(), 6U);
    for (size_t index = seeds.size() - 6; index < seeds.size(); ++index) {
        const WebSocketOutcome served = serveWebSocket(seeds[index]);
        EXPECT_EQ(served.messages.size(), 10U) << "seed " << index;
        EXPECT_EQ(served.failure, "") << "seed " << index;
    }
}

} // namespace
