#pragma once

// The records that describe things. Each reader leaves the message behind its record.

#include "client/assets/outfit.h"
#include "client/things/declarations.h"

#include <cstdint>
#include <string_view>

class InputMessage;
class ProtocolGame;

/// An item or a creature; null when a creature record yields no creature.
ThingPtr getThing(ProtocolGame& protocol, InputMessage& message);

/// A reference to a thing on a tile or to a known creature. Logs an error and gives null when there is none.
ThingPtr getMappedThing(InputMessage& message);

/// Never null: an id that makes no item throws.
ItemPtr getItem(InputMessage& message);
/// For a record whose id has been read.
ItemPtr getItemWithId(InputMessage& message, uint16_t id);

/// The byte that follows the id of an item whose type comes in tiers; 0, with nothing read, for any other id.
uint8_t readTier(InputMessage& message, uint16_t itemId);

/// The four colours of a mount, which the client does not show.
inline constexpr size_t mountColorsSize = 4;

/// `withMount` adds the mount and the decorations, where the features have them.
Outfit getOutfit(InputMessage& message, bool withMount);
/// Wings, aura, effect and shader; nothing without their feature.
void readOutfitDecorations(InputMessage& message, Outfit& outfit);

/// Creates or updates the creature that the record describes; null when there is none. `kind` is the record's first
/// field.
CreaturePtr getCreature(ProtocolGame& protocol, InputMessage& message, uint16_t kind);
bool isCreatureRecord(uint16_t kind);

/// Reads a list of icons and gives it to that creature.
void addCreatureIcon(InputMessage& message, uint32_t creatureId);

/// A copy of the registered paperdoll with the record's overrides; null when there is no such paperdoll.
PaperdollPtr getPaperdoll(InputMessage& message);
/// Does nothing with null, nor when the creature already wears a paperdoll of that id.
void wearPaperdoll(Creature& creature, const PaperdollPtr& paperdoll);

/// Null for a creature that the map does not know, which is routine at the edge of the view and only a debug line.
CreaturePtr findCreature(uint32_t id, std::string_view reader);
