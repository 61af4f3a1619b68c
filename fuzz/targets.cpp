/*
 * Keeps a table from target names to the functions that build the targets, so that listing the
 * names builds nothing and a target comes into being only when it is asked for.
 */
#include "targets.h"

#include <map>

namespace {

const std::map<std::string_view, FuzzTarget (*)()> factories = {
    {"archives", makeArchiveTarget},
    {"catalog_assets", makeCatalogAssetsTarget},
    {"frames", makeFramesTarget},
    {"html", makeHtmlTarget},
    {"images", makeImageTarget},
    {"legacy_assets", makeLegacyAssetsTarget},
    {"messages", makeMessagesTarget},
    {"minimap", makeMinimapTarget},
    {"qvml", makeQvmlTarget},
    {"recordings", makeRecordingTarget},
    {"relay", makeRelayTarget},
    {"settings", makeSettingsTarget},
    {"web_socket", makeWebSocketTarget},
};

} // namespace

std::vector<std::string> fuzzTargetNames()
{
    std::vector<std::string> names;
    for (const auto& [name, factory] : factories)
        names.emplace_back(name);
    return names;
}

FuzzTarget makeFuzzTarget(std::string_view name)
{
    // A name outside the table makes `at` throw std::out_of_range; each call builds a new target.
    return factories.at(name)();
}
