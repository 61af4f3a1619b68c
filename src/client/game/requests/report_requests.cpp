/*
 * Sends reports on rule violations and bugs, and debug information. The requests are inert unless
 * a game action is possible, except for debugReport(), which supplies the protocol itself.
 */
#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/game/requests/request.h"
#include "client/protocol/protocol_game.h"

namespace {

constexpr int bugCategoryVersion = 1001;
constexpr uint8_t bugCategory = 3;

} // namespace

void Game::openRuleViolation(std::string_view name)
{
    Request(ClientOpcode::OpenRuleViolation).string(name).send();
}

void Game::closeRuleViolation(std::string_view name)
{
    Request(ClientOpcode::CloseRuleViolation).string(name).send();
}

void Game::cancelRuleViolation()
{
    Request(ClientOpcode::CancelRuleViolation).send();
}

void Game::reportRuleViolation(std::string_view name, uint8_t firstValue, uint8_t secondValue,
                               std::string_view firstText, std::string_view secondText, uint16_t id, bool flag)
{
    Request request(ClientOpcode::RuleViolation);
    request.string(name).u8(firstValue).u8(secondValue).string(firstText).string(secondText).u16(id).flag(flag).send();
}

void Game::reportBug(std::string_view text)
{
    Request request(ClientOpcode::BugReport);
    // The protocol version decides here, not the client version. From 1001 on, the fixed category
    // 3 comes before the text; earlier the text is the whole message.
    if (protocolVersion() >= bugCategoryVersion)
        request.u8(bugCategory);
    request.string(text).send();
}

void Game::debugReport(std::string_view first, std::string_view second, std::string_view third, std::string_view fourth)
{
    // Passing m_protocol skips the canPerformGameAction() test of the other constructor, so this
    // report can also go out when no game action is possible. Without a protocol it sends nothing.
    Request(m_protocol, ClientOpcode::DebugReport).string(first).string(second).string(third).string(fourth).send();
}
