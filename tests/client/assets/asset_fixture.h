#pragma once

#include "client/assets/game_config.h"
#include "client/assets/sprite_appearances.h"
#include "client/assets/sprite_manager.h"
#include "support/client_assets/asset_formats.h"
#include "support/client_assets/test_assets.h"
#include "support/core/log_capture.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// An empty thing-type manager over an empty file system.
class AssetTest : public testing::Test {
protected:
    AssetTest()
    {
        restoreAssetDefaults();
        selectVersion(860);
        g_things.init();
    }
    ~AssetTest() override
    {
        unloadTestAssets();
        restoreAssetDefaults();
    }

    bool loadDat(const std::string& bytes) const
    {
        files.add("/things.dat", bytes);
        return g_things.loadDat("/things");
    }

    /// Each call uses a new directory, since a catalogue is read only once.
    bool loadAppearances(const std::string& text, std::vector<std::string> catalog = {})
    {
        directory = "/assets" + std::to_string(++m_directories) + "/";
        catalog.push_back(catalogEntry("appearances", "all.dat"));
        files.add(directory + "catalog-content.json", makeCatalog(catalog));
        files.add(directory + "all.dat", encodeProtobuf("appearances.Appearances", text));
        return g_things.loadAppearances(directory);
    }

    static ThingType& item(uint16_t id = 100) { return *g_things.getThingType(id, ThingCategory::Item); }
    static ThingType& creature(uint16_t id = 1) { return *g_things.getThingType(id, ThingCategory::Creature); }

    /// The error lines since the last call.
    std::vector<std::string> takeErrors()
    {
        std::vector<std::string> errors = log.errors();
        log.clear();
        return errors;
    }

    MountedResources files;
    LogCapture log;
    std::string directory;

private:
    int m_directories = 0;
};

inline const std::string endOfAttributes = "\xFF";
inline constexpr SpriteLayout singleSprite{.phases = 1, .patternZ = 1, .patternY = 1, .patternX = 1, .layers = 1};

inline std::string bytesOf(std::initializer_list<int64_t> values)
{
    return littleEndian(1, values);
}

inline uint64_t bits(std::initializer_list<int> numbers)
{
    uint64_t mask = 0;
    for (const int number : numbers)
        mask |= uint64_t{1} << number;
    return mask;
}
