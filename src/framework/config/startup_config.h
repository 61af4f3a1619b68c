#pragma once

#include <string>
#include <string_view>

/// What "config.ini" says: the few settings that are needed before any script runs.
struct StartupConfig {
    int maxAtlasSize = 8192;
    /// 0 asks for the largest possible atlas, a negative size for none.
    int mapAtlasSize = 0;
    int foregroundAtlasSize = 2048;

    /// An empty font leaves the choice to the game configuration.
    std::string widgetFont;
    std::string staticTextFont;
    std::string animatedTextFont;
    std::string creatureTextFont;
    std::string itemCountFont;

    /// Takes the values that the INI text sets and skips lines that do not parse. False when nothing could be read.
    bool parse(std::string_view ini);
};
