/*
 * Sends the party requests: inviting, joining, revoking an invitation and passing leadership,
 * which each name a creature by its 32-bit id, and leaving, sharing experience and the party
 * analyzer actions. The analyzer methods share one opcode and differ only in their action byte.
 */
#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/game/requests/request.h"

namespace {

/// Older client versions follow the switch with an unused byte.
constexpr int shortShareRequestVersion = 910;

// The numbers themselves are sent, so the order matters: Reset is 0, PriceType 1 and PriceValue 2.
enum class AnalyzerAction : uint8_t { Reset, PriceType, PriceValue };

} // namespace

void Game::partyInvite(uint32_t creatureId)
{
    Request(ClientOpcode::InviteToParty).u32(creatureId).send();
}

void Game::partyJoin(uint32_t creatureId)
{
    Request(ClientOpcode::JoinParty).u32(creatureId).send();
}

void Game::partyRevokeInvitation(uint32_t creatureId)
{
    Request(ClientOpcode::RevokeInvitation).u32(creatureId).send();
}

void Game::partyPassLeadership(uint32_t creatureId)
{
    Request(ClientOpcode::PassLeadership).u32(creatureId).send();
}

void Game::partyLeave()
{
    Request(ClientOpcode::LeaveParty).send();
}

void Game::partyShareExperience(bool share)
{
    Request request(ClientOpcode::ShareExperience);
    request.flag(share);
    // Version 909 therefore sends two bytes after the opcode, and version 910 only the flag.
    if (clientVersion() < shortShareRequestVersion)
        request.u8(0);
    request.send();
}

void Game::sendPartyAnalyzerReset()
{
    Request(ClientOpcode::PartyAnalyzerAction).u8(AnalyzerAction::Reset).send();
}

void Game::sendPartyAnalyzerPriceType()
{
    Request(ClientOpcode::PartyAnalyzerAction).u8(AnalyzerAction::PriceType).send();
}

void Game::sendPartyAnalyzerPriceValue()
{
    Request(ClientOpcode::PartyAnalyzerAction).u8(AnalyzerAction::PriceValue).send();
}
