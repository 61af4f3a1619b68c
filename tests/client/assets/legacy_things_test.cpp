#include "asset_fixture.h"

namespace {

class LegacyThings : public AssetTest {
protected:
    bool loadItem(const std::string& attributes) const
    {
        return loadDat(makeDatFile({attributes + endOfAttributes + makeLegacyGroup(singleSprite)}));
    }

    bool loadCreature(const std::vector<std::string>& groups) const
    {
        std::string record = endOfAttributes + bytesOf({std::ssize(groups)});
        for (int type = 0; const std::string& group : groups)
            record += bytesOf({type++}) + group;
        return loadDat(makeDatFile({}, {record}));
    }
};

SpriteLayout tiles(int columns, int rows, int phases = 1)
{
    return {phases, 1, 1, 1, 1, rows, columns};
}

const std::string tooManySprites = "Failed to read dat '/things.dat': a thing type has more than 4096 sprites'";

} // namespace

TEST_F(LegacyThings, AttributeNumbersFollowTheClientVersion)
{
    struct Case {
        uint16_t version;
        std::string attributes;
        uint64_t flags;
    };
    const std::vector<Case> cases{
        {1000, bytesOf({15, 16, 17, 254}), bits({16, 17, 35})},
        {1010, bytesOf({35, 2, 0, 38, 44, 45, 253}), bits({44, 43, 42, 45, 48})},
        {999, bytesOf({16, 34, 36, 38, 39, 100, 253, 254}), bits({17, 35, 37, 38, 9})},
        {860, bytesOf({8, 1, 0, 9, 1, 0}), bits({8, 10})},
        {859, bytesOf({7, 8, 9, 1, 0, 17}), bits({7, 9, 8, 17})},
        {780, bytesOf({24}), bits({24})},
        {779, bytesOf({22, 23}), bits({23, 48})},
        {755, bytesOf({1, 24, 1, 0, 1, 0}), bits({1, 25})},
        {754, bytesOf({1, 5, 15, 17, 18, 20}), bits({2, 7, 17, 48, 31, 25})},
        {740, bytesOf({6, 23, 24, 25, 26, 27, 28}), bits({6, 21, 27, 18, 19, 20, 28})},
        {0, bytesOf({1, 6, 23}), bits({1, 6, 24})},
    };
    for (const auto& [version, attributes, flags] : cases) {
        selectVersion(version);
        ASSERT_TRUE(loadItem(attributes)) << version;
        EXPECT_EQ(item().getFlags(), flags) << version;
        EXPECT_THAT(item().getSprites(), ElementsAre(1)) << version;
    }
}

TEST_F(LegacyThings, ReadsAttributeValues)
{
    const auto attribute = [](int number, std::initializer_list<int64_t> values) {
        return bytesOf({number}) + littleEndian(2, values);
    };
    ASSERT_TRUE(loadItem(attribute(0, {300}) + attribute(9, {1024}) + attribute(21, {0x107, 0x2CE}) +
                         attribute(25, {0x108}) + attribute(28, {186}) + attribute(29, {1104}) + attribute(32, {5}) +
                         attribute(251, {3}) + attribute(33, {0x114, 7, 8, 3}) + "axe" + littleEndian(2, {5, 20})));
    const ThingType& type = item();
    EXPECT_EQ(type.getGroundSpeed(), 300);
    EXPECT_EQ(type.getMaxTextLength(), 1024);
    EXPECT_EQ(type.getLight(), (Light{7, 206}));
    EXPECT_EQ(std::tuple(type.getElevation(), type.getMinimapColor(), type.getLensHelp(), type.getClothSlot()),
              std::tuple(8, 186, 80, 5));
    EXPECT_EQ(type.getDefaultAction(), PlayerAction::Open);
    const MarketData& market = type.getMarketData();
    EXPECT_EQ(std::tie(market.category, market.tradeAs, market.showAs, market.name, market.restrictVocation,
                       market.requiredLevel),
              std::tuple(20, 7, 8, "axe", 5, 20));
    EXPECT_EQ(g_things.getDatSignature(), 0xA1B2C3D4);
    EXPECT_EQ(g_things.getContentRevision(), 0xC3D4);
}

TEST_F(LegacyThings, DisplacementIsFixedUnsignedOrSigned)
{
    const std::string attribute = bytesOf({24}) + littleEndian(2, {-3, 4});
    ASSERT_TRUE(loadItem(attribute));
    EXPECT_EQ(item().getDisplacement(), Point(65533, 4));
    selectVersion(860, {Feature::SignedDisplacement});
    ASSERT_TRUE(loadItem(attribute));
    EXPECT_EQ(item().getDisplacement(), Point(-3, 4));
    selectVersion(750);
    ASSERT_TRUE(loadItem(bytesOf({20})));
    EXPECT_EQ(item().getDisplacement(), Point(8, 8));
}

TEST_F(LegacyThings, SmallerGroupsArePaddedRowByRow)
{
    selectVersion(1098, {Feature::FrameGroups, Feature::WideSpriteIds});
    ASSERT_TRUE(loadCreature({makeLegacyGroup(tiles(2, 1), {70000, 2}), makeLegacyGroup(tiles(1, 2, 2), {3, 4, 5, 6}),
                              makeLegacyGroup(tiles(0, 0))}));
    EXPECT_EQ(creature().getSize(), Size(2, 2));
    EXPECT_EQ(creature().getRealSize(), 64);
    EXPECT_THAT(creature().getSprites(), ElementsAre(70000, 2, 0, 0, 3, 0, 4, 0, 5, 0, 6, 0));
}

