/*
 * Fills the thing tables from protobuf appearance files in one of two ways, chosen by the legacy
 * assets feature. The catalog way replaces the table of each of the four categories and sets up
 * the sprite sheets; the legacy way only lays flags over items that are already there, so those
 * must be loaded first. Errors in either way surface as exceptions, which `loadAppearances` logs
 * and turns into false.
 */
#include "client/assets/asset_catalog.h"
#include "client/assets/game_version.h"
#include "client/assets/sprite_appearances.h"
#include "client/assets/thing_type_manager.h"
#include "framework/core/logger.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/exception.h"

#include "appearances.pb.h"

#include <algorithm>
#include <limits>

namespace pb = quorvane::protobuf::appearances;

namespace {

using AppearanceList = google::protobuf::RepeatedPtrField<pb::Appearance>;

/// The file makes hundreds of thousands of small messages, which an arena allocates and frees in bulk.
const pb::Appearances& parseAppearances(const std::string& path, google::protobuf::Arena& arena, const char* failure)
{
    // The arena owns the message, so the returned reference is good only while the caller's arena
    // lives.
    auto& appearances = *google::protobuf::Arena::CreateMessage<pb::Appearances>(&arena);
    if (!appearances.ParseFromString(g_resources.readFileContents(path)))
        throw stdext::exception(failure);
    return appearances;
}

bool isAddressable(const pb::Appearance& appearance)
{
    // Types take a 16-bit id; without this check the cast in `fillTable` would turn 65537 into 1
    // and overwrite another type.
    return appearance.id() <= std::numeric_limits<uint16_t>::max();
}

uint32_t highestId(const AppearanceList& appearances)
{
    // Ids that `fillTable` leaves out do not count here, so one stray huge id cannot swell the
    // table. An empty list gives 0.
    uint32_t highest = 0;
    for (const pb::Appearance& appearance : appearances) {
        if (isAddressable(appearance))
            highest = std::max(highest, appearance.id());
    }
    return highest;
}

void fillTable(ThingTypeList& table, ThingCategory category, const AppearanceList& appearances)
{
    for (const pb::Appearance& appearance : appearances) {
        if (!isAddressable(appearance)) {
            g_logger.error("Appearance id {} in category {} is too large and is left out", appearance.id(),
                           static_cast<int>(category));
            continue;
        }
        auto type = std::make_shared<ThingType>();
        type->unserializeAppearance(static_cast<uint16_t>(appearance.id()), category, appearance);
        // The id is the index, so the table must reach the highest addressable id of the same
        // list. If an id occurs twice, the later appearance replaces the earlier.
        table[appearance.id()] = std::move(type);
    }
}

} // namespace

bool ThingTypeManager::loadAppearances(const std::string& dir)
{
    // Stands outside the try block because it handles its own failure: a missing hash gives a
    // warning and a fixed substitute, and loading goes on.
    readAppearancesHash(dir);
    try {
        if (hasFeature(Feature::LegacyAssets))
            layFlagsOverItems(g_resources.guessFilePath(dir, "dat"));
        else
            loadCatalogAppearances(dir);
        return true;
    } catch (const std::exception& error) {
        g_logger.error("Failed to load '{}' (Appearances): {}", dir, error.what());
        return false;
    }
}

void ThingTypeManager::readAppearancesHash(const std::string& dir)
{
    try {
        // The directory is joined to the name as it is, so it must end with a separator.
        m_appearancesHash = g_resources.readFileContents(dir + "assets.json.sha256");
    } catch (const std::exception& error) {
        m_appearancesHash = "appearancesHash";
        g_logger.warning("Cannot load asset hash identifier from assets.json.sha256: {}", error.what());
    }
}

void ThingTypeManager::loadCatalogAppearances(const std::string& dir)
{
    // Cleared first and set again only at the end, so an exception on the way leaves the manager
    // marked as not loaded.
    m_loaded = false;
    g_spriteAppearances.unload();

    const AssetCatalog& catalog = readCatalogFile(dir);
    g_spriteAppearances.setSheets(catalog.makeSheets(), catalog.getFilePrefix());

    google::protobuf::Arena arena;
    const pb::Appearances& all =
        parseAppearances(dir + catalog.requireFile("appearances"), arena, "Couldn't parse appearances lib.");
    // The pairs hold pointers, so the lists are not copied; they point into the arena, which
    // outlives the loop.
    for (const auto& [category, list] :
         {std::pair(ThingCategory::Item, &all.object()), std::pair(ThingCategory::Creature, &all.outfit()),
          std::pair(ThingCategory::Effect, &all.effect()), std::pair(ThingCategory::Missile, &all.missile())})
        fillTable(resetTable(category, highestId(*list)), category, *list);
    m_loaded = true;
}

void ThingTypeManager::layFlagsOverItems(const std::string& file)
{
    google::protobuf::Arena arena;
    const pb::Appearances& all = parseAppearances(file, arena, "Couldn't parse appearances.dat.");
    m_proficiencyThingsStale = true;
    for (const pb::Appearance& appearance : all.object()) {
        ThingType* type = getThingTypeRaw(static_cast<uint16_t>(appearance.id()), ThingCategory::Item);
        // Entries without a usable type are skipped; this pass creates none for them.
        if (type && !type->isNull())
            type->unserializeAppearanceFlags(appearance.flags());
    }
}
