#pragma once

#include "client/things/declarations.h"
#include "framework/graphics/declarations.h"
#include "framework/graphics/text/cached_text.h"

#include <tuple>

/// Icon, category and count, as the server lists them.
using CreatureIcon = std::tuple<uint8_t, uint8_t, uint16_t>;

/// A code from the server, and the image that the scripts chose for it.
struct CreatureBadge {
    uint8_t code = 0;
    TexturePtr texture{};
};

/// The server's icon list, and the images that the scripts chose for it.
struct CreatureIconList {
    struct Image {
        TexturePtr texture;
        Rect clip;
        uint16_t count = 0;
    };

    std::vector<CreatureIcon> icons;
    std::vector<Image> images;
    CachedText countText;
};

/// What is shown above a creature.
struct CreatureInformation {
    static constexpr uint8_t unknownPercent = 101;
    static constexpr uint8_t unknownType = 255;
    /// A creature of this type shows no information, and is drawn even without health.
    static constexpr uint8_t hiddenType = 5;

    CachedText name;
    std::string nameShader;
    uint8_t healthPercent = unknownPercent;
    uint8_t manaPercent = unknownPercent;
    Color healthColor;

    CreatureBadge skull;
    CreatureBadge shield;
    CreatureBadge emblem;
    CreatureBadge icon;
    CreatureBadge type{unknownType};
    bool shieldBlinks = false;
    bool shieldShown = true;
    bool shieldBlinkPending = false;
    bool typing = false;
    TexturePtr typingIcon;

    /// Each is made on first use.
    std::unique_ptr<CreatureIconList> iconList;
    StaticTextPtr label;
    /// Takes the place of all the above where the setup says so.
    UIWidgetPtr widget;
};

/// What only the player's own character shows under its health bar.
struct PlayerGauges {
    uint8_t vocation = 0;
    uint32_t mana = 0;
    uint32_t maxMana = 0;
    uint32_t manaShield = 0;
    uint32_t maxManaShield = 0;
    uint8_t harmony = 0;
    bool serene = false;
};
