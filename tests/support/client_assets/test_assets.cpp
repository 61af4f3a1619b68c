/*
 * Puts the test things into the global asset managers and takes them out again. loadTestAssets()
 * clears the old state, selects the version, writes the files and loads them; the version comes
 * before the writing because both the choice of format and the legacy writers depend on it.
 */
#include "support/client_assets/test_assets.h"

#include "client/assets/game_config.h"
#include "client/assets/sprite_appearances.h"
#include "client/assets/sprite_manager.h"
#include "framework/core/app_state.h"
#include "framework/core/thread_pool.h"
#include "support/client_assets/asset_writers.h"

#include <stdexcept>

void selectVersion(uint16_t version, const std::vector<Feature>& features)
{
    // Only ever raised: selecting 860 after 1098 leaves 1098.
    g_gameConfig.setLastSupportedVersion(std::max(version, g_gameConfig.getLastSupportedVersion()));
    g_gameVersion.setClientVersion(version);
    g_gameVersion.setProtocolVersion(version);
    // Comes after the version calls, so a feature that they might switch on is off again too.
    for (size_t number = 0; number < Qvn::gameFeatureCount; ++number)
        g_gameVersion.disableFeature(static_cast<Feature>(number));
    for (const Feature feature : features)
        g_gameVersion.enableFeature(feature);
}

void loadTestAssets(const MountedResources& files, const TestAssetOptions& options)
{
    // Texture builds of the previous assets have to end before their types and sprites are
    // replaced.
    unloadTestAssets();
    selectVersion(options.version, options.features);
    std::vector<TestThing> things = standardThings();
    // Behind the standard things, so that an extra one with the same id wins in
    // makeLegacyAssets().
    things.insert(things.end(), options.extraThings.begin(), options.extraThings.end());
    for (const auto& [name, bytes] : isUsingProtobuf() ? makeCatalogAssets(things) : makeLegacyAssets(things))
        files.add("/things/" + name, bytes);

    g_things.init();
    // The sprite file is read only when the DAT file has loaded.
    const bool loaded = isUsingProtobuf() ? g_things.loadAppearances("/things/")
                                          : g_things.loadDat("/things/korvu") && g_sprites.loadSpr("/things/korvu");
    if (!loaded)
        throw std::runtime_error("the test assets do not load");
}

void buildAllTextures()
{
    for (size_t category = 0; category < thingCategoryCount; ++category) {
        for (const ThingTypePtr& type : g_things.getThingTypes(static_cast<ThingCategory>(category))) {
            // One build at a time, so that none gives up on a sheet that another is decoding.
            for (int phase = 0; phase < type->getAnimationPhases() + type->getIdleAnimationPhases(); ++phase) {
                // The result is not needed; the call starts the build.
                type->getTexture(phase);
                if (type->isLoading())
                    g_threadPool.wait();
            }
        }
    }
}

void unloadTestAssets()
{
    // Comes first, since running builds may still use the types and sprites released below.
    g_threadPool.wait();
    g_things.terminate();
    g_sprites.unload();
    g_spriteAppearances.unload();
}

void restoreAssetDefaults()
{
    g_gameConfig.setSetup({});
    g_appState.storeLoadingAsyncTexture(false);
}

// The body runs before the members are destroyed, so `files` stays mounted until everything is
// unloaded.
TestAssets::~TestAssets()
{
    unloadTestAssets();
}
