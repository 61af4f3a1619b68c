#include "targets.h"

#include "client/assets/game_version.h"
#include "framework/graphics/image/image.h"
#include "support/client_protocol/message_seeds.h"
#include "support/client_protocol/reader_session.h"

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

} // namespace
