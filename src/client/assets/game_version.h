#pragma once

#include "client/assets/game_feature.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

/// The client version, the protocol version and the game features that the scripts chose. They stand apart from the
/// game session so that assets, things and the map can ask for them without knowing it.
///
/// The logic thread changes them; any thread may read them.
class GameVersion {
public:
    /// How the game session tells that it is online. Without a check it never is.
    void setOnlineCheck(std::function<bool()> isOnline) { m_isOnline = std::move(isOnline); }

    /// Accepts 0 (none) and 740 up to the configuration's last supported version, and fires
    /// g_game.onProtocolVersionChange. Throws for another value and while online; the current value changes nothing.
    void setProtocolVersion(uint16_t version);
    /// Likewise, with g_game.onClientVersionChange; a change first turns every feature off.
    void setClientVersion(uint16_t version);

    int getProtocolVersion() const { return m_protocolVersion.load(std::memory_order_relaxed); }
    int getClientVersion() const { return m_clientVersion.load(std::memory_order_relaxed); }

    /// The feature functions throw std::out_of_range for a number of 138 or more.
    bool getFeature(Feature feature) const { return m_features[indexOf(feature)].load(std::memory_order_relaxed); }
    void setFeature(Feature feature, bool enabled) { m_features[indexOf(feature)] = enabled; }
    void enableFeature(Feature feature) { setFeature(feature, true); }
    void disableFeature(Feature feature) { setFeature(feature, false); }

    /// Whether the appearance catalogue and its sprite sheets are in use, rather than the legacy files.
    bool isUsingProtobuf() const
    {
        return getProtocolVersion() >= firstCatalogVersion && !getFeature(Feature::LegacyAssets);
    }

private:
    static constexpr int firstCatalogVersion = 1281;

    static size_t indexOf(Feature feature)
    {
        const auto index = static_cast<size_t>(feature);
        if (index >= Qvn::gameFeatureCount)
            throwUnknownFeature();
        return index;
    }
    [[noreturn]] static void throwUnknownFeature();

    bool isOnline() const { return m_isOnline && m_isOnline(); }

    std::atomic<uint16_t> m_protocolVersion = 0;
    std::atomic<uint16_t> m_clientVersion = 0;
    std::array<std::atomic<bool>, Qvn::gameFeatureCount> m_features{};
    std::function<bool()> m_isOnline;
};

extern GameVersion g_gameVersion;

inline bool hasFeature(Feature feature)
{
    return g_gameVersion.getFeature(feature);
}

inline int clientVersion()
{
    return g_gameVersion.getClientVersion();
}

inline int protocolVersion()
{
    return g_gameVersion.getProtocolVersion();
}

inline bool isUsingProtobuf()
{
    return g_gameVersion.isUsingProtobuf();
}
