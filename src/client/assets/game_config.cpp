/*
 * Fills the game's setup from a QVML document and turns its five font names into fonts. init walks
 * the document, matching tags against setupKeys, and then lets the startup configuration replace
 * font names. loadFonts has to follow init, because it works on the names left in m_setup and
 * writes the names of loaded TrueType fonts back there. The name getters prefer a loaded font and
 * fall back to m_setup.
 */
#include "client/assets/game_config.h"

#include "framework/config/config_manager.h"
#include "framework/core/logger.h"
#include "framework/graphics/text/bitmap_font.h"
#include "framework/graphics/text/font_manager.h"
#include "framework/qvml/qvml_document.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/cast.h"
#include "framework/util/strings.h"

#include <algorithm>
#include <array>

GameConfig g_gameConfig;

namespace {

constexpr auto setupFile = "/data/setup";

/// Integers keep only their field's width.
template<class T>
T valueOf(const QVMLNode& node)
{
    // The value is read as an int and then cut without a range check: 300 for a uint8_t field is
    // stored as 44. bool counts as integral too and is excluded so that it is read as a bool.
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
        return static_cast<T>(node.value<int>());
    else
        return node.value<T>();
}

// With the field as a template argument, every instantiation has the same signature, whatever the
// field's type, and so fits SetupKey::read.
template<auto field>
void store(GameSetup& setup, const QVMLNode& node)
{
    setup.*field = valueOf<std::remove_reference_t<decltype(setup.*field)>>(node);
}

/// For the values that others divide by.
template<auto field>
void storeNonZero(GameSetup& setup, const QVMLNode& node)
{
    // The test sees the value after narrowing, so 256 for a uint8_t field counts as 0 as well. A
    // zero leaves the field as it was.
    if (const auto value = valueOf<std::remove_reference_t<decltype(setup.*field)>>(node))
        setup.*field = value;
}

// `section` is the full path from the root, with a leading slash; `tag` is a node directly inside
// it.
struct SetupKey {
    std::string_view section;
    std::string_view tag;
    void (*read)(GameSetup&, const QVMLNode&);
};

// The rows also decide which sections are entered at all. "/game/map" is reached only because
// "/game" has rows of its own, so a new nested section needs a row for each of its ancestors. A
// value that others divide by belongs with storeNonZero.
constexpr auto setupKeys = std::to_array<SetupKey>({
    {"/game", "sprite-size", storeNonZero<&GameSetup::spriteSize>},
    {"/game", "draw-typing", store<&GameSetup::drawTyping>},
    {"/game", "typing-icon", store<&GameSetup::typingIcon>},
    {"/game/map", "viewport", store<&GameSetup::viewport>},
    {"/game/map", "max-z", store<&GameSetup::maxZ>},
    {"/game/map", "sea-floor", store<&GameSetup::seaFloor>},
    {"/game/map", "underground-floor", store<&GameSetup::undergroundFloor>},
    {"/game/map", "aware-underground-floor-range", store<&GameSetup::awareUndergroundFloorRange>},
    {"/game/map", "extended-view-ui", store<&GameSetup::extendedViewUI>},
    {"/game/tile", "max-elevation", store<&GameSetup::maxElevation>},
    {"/game/tile", "max-things", store<&GameSetup::maxThings>},
    {"/game/tile", "transparent-floor-view-range", store<&GameSetup::transparentFloorViewRange>},
    {"/game/creature", "draw-information-by-widget-beta", store<&GameSetup::drawInformationByWidget>},
    {"/game/creature", "force-new-walking-formula", store<&GameSetup::forceNewWalkingFormula>},
    {"/game/creature", "adjust-creature-information-based-crop-size",
     store<&GameSetup::adjustCreatureInformationBasedCropSize>},
    {"/game/creature", "use-crop-size-for-ui-draw", store<&GameSetup::useCropSizeForUIDraw>},
    {"/game/creature", "shield-blink-ticks", store<&GameSetup::shieldBlinkTicks>},
    {"/game/creature", "volatile-square-duration", store<&GameSetup::volatileSquareDuration>},
    {"/game/creature", "diagonal-walk-speed", store<&GameSetup::creatureDiagonalWalkSpeed>},
    {"/game/player", "diagonal-walk-speed", store<&GameSetup::playerDiagonalWalkSpeed>},
    {"/game/render", "invisible-ticks-per-frame", storeNonZero<&GameSetup::invisibleTicksPerFrame>},
    {"/game/render", "item-ticks-per-frame", storeNonZero<&GameSetup::itemTicksPerFrame>},
    {"/game/render", "effect-ticks-per-frame", storeNonZero<&GameSetup::effectTicksPerFrame>},
    {"/game/render", "missile-ticks-per-frame", store<&GameSetup::missileTicksPerFrame>},
    {"/game/render", "animated-text-duration", storeNonZero<&GameSetup::animatedTextDuration>},
    {"/game/render", "static-duration-per-character", store<&GameSetup::staticDurationPerCharacter>},
    {"/game/render", "min-static-text-duration", store<&GameSetup::minStaticTextDuration>},
    {"/font", "creature-text", store<&GameSetup::creatureTextFont>},
    {"/font", "animated-text", store<&GameSetup::animatedTextFont>},
    {"/font", "static-text", store<&GameSetup::staticTextFont>},
    {"/font", "widget", store<&GameSetup::widgetTextFont>},
    {"/font", "item-count", store<&GameSetup::itemCountFont>},
});

/// Reads in document order, so that a failure keeps the values before it.
void readSection(const QVMLNode& section, const std::string& path, GameSetup& setup)
{
    for (const QVMLNodePtr& node : section.children()) {
        // Such a tag would pass for the path of a nested section.
        if (stdext::contains(node->tag(), "/"))
            continue;
        // The root's path is empty, so a top-level "game" node gives "/game", and "map" inside it
        // gives "/game/map".
        const std::string nodePath = path + "/" + node->tag();
        // The first row that fits as a value or as a nested section ends the search. A tag that
        // fits no row is skipped without a message, and a repeated tag overwrites the earlier
        // value.
        for (const SetupKey& key : setupKeys) {
            if (key.section == path && key.tag == node->tag()) {
                key.read(setup, *node);
                break;
            }
            if (key.section == nodePath) {
                readSection(*node, nodePath, setup);
                // Several rows share a section; without this break "/game/map" would be read once
                // for each of its six rows.
                break;
            }
        }
    }
}

// An empty `preferred` means that there is no choice to apply, which is also how loadDescribedFont
// reports a plain name or a failure.
void overrideName(std::string& name, const std::string& preferred)
{
    if (!preferred.empty())
        name = preferred;
}

Color strokeColorOf(std::string_view text, const std::string& descriptor)
{
    // A bad colour costs only the colour: the font is still loaded, with a black stroke.
    try {
        return stdext::cast<Color>(text);
    } catch (const std::exception&) {
        g_logger.debug("Invalid stroke color in font descriptor: {}", descriptor);
        return Color::black;
    }
}

/// Loads the TrueType font of "file|size|stroke width|stroke colour" and gives its name; "" for anything else.
std::string loadDescribedFont(const std::string& descriptor)
{
    const std::vector<std::string_view> parts = stdext::split_all(descriptor, '|');
    // A plain font name has no '|' and ends here, so loadFonts keeps it as it stands.
    if (parts.size() < 2)
        return {};

    int size = 0;
    if (!stdext::try_cast(parts[1], size)) {
        g_logger.debug("Invalid TTF size in font descriptor: {}", descriptor);
        return {};
    }
    if (size <= 0) {
        g_logger.debug("TTF size must be > 0 in font descriptor: {}", descriptor);
        return {};
    }
    // Unlike the size, the stroke is optional: without a third part the width is 0, a negative one
    // such as -3 is raised to 0, and a missing colour is black.
    const int strokeWidth = parts.size() > 2 ? std::max(stdext::cast_or_default<int>(parts[2]), 0) : 0;
    const Color strokeColor = parts.size() > 3 ? strokeColorOf(parts[3], descriptor) : Color::black;
    return g_fonts.loadTTFFont(std::string(parts[0]), size, strokeWidth, strokeColor);
}

// The configured name may still be a descriptor, if loadFonts has not run or could not load it.
std::string nameOf(const BitmapFontPtr& font, const std::string& configuredName)
{
    return font ? font->getName() : configuredName;
}

} // namespace

