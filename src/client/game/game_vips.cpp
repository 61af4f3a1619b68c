/*
 * Keeps the VIP list by player id and exchanges changes to it with the server. Server messages
 * update the list and then raise Lua events. Removing and editing change the local entry at once
 * and then send a request, while adding only sends the name and leaves the list as it is. Group
 * changes are sent without touching the list.
 */
#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/game/requests/request.h"
#include "framework/script/lua_events.h"

#include <span>

namespace {

// The values are sent as they are, and editVipGroups checks them as a range, so they must stay
// contiguous from 1 to 3.
enum GroupAction : uint8_t { AddGroup = 1, RenameGroup, RemoveGroup };

} // namespace

void Game::processVipAdd(uint32_t playerId, const Vip& vip)
{
    // Replaces the whole entry if the id is already listed.
    m_vips[playerId] = vip;
    g_lua.callGlobalField("g_game", "onAddVip", playerId, vip.name, vip.status, vip.description, vip.iconId,
                          vip.notifyLogin, vip.groups);
}

void Game::processVipStateChange(uint32_t playerId, uint32_t status)
{
    // An id not yet listed gets a new entry here, with an empty name and no groups.
    Vip& vip = m_vips[playerId];
    vip.status = status;
    // A copy, for a handler may take the entry away while others have yet to be called.
    g_lua.callGlobalField("g_game", "onVipStateChange", playerId, status, std::vector(vip.groups));
}

void Game::addVip(std::string_view name)
{
    if (!name.empty())
        Request(ClientOpcode::AddVip).string(name).send();
}

void Game::removeVip(uint32_t playerId)
{
    // The order of the tests matters: when no action is possible the entry is not erased, and an
    // unknown id sends nothing.
    if (canPerformGameAction() && m_vips.erase(playerId) > 0)
        Request(ClientOpcode::RemoveVip).u32(playerId).send();
}

void Game::editVip(uint32_t playerId, std::string_view description, uint32_t iconId, bool notifyLogin,
                   const std::vector<uint8_t>& groups)
{
    const auto found = m_vips.find(playerId);
    if (!canPerformGameAction() || found == m_vips.end())
        return;
    Vip& vip = found->second;
    vip.description = description;
    vip.iconId = iconId;
    vip.notifyLogin = notifyLogin;
    vip.groups = groups;
    // The local entry has already changed by now, so without this feature the edit lives only in
    // the client.
    if (!hasFeature(Feature::VipEditing))
        return;

    Request request(ClientOpcode::EditVip);
    request.u32(playerId).string(description).u32(iconId).flag(notifyLogin);
    if (hasFeature(Feature::VipGroups)) {
        // The range is evaluated once, before the first id is written. The ids sent are limited to
        // the length listLength returns, not to the size of groups.
        for (const uint8_t group : std::span(groups).first(request.listLength(groups.size())))
            request.u8(group);
    }
    request.send();
}

void Game::editVipGroups(uint8_t action, uint8_t groupId, std::string_view name)
{
    if (action < AddGroup || action > RemoveGroup)
        return;
    Request request(ClientOpcode::EditVipGroups);
    request.u8(action);
    // Adding sends 1 and the name, renaming sends 2, the id and the name, and removing sends 3 and
    // the id.
    if (action != AddGroup)
        request.u8(groupId);
    if (action != RemoveGroup)
        request.string(name);
    request.send();
}
