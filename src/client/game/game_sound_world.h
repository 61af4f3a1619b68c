#pragma once

#include "client/map/map_observer.h"
#include "framework/sound/sound_world.h"

/// Joins the game to the sound system, which cannot name it: answers its questions and passes on the map's changes.
class GameSoundWorld final : public SoundWorld, public MapSoundObserver {
public:
    void init();
    void terminate();

    int getProtocolVersion() const override;
    int getClientVersion() const override;
    bool isMapPosition(const SoundCell& cell) const override;
    std::optional<SoundCell> getListenerPosition() const override;
    void collectItemIds(const SoundCell& cell, std::vector<uint32_t>& ids) const override;

    void invalidateAmbientPosition(const Position& position) override;
    void requestAmbientRebuild() override;
    void resetSoundState() override;
};

extern GameSoundWorld g_soundWorld;
