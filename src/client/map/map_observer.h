#pragma once

#include "client/assets/position.h"
#include "client/things/declarations.h"

#include <string_view>

/// What a view needs to hear from the map. A view must not add or remove views from within these calls.
class MapObserver {
public:
    /// The set of visible tiles may have changed.
    virtual void onVisibleTilesChange() = 0;
    /// The tile there was cleaned, dropped or walked onto: forget it if it is the highlighted one.
    /// `onVisibleTilesChange` follows.
    virtual void onTileUpdate(const Position& position) = 0;
    /// An opaque thing has gone, so what it covered must be worked out again.
    virtual void onCoveringChange() = 0;
    /// A followed creature has moved within its step or jump.
    virtual void onCameraMove() = 0;
    /// With every input event, whether or not the key has changed.
    virtual void onShiftKeyState(bool held) = 0;
    /// All creatures are about to go: stop following one.
    virtual void onWorldReset() = 0;
    /// The server has sent the map's light, changed or not.
    virtual void onWorldLightChange() = 0;
    /// The server wants this shader at once, without fading. Only the first view is told.
    virtual void onMapShaderChange(std::string_view name) = 0;

    /// Only the view of the game screen lists the tiles that have texts.
    virtual bool isGameView() const = 0;
    /// May be called for a tile that is listed already.
    virtual void addTileWithTexts(const TilePtr& tile) = 0;
    virtual void removeTileWithTexts(const TilePtr& tile) = 0;

protected:
    ~MapObserver() = default;
};

/// What the sounds of the surroundings need to hear from the map.
class MapSoundObserver {
public:
    /// The items of one cell have changed.
    virtual void invalidateAmbientPosition(const Position& position) = 0;
    /// The centre has jumped, or tiles were dropped.
    virtual void requestAmbientRebuild() = 0;
    /// The session's world is gone: the ambient sounds end, and the listener's position is forgotten.
    virtual void resetSoundState() = 0;

protected:
    ~MapSoundObserver() = default;
};
