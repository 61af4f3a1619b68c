#pragma once

#include "client/assets/light.h"
#include "client/assets/outfit.h"
#include "client/things/declarations.h"
#include "client/things/oscillation.h"

#include <vector>

/// An outline around a creature's cell.
struct MarkerSquare {
    bool visible = false;
    Color color;
};

/// What a creature's own picture is made of.
struct CreatureLook {
    Outfit outfit;
    Light light;
    bool drawOutfitColor = true;
    uint8_t mountShaderId = 0;
    /// 0 until it is asked for.
    int exactSize = 0;
    Oscillation bounce;
    MarkerSquare timedSquare;
    MarkerSquare staticSquare;
};

/// What scripts and the server have put on a creature.
struct CreatureAttachments {
    struct WornPaperdoll {
        PaperdollPtr paperdoll;
        /// Tells apart two attachments of one paperdoll.
        uint32_t serial = 0;
        bool leaving = false;
    };

    /// By priority, and then by attachment.
    std::vector<WornPaperdoll> paperdolls;
    uint32_t lastSerial = 0;

    /// The transform effect whose outfit the creature was given last, and the outfit that this replaced.
    AttachedEffectPtr disguise;
    Outfit undisguisedOutfit;
};
