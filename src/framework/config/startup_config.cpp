#include "framework/config/startup_config.h"

#include <INIReader.h>

#include <algorithm>

namespace {

constexpr long minAtlasLimit = 2048;
constexpr long largestAtlas = 32767;

} // namespace

bool StartupConfig::parse(std::string_view ini)
{
    const std::string text(ini); // The reader may look for a terminator.
    const INIReader reader(text.c_str(), text.size());
    if (reader.ParseError() < 0)
        return false;

    const auto readSize = [&](const char* key, int& size, long least) {
        size = static_cast<int>(std::clamp(reader.GetInteger("graphics", key, size), least, largestAtlas));
    };
    readSize("maxAtlasSize", maxAtlasSize, minAtlasLimit);
    readSize("mapAtlasSize", mapAtlasSize, -1);
    readSize("foregroundAtlasSize", foregroundAtlasSize, -1);

    const auto readFont = [&](const char* section, std::string& font) { font = reader.Get(section, "font", font); };
    readFont("widget", widgetFont);
    readFont("static-text", staticTextFont);
    readFont("animated-text", animatedTextFont);
    readFont("creature-text", creatureTextFont);
    readFont("item-count", itemCountFont);
    return true;
}
