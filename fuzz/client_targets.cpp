#include "targets.h"

#include "client/assets/sprite_manager.h"
#include "client/assets/thing_type_manager.h"
#include "client/game/local_player.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "framework/net/input_message.h"
#include "support/client_assets/asset_writers.h"
#include "support/client_protocol/message_seeds.h"
#include "support/client_protocol/reader_session.h"

#include <filesystem>

namespace {

constexpr std::array<uint16_t, 16> versions = {740,  760,  772,  792,  854,  860,  963,  1036,
                                               1098, 1200, 1281, 1320, 1340, 1412, 1523, 1530};

/// A version that the client knows stands for itself; any other number picks one of the versions above.
uint16_t takeVersion(std::string_view& input)
{
    const unsigned low = takeByte(input);
    const auto number = static_cast<uint16_t>(low | takeByte(input) << 8);
    return number >= versions.front() && number <= versions.back() ? number : versions[number % versions.size()];
}

std::vector<Feature> takeFeatures(std::string_view& input)
{
    std::vector<Feature> features;
    for (size_t first = 0; first < Qvn::gameFeatureCount; first += 8) {
        const unsigned bits = takeByte(input);
        for (size_t number = first; number < std::min<size_t>(first + 8, Qvn::gameFeatureCount); ++number) {
            if (bits >> (number - first) & 1)
                features.push_back(static_cast<Feature>(number));
        }
    }
    return features;
}

/// Measuring a type builds its first texture. Only a few, since a small file may declare many huge ones.
void buildSomeTextures()
{
    for (const ThingCategory category : {ThingCategory::Item, ThingCategory::Creature, ThingCategory::Effect}) {
        int budget = 2;
        for (const ThingTypePtr& type : g_things.getThingTypes(category)) {
            if (type->getAnimationPhases() > 0 && budget-- > 0)
                type->getExactSize();
        }
    }
}

/// The good files that a variant is loaded with.
using GoodFiles = std::function<const AssetFiles&(unsigned variant)>;

/// The first byte chooses which of a good set of files the rest of the input replaces, and the variant: the files
/// beside the replaced one are those of that variant, so that a seed of one variant is read with its own companions.
FuzzTarget makeAssetsTarget(const TestAssetOptions& options, const std::function<void(unsigned variant)>& load,
                            GoodFiles goodFiles = {})
{
    const auto assets = std::make_shared<TestAssets>(options);
    const AssetFiles files =
        isUsingProtobuf() ? makeCatalogAssets(standardThings()) : makeLegacyAssets(standardThings());
    if (!goodFiles)
        goodFiles = [files](unsigned) -> const AssetFiles& { return files; };
    FuzzTarget target;
    for (const auto& [name, bytes] : files)
        target.seeds.push_back(static_cast<char>(target.seeds.size()) + bytes);
    // The set on disk, so that a run writes all of a set only when its variant's differs.
    const auto written = std::make_shared<const AssetFiles*>(nullptr);
    target.run = [=](std::string_view input) {
        const unsigned choice = takeByte(input);
        const unsigned variant = choice / files.size();
        const std::string& replaced = std::next(files.begin(), choice % files.size())->first;
        const AssetFiles& good = goodFiles(variant);
        if (*written != &good) {
            for (const auto& [name, bytes] : good)
                assets->files.add("/things/" + name, bytes);
            *written = &good;
        }
        assets->files.add("/things/" + replaced, input);
        g_things.init();
        load(variant);
        buildSomeTextures();
        unloadTestAssets();
        assets->files.add("/things/" + replaced, good.at(replaced));
    };
    return target;
}

} // namespace

