/*
 * Reads the server's offer of outfits, mounts and other looks, and hands it to the game in one
 * call. The parser takes the body in order, while the helpers settle which fields the version and
 * features put there. Nothing reaches the game until the last list is read, so a read that throws
 * opens no window.
 */
#include "client/game/game.h"
#include "client/protocol/readers.h"
#include "client/protocol/reading.h"
#include "client/protocol/thing_records.h"

namespace {

/// State 1 comes with a value that the client has no use for.
uint8_t readState(InputMessage& message)
{
    // An entry's state thus takes one or five bytes, and the next field is found only if the four
    // are skipped.
    const uint8_t state = message.getU8();
    if (state == 1)
        message.discard(4);
    return state;
}

uint8_t readStateIfAny(InputMessage& message)
{
    return clientVersion() >= 1281 ? readState(message) : 0;
}

size_t readChoiceCount(InputMessage& message)
{
    return readU16OrU8(message, clientVersion() >= 1281);
}

void readOutfits(InputMessage& message, OutfitChoices& choices)
{
    if (hasFeature(Feature::NamedOutfitList)) {
        choices.outfits = readList(message, readChoiceCount(message), [](InputMessage& in) {
            // Braces make these reads run from left to right, which the parentheses of a call
            // would not promise.
            return std::tuple{in.getU16(), in.getString(), in.getU8(), readStateIfAny(in)};
        });
        return;
    }
    const int first = readU16OrU8(message, hasFeature(Feature::WideLookTypes));
    const int last = readU16OrU8(message, hasFeature(Feature::WideLookTypes));
    // Both ends count: 128 to 131 gives four entries, and a first above the last gives none. The
    // int counter can pass 65535, where a 16-bit one would wrap and never end.
    for (int lookType = first; lookType <= last; ++lookType)
        choices.outfits.emplace_back(lookType, "", 0, 0);
}

auto readMount(InputMessage& message)
{
    return std::tuple{message.getU16(), message.getString(), readStateIfAny(message)};
}

OutfitChoices::Entry readFamiliar(InputMessage& message)
{
    OutfitChoices::Entry familiar = readIdAndName(message);
    readState(message);
    return familiar;
}

} // namespace

void parseOpenOutfitWindow(InputMessage& message)
{
    const Outfit outfit = getOutfit(message, true);
    if (clientVersion() >= 1281) {
        // Here the mount's colours come even without a mount.
        if (outfit.mount == 0)
            message.discard(mountColorsSize);
        message.discard(2);
    }

    OutfitChoices choices;
    readOutfits(message, choices);
    if (hasFeature(Feature::Mounts))
        choices.mounts = readList(message, readChoiceCount(message), readMount);
    if (hasFeature(Feature::Familiars))
        choices.familiars = readList(message, message.getU16(), readFamiliar);
    if (clientVersion() >= 1281)
        message.discard(3);
    if (hasFeature(Feature::OutfitDecorations)) {
        for (auto* list : {&choices.wings, &choices.auras, &choices.effects, &choices.shaders})
            *list = readList(message, message.getU8(), readIdAndName);
    }
    g_game.processOpenOutfitWindow(outfit, choices);
}