void GameConfig::init()
{
    // A failure is logged and start-up goes on: values read before it stay, and the others keep
    // their defaults.
    try {
        readSection(*QVMLDocument::parse(g_resources.guessFilePath(setupFile, "qvml")), "", m_setup);
    } catch (const std::exception& error) {
        g_logger.error("Failed to read config qvml '{}': {}'", setupFile, error.what());
    }

    // Applied after the document and outside the try block, so these names win over the setup file
    // and count even when that file could not be read.
    const StartupConfig& startup = g_configs.getStartupConfig();
    overrideName(m_setup.creatureTextFont, startup.creatureTextFont);
    overrideName(m_setup.animatedTextFont, startup.animatedTextFont);
    overrideName(m_setup.staticTextFont, startup.staticTextFont);
    overrideName(m_setup.widgetTextFont, startup.widgetFont);
    overrideName(m_setup.itemCountFont, startup.itemCountFont);
}

void GameConfig::terminate()
{
    m_fonts = {};
}

void GameConfig::loadFonts()
{
    // The pairs hold the addresses of the members, so the loops below write straight into m_setup
    // and m_fonts.
    const std::array fonts{std::pair(&m_setup.creatureTextFont, &m_fonts.creatureText),
                           std::pair(&m_setup.animatedTextFont, &m_fonts.animatedText),
                           std::pair(&m_setup.staticTextFont, &m_fonts.staticText),
                           std::pair(&m_setup.widgetTextFont, &m_fonts.widgetText),
                           std::pair(&m_setup.itemCountFont, &m_fonts.itemCount)};
    // Descriptors must be replaced first, because the lookup below needs the name under which the
    // font was loaded.
    for (const auto& [name, font] : fonts)
        overrideName(*name, loadDescribedFont(*name));
    for (const auto& [name, font] : fonts)
        *font = g_fonts.getFont(*name);

    // Without a widget font, the default font is left alone.
    if (m_fonts.widgetText)
        g_fonts.setDefaultFont(m_fonts.widgetText);
}

std::string GameConfig::getCreatureNameFontName() const
{
    return nameOf(m_fonts.creatureText, m_setup.creatureTextFont);
}

std::string GameConfig::getAnimatedTextFontName() const
{
    return nameOf(m_fonts.animatedText, m_setup.animatedTextFont);
}

std::string GameConfig::getStaticTextFontName() const
{
    return nameOf(m_fonts.staticText, m_setup.staticTextFont);
}

std::string GameConfig::getWidgetTextFontName() const
{
    return nameOf(m_fonts.widgetText, m_setup.widgetTextFont);
}
