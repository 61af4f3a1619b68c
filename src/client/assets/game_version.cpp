/*
 * Checks and applies changes of the two versions, then tells the scripts. Both setters test in the
 * same order: an unchanged value returns quietly, even while online, and a refused one throws
 * before anything is stored.
 */
#include "client/assets/game_version.h"

#include "client/assets/game_config.h"
#include "framework/net/client_profile.h"
#include "framework/script/lua_events.h"
#include "framework/util/exception.h"

#include <stdexcept>

GameVersion g_gameVersion;

namespace {

bool isSupported(uint16_t version)
{
    // The upper bound is read at each call and starts at 740, so until setLastSupportedVersion
    // raises it only 0 and 740 pass.
    return version == 0 ||
           (version >= GameConfig::firstSupportedVersion && version <= g_gameConfig.getLastSupportedVersion());
}

} // namespace

void GameVersion::setProtocolVersion(uint16_t version)
{
    if (version == m_protocolVersion)
        return;
    if (isOnline())
        throw stdext::exception("Unable to change protocol version while online");
    if (!isSupported(version))
        throw stdext::exception("Protocol version {} not supported", version);

    m_protocolVersion = version;
    g_lua.callGlobalField("g_game", "onProtocolVersionChange", version);
}

void GameVersion::setClientVersion(uint16_t version)
{
    if (version == m_clientVersion)
        return;
    if (isOnline())
        throw stdext::exception("Unable to change client version while online");
    if (!isSupported(version))
        throw stdext::exception("Client version {} not supported", version);

    // Cleared before the event fires, so that features which its handlers turn on are kept.
    for (auto& feature : m_features)
        feature = false;
    m_clientVersion = version;
    net::setClientVersion(version);
    g_lua.callGlobalField("g_game", "onClientVersionChange", version);
}

void GameVersion::throwUnknownFeature()
{
    throw std::out_of_range("invalid bitset position");
}
