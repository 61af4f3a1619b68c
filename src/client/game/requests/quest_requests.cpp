/*
 * Asks for the quest log or one quest line, and sends the list of tracked quests.
 */
#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/game/requests/request.h"

#include <span>

namespace {

constexpr int trackerOptionsVersion = 1410;

} // namespace

void Game::requestQuestLog()
{
    Request(ClientOpcode::QuestLog).send();
}

void Game::requestQuestLine(uint16_t questId)
{
    Request(ClientOpcode::QuestLine).u16(questId).send();
}

void Game::sendRequestTrackerQuestLog(const std::vector<uint16_t>& ids, bool firstFlag, bool secondFlag, uint8_t value)
{
    Request request(ClientOpcode::QuestTracker);
    // listLength() runs once, before the first id, so the count byte precedes the ids. With 300
    // ids it writes 255 and the loop sends the first 255.
    for (const uint16_t id : std::span(ids).first(request.listLength(ids.size())))
        request.u16(id);
    // Before version 1410 the message ends after the ids, and the last three arguments are
    // ignored.
    if (clientVersion() >= trackerOptionsVersion)
        request.flag(firstFlag).flag(secondFlag).u8(value);
    request.send();
}