/// A version, a bit for each feature, and one message to a player who stands on a small map.
FuzzTarget makeMessagesTarget()
{
    const auto session = std::make_shared<ReaderSession>();
    std::filesystem::create_symlink("/dev/null", "packet.log");
    // One message for every input, as a connection keeps one: a new one would zero its 64 KiB buffer each time.
    const auto run = [session, message = InputMessage::create()](std::string_view input) {
        const uint16_t version = takeVersion(input);
        // The features come after the login, since some of them would make it ask for a key.
        session->select(version);
        for (const Feature feature : takeFeatures(input))
            g_gameVersion.enableFeature(feature);
        const Position centre(100, 100, 7);
        g_map.setCentralPosition(centre);
        session->pave({99, 99, 7}, 3, 3);
        placeCreature(session->player, TestSession::playerId, centre);

        message->setBuffer(std::string(input.substr(0, 60'000)));
        session->protocol->parseMessage(message);
        session->advance(1000, 500);
        session->lua.takeEvents();
        g_minimap.clean();
    };

    // The tests of the readers add well-formed messages of most kinds (scripts/fuzz collects them); these give
    // every opcode a start at the versions where the readers differ most.
    FuzzTarget target{run, {}};
    const std::string creature = "16:97 32:0 32:1073741825 'Rat' 64 02 01 4*00 2*00 16:200 2*00 01";
    for (const std::string& fields : {"64 100,100,7 16:100 " + creature + " 8*16:65535", "6a 101,100,7 " + creature,
                                      std::string("6d 100,100,7 01 101,100,7 66 16:65535 be bf 3*16:65535")})
        target.seeds.push_back(messageSeed(versions[5], {}, wire(fields)));
    std::vector<Feature> everyFeature;
    for (size_t number = 0; number < Qvn::gameFeatureCount; ++number)
        everyFeature.push_back(static_cast<Feature>(number));
    for (int opcode = 0; opcode < 256; ++opcode) {
        for (const auto& [version, features] :
             {std::pair(versions[8], std::vector<Feature>()), std::pair(versions[15], everyFeature)})
            target.seeds.push_back(messageSeed(version, features, static_cast<char>(opcode) + wire("60*00")));
    }
    return target;
}

/// A kind of legacy files is one of the first nine versions, with or without the features of the later files.
constexpr unsigned legacyVersions = 9;

/// The kind that a variant is loaded as.
unsigned legacyKind(unsigned variant)
{
    return (variant + 5) % legacyVersions + ((variant & 8) != 0 ? legacyVersions : 0);
}

void selectLegacyKind(unsigned kind)
{
    std::vector<Feature> features;
    if (kind >= legacyVersions)
        features = {Feature::WideSpriteIds, Feature::SpriteAlpha, Feature::EnhancedAnimations, Feature::FrameGroups};
    selectVersion(versions[kind % legacyVersions], features);
}

FuzzTarget makeLegacyAssetsTarget()
{
    // The files as each kind writes them, so that every version's and feature's reader starts from good bytes and
    // reads them with their own companion.
    auto filesOfKinds = std::make_shared<std::vector<AssetFiles>>();
    for (unsigned kind = 0; kind < 2 * legacyVersions; ++kind) {
        selectLegacyKind(kind);
        filesOfKinds->push_back(makeLegacyAssets(standardThings()));
    }
    selectVersion(versions[5]);
    FuzzTarget target = makeAssetsTarget(
        {.version = versions[5]},
        [](unsigned variant) {
            selectLegacyKind(legacyKind(variant));
            g_things.loadDat("/things/korvu");
            g_sprites.loadSpr("/things/korvu");
        },
        [filesOfKinds](unsigned variant) -> const AssetFiles& { return filesOfKinds->at(legacyKind(variant)); });
    for (unsigned variant = 0; variant < 16; ++variant) {
        const AssetFiles& files = filesOfKinds->at(legacyKind(variant));
        unsigned index = 0;
        for (const auto& [name, bytes] : files)
            target.seeds.push_back(static_cast<char>(index++ + variant * files.size()) + bytes);
    }
    return target;
}

FuzzTarget makeCatalogAssetsTarget()
{
    FuzzTarget target =
        makeAssetsTarget({.version = versions.back()}, [](unsigned) { g_things.loadAppearances("/things/"); });
    // An appearance file whose items also have the flags that only this generation can say.
    std::vector<TestThing> things = standardThings();
    things.insert(things.end(), {{.id = 120, .appearanceFlags = "show_off_socket: true"},
                                 {.id = 121, .appearanceFlags = "upgradeclassification { upgrade_classification: 2 }"},
                                 {.id = 122, .appearanceFlags = "clockexpire: true wearout: true deco_kit: true"},
                                 {.id = 123, .appearanceFlags = "ammo: true"}});
    const AssetFiles standard = makeCatalogAssets(standardThings());
    const auto index = std::distance(standard.begin(), standard.find("appearances.dat"));
    target.seeds.push_back(static_cast<char>(index) + makeCatalogAssets(things).at("appearances.dat"));
    return target;
}

FuzzTarget makeMinimapTarget()
{
    const auto world = std::make_shared<TestWorld>();
    const MountedResources& files = world->assets.files;
    world->pave({60, 60, 7}, 8, 8);
    g_minimap.saveQvmm("/small.qvmm");
    // Grounds of two speeds and colours, walls, and areas on three floors that cross the edges of blocks.
    world->pave({250, 250, 6}, 20, 3, TestItem::slowGround);
    world->pave({1020, 30, 8}, 10, 40);
    for (int x = 60; x < 68; x += 2)
        world->put(TestItem::wall, {x, 61, 7});
    g_minimap.saveQvmm("/floors.qvmm");
    g_minimap.clean();
    const auto run = [world, &files](std::string_view input) {
        files.add("/input.qvmm", input);
        g_minimap.loadQvmm("/input.qvmm");
        g_minimap.clean();
    };
    return {run, {files.written.read("small.qvmm"), files.written.read("floors.qvmm")}};
}
