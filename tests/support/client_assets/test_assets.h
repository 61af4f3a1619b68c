#pragma once

#include "client/assets/game_version.h"
#include "client/assets/thing_type_manager.h"
#include "support/client_assets/test_things.h"
#include "support/resources/mounted_resources.h"

/// Sets both versions and leaves exactly these features on.
void selectVersion(uint16_t version, const std::vector<Feature>& features = {});

struct TestAssetOptions {
    /// From 1281 on the things are written as an appearance catalogue, unless Feature::LegacyAssets is given.
    uint16_t version = 860;
    std::vector<Feature> features;
    /// Added to standardThings(); one with a standard id replaces that thing.
    std::vector<TestThing> extraThings;
};

/// Selects the version, writes the things below "/things/" and loads them into g_things and g_sprites. Needs no
/// display and no script engine. Throws when they do not load.
void loadTestAssets(const MountedResources& files, const TestAssetOptions& options = {});

/// Builds every texture now. With the appearance catalogue the first draw of a type otherwise shows nothing.
void buildAllTextures();

/// The standard things in one line: `TestAssets assets({.version = 1098, .features = {Feature::Mounts}});`
class TestAssets {
public:
    explicit TestAssets(const TestAssetOptions& options = {}) { loadTestAssets(files, options); }
    TestAssets(const TestAssets&) = delete;
    TestAssets& operator=(const TestAssets&) = delete;
    /// Releases the types with their textures, so make it after whatever runs the graphics.
    ~TestAssets();

    MountedResources files;
};

/// Waits for the texture builds and empties g_things and the sprite sources.
void unloadTestAssets();
/// Puts back the default tuning values, such as the sprite size, and synchronous textures, which tests change for
/// themselves and every later test would inherit.
void restoreAssetDefaults();