TEST_F(LegacyThings, SpriteListsAreLimited)
{
    selectVersion(1098, {Feature::FrameGroups});
    const std::string half = makeLegacyGroup({8, 2, 2, 4, 4, 2, 2});
    EXPECT_TRUE(loadCreature({half, half}));
    EXPECT_TRUE(loadCreature(
        {makeLegacyGroup(tiles(255, 1)), makeLegacyGroup(tiles(1, 1, 255)), makeLegacyGroup(tiles(1, 1))}));
    EXPECT_EQ(creature().getSprites().size(), 65535);

    EXPECT_FALSE(loadCreature({half, half, makeLegacyGroup(singleSprite)}));
    // 128 to the fifth power is 0 in 32 bits.
    EXPECT_FALSE(loadCreature({makeLegacyGroup({128, 128, 128, 128, 128})}));
    EXPECT_FALSE(loadCreature({makeLegacyGroup(tiles(255, 1)), makeLegacyGroup(tiles(1, 255))}));
    EXPECT_THAT(log.errors(), ElementsAre(tooManySprites, tooManySprites, tooManySprites));
}

TEST_F(LegacyThings, AnimatorBlocksGoToTheirGroups)
{
    selectVersion(1098, {Feature::FrameGroups, Feature::EnhancedAnimations});
    const std::string idle =
        bytesOf({0}) + littleEndian(4, {-1}) + bytesOf({1}) + littleEndian(4, {50, 70000, 30, 30, 0, 5, 70, 80});
    const std::string moving =
        bytesOf({1}) + littleEndian(4, {0x103}) + bytesOf({0}) + littleEndian(4, {50, 50, 30, 40});
    ASSERT_TRUE(loadCreature({makeLegacyGroup(tiles(1, 1, 4), {}, idle), makeLegacyGroup(tiles(1, 1, 2), {}, moving),
                              makeLegacyGroup(tiles(1, 1, 4), {}, idle)}));

    EXPECT_EQ(creature().getAnimationPhases(), 2);
    EXPECT_EQ(creature().getIdleAnimationPhases(), 4);
    const AnimationTiming& timing = creature().getIdleAnimator()->getTiming();
    EXPECT_EQ(std::tie(timing.async, timing.loopCount, timing.startPhase, timing.minimumDuration),
              std::tuple(true, -1, 1, 70));
    EXPECT_EQ(timing.durations[0].maximum, 4464);
    EXPECT_FALSE(creature().getIdleAnimator()->isEndless());
    EXPECT_EQ(creature().getAnimator()->getMinDuration(), 30);
    EXPECT_EQ(creature().getAnimator()->getTotalDuration(), 270);
}

TEST_F(LegacyThings, AFailureKeepsTheTypesReadBeforeIt)
{
    const std::string plain = endOfAttributes + makeLegacyGroup(singleSprite);
    EXPECT_TRUE(loadItem(std::string(254, '\4')));
    EXPECT_TRUE(g_things.isDatLoaded());

    EXPECT_FALSE(loadDat(makeDatFile({plain, std::string(255, '\4') + plain})));
    EXPECT_THAT(
        takeErrors(),
        ElementsAre("Failed to read dat '/things.dat': corrupt data (id: 101, category: 0, count: 255, lastAttr: 4)'"));
    EXPECT_FALSE(g_things.isDatLoaded());
    EXPECT_FALSE(item(100).isNull());
    EXPECT_TRUE(item(101).isNull());

    EXPECT_FALSE(loadDat(makeDatFile({plain.substr(0, 4)})));
    EXPECT_FALSE(g_things.loadDat("/missing"));
    EXPECT_THAT(takeErrors(), ElementsAre(HasSubstr("read failed"), HasSubstr("unable to open file")));
    EXPECT_EQ(g_things.getDatSignature(), 0);
}

TEST_F(LegacyThings, OverridesAdjustSingleTypes)
{
    loadTestAssets(files);
    files.add("/tweaks.qvml",
              "items\n  100\n    full-ground: false\n    opacity: 0.5\n    other: 1\n  103\n    full-ground: true\n");
    ASSERT_TRUE(g_things.loadQvml("/tweaks"));
    EXPECT_FALSE(item(100).isFullGround());
    EXPECT_EQ(item(100).getOpacity(), 0.5F);
    EXPECT_TRUE(item(103).isFullGround());

    const std::vector<std::pair<std::string, std::string>> failures{
        {"monsters\n  1\n", "not a valid thing category"},
        {"items\n  100a\n", "failed to cast value"},
        {"items\n  5\n", "thing not found"},
        {"missiles\n  9\n", "thing not found"},
        {"effects\n  1\n    opacity: much\n", "failed to cast node value"}};
    for (const auto& [text, error] : failures) {
        files.add("/tweaks.qvml", text);
        EXPECT_FALSE(g_things.loadQvml("/tweaks"));
        EXPECT_THAT(log.errors().back(),
                    testing::AllOf(testing::StartsWith("Failed to read dat qvml '/tweaks.qvml': "), HasSubstr(error)));
    }
}
