#pragma once

#include "framework/util/size.h"

#include <cstdint>
#include <memory>
#include <string>

class BitmapFont;

/// The values of the setup file, with their defaults. Times are milliseconds.
struct GameSetup {
    uint8_t spriteSize = 32;
    bool drawTyping = false;
    std::string typingIcon = "/images/game/console/typing";

    Size viewport{8, 6};
    uint8_t maxZ = 15;
    uint8_t seaFloor = 7;
    uint8_t undergroundFloor = 8;
    uint8_t awareUndergroundFloorRange = 2;
    bool extendedViewUI = false;

    uint8_t maxElevation = 24;
    uint8_t maxThings = 10;
    uint8_t transparentFloorViewRange = 2;

    bool drawInformationByWidget = false;
    bool forceNewWalkingFormula = true;
    bool adjustCreatureInformationBasedCropSize = false;
    bool useCropSizeForUIDraw = true;
    uint16_t shieldBlinkTicks = 500;
    uint16_t volatileSquareDuration = 1000;
    double creatureDiagonalWalkSpeed = 3.0;
    double playerDiagonalWalkSpeed = 3.0;

    uint16_t invisibleTicksPerFrame = 500;
    uint16_t itemTicksPerFrame = 500;
    uint16_t effectTicksPerFrame = 75;
    uint16_t missileTicksPerFrame = 75;
    uint16_t animatedTextDuration = 1000;
    uint16_t staticDurationPerCharacter = 60;
    uint16_t minStaticTextDuration = 3000;

    /// A font's name, or "file|size|stroke width|stroke colour" for a TrueType font.
    std::string creatureTextFont = "sans-11px-rounded";
    std::string animatedTextFont = "sans-11px-rounded";
    std::string staticTextFont = "sans-11px-rounded";
    std::string widgetTextFont = "sans-11px-smooth";
    std::string itemCountFont = "sans-8px-rounded";
};

/// The game's tuning values and fonts. The values are fixed at start-up, so every thread may read them.
class GameConfig {
public:
    using FontPtr = std::shared_ptr<BitmapFont>;

    /// Reads "/data/setup" over the defaults, then takes the font names of config.ini.
    void init();
    /// Releases the fonts; the values stay.
    void terminate();
    /// Looks the five fonts up and makes the widget font the default one.
    void loadFonts();

    /// The sprite size, the animated-text duration and the invisible, item and effect ticks are never 0.
    const GameSetup& setup() const { return m_setup; }
    void setSetup(GameSetup setup) { m_setup = std::move(setup); }

    uint8_t getSpriteSize() const { return m_setup.spriteSize; }
    uint8_t getMaxZ() const { return m_setup.maxZ; }
    uint8_t getSeaFloor() const { return m_setup.seaFloor; }
    bool isDrawingInformationByWidget() const { return m_setup.drawInformationByWidget; }
    bool isAdjustCreatureInformationBasedCropSize() const { return m_setup.adjustCreatureInformationBasedCropSize; }
    bool isUseCropSizeForUIDraw() const { return m_setup.useCropSizeForUIDraw; }
    bool isExtendedViewUI() const { return m_setup.extendedViewUI; }
    uint16_t getShieldBlinkTicks() const { return m_setup.shieldBlinkTicks; }

    uint16_t getLastSupportedVersion() const { return m_lastSupportedVersion; }
    void setLastSupportedVersion(uint16_t version) { m_lastSupportedVersion = version; }

    /// Null until loadFonts has found one.
    const FontPtr& getCreatureNameFont() const { return m_fonts.creatureText; }
    const FontPtr& getAnimatedTextFont() const { return m_fonts.animatedText; }
    const FontPtr& getStaticTextFont() const { return m_fonts.staticText; }
    const FontPtr& getWidgetTextFont() const { return m_fonts.widgetText; }
    const FontPtr& getItemCountFont() const { return m_fonts.itemCount; }

    /// The loaded font's name; without one, the configured name.
    std::string getCreatureNameFontName() const;
    std::string getAnimatedTextFontName() const;
    std::string getStaticTextFontName() const;
    std::string getWidgetTextFontName() const;

    static constexpr uint16_t firstSupportedVersion = 740;

private:
    struct Fonts {
        FontPtr creatureText;
        FontPtr animatedText;
        FontPtr staticText;
        FontPtr widgetText;
        FontPtr itemCount;
    };

    GameSetup m_setup;
    Fonts m_fonts;
    uint16_t m_lastSupportedVersion = firstSupportedVersion;
};

extern GameConfig g_gameConfig;
