/*
 * Sends the player's answers to text, list and modal dialogs, along with single choices such as
 * offline training and the exiva options. Each method writes one complete message in a fixed field
 * order and keeps no state.
 */
#include "client/game/game.h"
#include "client/game/requests/request.h"

namespace {

// Inclusive, so 0 to 6 are sent; a higher choice is dropped without a message.
constexpr uint8_t lastOfflineTraining = 6;

} // namespace

void Game::editText(uint32_t id, std::string_view text)
{
    Request(ClientOpcode::EditText).u32(id).string(text).send();
}

void Game::editList(uint32_t id, uint8_t value, std::string_view text)
{
    // On the wire the value comes before the id, the reverse of the parameter order.
    Request(ClientOpcode::EditList).u8(value).u32(id).string(text).send();
}

void Game::answerModalDialog(uint32_t dialogId, uint8_t firstValue, uint8_t secondValue)
{
    Request(ClientOpcode::AnswerModalDialog).u32(dialogId).u8(firstValue).u8(secondValue).send();
}

void Game::requestBless()
{
    Request(ClientOpcode::RequestBless).send();
}

void Game::sendStartOfflineTraining(uint8_t choice)
{
    if (choice <= lastOfflineTraining)
        Request(ClientOpcode::StartOfflineTraining).u8(choice).send();
}

void Game::sendTutorialChangeVocation(uint8_t vocation)
{
    Request(ClientOpcode::TutorialChangeVocation).u8(vocation).send();
}

void Game::sendExivaOptions(bool flag1, bool flag2, bool flag3, bool flag4, bool flag5, bool flag6,
                            const std::vector<std::string>& names1, const std::vector<std::string>& names2,
                            const std::vector<std::string>& names3, const std::vector<std::string>& names4)
{
    if (!canExivaOptions())
        return;
    Request request(ClientOpcode::ExivaOptions);
    request.flag(flag1).flag(flag2).flag(flag3).flag(flag4).flag(flag5).flag(flag6);
    // Each list goes out as a 16-bit count followed by its strings, so an empty list still takes
    // two bytes and the server can tell where the next one starts.
    for (const auto* names : {&names1, &names2, &names3, &names4}) {
        request.u16(std::ssize(*names));
        for (const std::string& name : *names)
            request.string(name);
    }
    request.send();
}
