/*
 * Handles speech, text messages, channels and rule violation notices, and forwards them to scripts
 * as events. For speech and text messages the mode decides which fields stand between the header
 * and the text, so the server's mode byte is translated first and the layout chosen from the
 * result. An unknown mode throws, because without a layout the text cannot be found. Text messages
 * may also put floating numbers on the map.
 */
#include "client/game/game.h"
#include "client/map/animated_text.h"
#include "client/map/map.h"
#include "client/protocol/message_mode.h"
#include "client/protocol/readers.h"
#include "client/protocol/reading.h"
#include "framework/util/exception.h"

#include <algorithm>

namespace {

// Compares the translated mode, not the byte sent by the server.
bool isOneOf(Qvn::MessageMode mode, std::initializer_list<int> modes)
{
    return std::ranges::find(modes, static_cast<int>(mode)) != modes.end();
}

struct FloatingNumber {
    uint64_t value = 0;
    uint8_t color = 0;
};

/// What a text message shows on the map.
struct FloatingNumbers {
    Position position;
    std::vector<FloatingNumber> numbers;
};

FloatingNumber readFloatingNumber(InputMessage& message, bool wide = false)
{
    // Braces evaluate from left to right, so the value is read before the colour.
    return {readU64OrU32(message, wide), message.getU8()};
}

/// Reads the fields between the mode and the text.
FloatingNumbers readTextMessageFields(InputMessage& message, Qvn::MessageMode mode)
{
    if (isOneOf(mode, {21, 22, 25})) {
        // One position serves both numbers; the braces again keep the reads in order.
        FloatingNumbers both{getPosition(message), {readFloatingNumber(message), readFloatingNumber(message)}};
        // Values of 120 and 0 show just the 120. The modes with a single number below show it even
        // when it is 0.
        std::erase_if(both.numbers, [](const FloatingNumber& number) { return number.value == 0; });
        return both;
    }
    if (isOneOf(mode, {23, 26, 41}))
        return {getPosition(message), {readFloatingNumber(message)}};
    // These values take 64 bits from client version 1332 on and 32 before.
    if (isOneOf(mode, {24, 27}))
        return {getPosition(message), {readFloatingNumber(message, clientVersion() >= 1332)}};
    // Two bytes precede the text in these modes and are not used.
    if (isOneOf(mode, {6, 31, 32, 33}))
        message.discard(2);
    return {};
}

void readOpenedChannel(InputMessage& message, std::string_view event)
{
    const uint16_t channelId = message.getU16();
    const std::string name = message.getString();
    if (hasFeature(Feature::ChannelMembers)) {
        // The members, then the invited players. Scripts get neither.
        for (int list = 0; list < 2; ++list)
            readList(message, message.getU16(), &InputMessage::getString);
    }
    fireGameEvent(event, channelId, name);
}

} // namespace

void parseTalk(InputMessage& message)
{
    const uint32_t statementId = hasFeature(Feature::TalkStatementIds) ? message.getU32() : 0;
    const std::string name = formatCreatureName(message.getString());
    // The extra byte is there only for a statement id other than 0, so the id has to be read
    // first.
    if (statementId != 0 && clientVersion() >= 1281)
        message.discard(1);
    const uint16_t level = hasFeature(Feature::TalkLevels) ? message.getU16() : 0;
    const uint8_t serverMode = message.getU8();
    const Qvn::MessageMode mode = translateMessageModeFromServer(serverMode);

    Position position;
    uint16_t channelId = 0;
    // A mode brings a position, a channel id, four unused bytes or nothing extra. Whatever is not
    // sent keeps its default, so scripts get the same arguments for each mode.
    if (isOneOf(mode, {1, 2, 3, 9, 11, 34, 35, 43, 44, 51, 56}))
        position = getPosition(message);
    else if (isOneOf(mode, {6, 7, 8, 13}))
        channelId = message.getU16();
    else if (isOneOf(mode, {47}))
        message.discard(4);
    else if (!isOneOf(mode, {4, 5, 10, 12, 14, 48, 49}))
        throw stdext::exception("ProtocolGame::parseTalk: unknown message mode {}", serverMode);

    // The text is the only read left in this call, so the open order of argument evaluation does
    // no harm.
    fireGameEvent("onTalk", name, level, mode, message.getString(), channelId, position);
}

void parseTextMessage(InputMessage& message)
{
    const uint8_t serverMode = message.getU8();
    const Qvn::MessageMode mode = translateMessageModeFromServer(serverMode);
    // Thrown before any field is read; the error names the server's byte, since the translated
    // mode says nothing more.
    if (mode == Qvn::MessageMode::Invalid)
        throw stdext::exception("ProtocolGame::parseTextMessage: unknown message mode {}", serverMode);
    // Has to run before the text is read, because these fields stand in front of it.
    const FloatingNumbers floating = readTextMessageFields(message, mode);
    const std::string text = message.getString();

    // Runs zero, one or two times; two numbers appear at the same position.
    for (const auto& [value, color] : floating.numbers)
        g_map.addAnimatedText(std::make_shared<AnimatedText>(std::to_string(value), color), floating.position);
    fireGameEvent("onTextMessage", mode, text);
}

void parseChannelList(InputMessage& message)
{
    fireGameEvent("onChannelList", readList(message, message.getU8(), readIdAndName));
}

void parseOpenChannel(InputMessage& message)
{
    readOpenedChannel(message, "onOpenChannel");
}

void parseOpenOwnPrivateChannel(InputMessage& message)
{
    readOpenedChannel(message, "onOpenOwnPrivateChannel");
}

void parseOpenPrivateChannel(InputMessage& message)
{
    // The name goes through the same formatting as the speaker in `parseTalk`, so scripts see one
    // spelling for both.
    fireGameEvent("onOpenPrivateChannel", formatCreatureName(message.getString()));
}

void parseCloseChannel(InputMessage& message)
{
    fireGameEvent("onCloseChannel", message.getU16());
}

void parseChannelEvent(InputMessage& message)
{
    // Read into variables one at a time; as arguments of the event call, the three reads could
    // happen in any order.
    const uint16_t channelId = message.getU16();
    const std::string name = message.getString();
    const uint8_t type = message.getU8();
    fireGameEvent("onChannelEvent", channelId, name, type);
}

void parseRuleViolationChannel(InputMessage& message)
{
    fireGameEvent("onRuleViolationChannel", message.getU16());
}

void parseRuleViolationRemove(InputMessage& message)
{
    fireGameEvent("onRuleViolationRemove", message.getString());
}

void parseRuleViolationCancel(InputMessage& message)
{
    fireGameEvent("onRuleViolationCancel", message.getString());
}

// Has no fields, so the message is left untouched.
void parseRuleViolationLock(InputMessage& /*message*/)
{
    fireGameEvent("onRuleViolationLock");
}
