/*
 * Reads messages that open a dialog, set a map mark or report an error, and passes them on to
 * scripts. Several layouts depend on the client version or on a feature, and the reads are guarded
 * accordingly. Fields are held in locals because the events often take them in another order than
 * the wire.
 */
#include "client/game/local_player.h"
#include "client/protocol/protocol_game.h"
#include "client/protocol/readers.h"
#include "client/protocol/reading.h"
#include "client/protocol/thing_records.h"
#include "client/things/item.h"
#include "framework/util/exception.h"

namespace {

/// A button or a choice. Its label travels first, but scripts get the id first.
std::tuple<uint8_t, std::string> readDialogOption(InputMessage& message)
{
    std::string label = message.getString();
    return {message.getU8(), std::move(label)};
}

} // namespace

void parseModalDialog(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const std::string title = message.getString();
    const std::string text = message.getString();
    const auto buttons = readList(message, message.getU8(), readDialogOption);
    const auto choices = readList(message, message.getU8(), readDialogOption);
    uint8_t firstButton = message.getU8();
    uint8_t secondButton = message.getU8();
    // From version 971 the two bytes come in the opposite order. The bytes 1, 2 then give 2 as the
    // first button and 1 as the second.
    if (clientVersion() >= 971)
        std::swap(firstButton, secondButton);
    const bool priority = readFlag(message);
    fireGameEvent("onModalDialog", id, title, text, buttons, firstButton, secondButton, choices, priority);
}

void parseEditText(InputMessage& message)
{
    const uint32_t windowId = message.getU32();
    // Newer layouts send a whole item here, which has to be read in full although only its id is
    // used. Older ones send just a 16-bit id.
    const bool hasItemRecord = clientVersion() >= 1010 || hasFeature(Feature::ItemShaders);
    const uint32_t itemId = hasItemRecord ? getItem(message)->getId() : message.getU16();
    const uint16_t maxLength = message.getU16();
    const std::string text = message.getString();
    const std::string writer = message.getString();
    if (clientVersion() >= 1281)
        message.discard(1);
    const std::string date = hasFeature(Feature::TextEditDate) ? message.getString() : "";
    fireGameEvent("onEditText", windowId, itemId, maxLength, text, writer, date);
}

void parseEditList(InputMessage& message)
{
    const uint8_t type = message.getU8();
    const uint32_t id = message.getU32();
    const std::string text = message.getString();
    // The id goes before the type here, the reverse of the wire order.
    fireGameEvent("onEditList", id, type, text);
}

void parseTutorialHint(InputMessage& message)
{
    fireGameEvent("onTutorialHint", message.getU8());
}

void parseAutomapFlag(InputMessage& message)
{
    // The subtype byte exists from version 1200 on; older clients count as subtype 0. Only that
    // layout is read here, so another subtype stops the parsing instead of misreading its fields
    // as a position.
    if (const uint8_t subtype = clientVersion() >= 1200 ? message.getU8() : 0; subtype != 0)
        throw stdext::exception("ProtocolGame::parseAutomapFlag: unhandled cyclopedia map data subtype {}", subtype);
    const Position position = getPosition(message);
    const uint8_t icon = message.getU8();
    const std::string description = message.getString();
    // Without the feature there is no flag byte, and the short circuit leaves the message
    // untouched. The mark is then added.
    const bool remove = hasFeature(Feature::MapMarkRemoval) && readFlag(message);
    fireGameEvent(remove ? "onRemoveAutomapFlag" : "onAddAutomapFlag", position, icon, description);
}

void parseOfflineTrainingDialog(ProtocolGame& protocol, InputMessage& /*message*/)
{
    // The message has no fields to read. The call goes to the player object and not through a game
    // event, and without a local player nothing happens.
    if (const LocalPlayerPtr& player = protocol.getLocalPlayer())
        player->callLuaField("onMultiOfflineTrainingDialog");
}

void parseServerError(InputMessage& message)
{
    forwardFields<uint8_t, std::string>(message, "onServerError");
}
