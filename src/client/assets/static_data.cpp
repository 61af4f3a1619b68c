/*
 * Fills the manager's race table from the protobuf file that the asset catalogue names, answers
 * lookups in it, and finds the proficiencies file. loadStaticData chooses the message layout by
 * client version, and parseRaces joins monsters and bosses in one list that the two getters search
 * from the front. Version and features are read at the time of each call, so they must be set
 * beforehand.
 */
#include "client/assets/asset_catalog.h"
#include "client/assets/game_version.h"
#include "client/assets/thing_type_manager.h"
#include "framework/core/logger.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/exception.h"
#include "framework/util/strings.h"

#include "staticdata.pb.h"

#include <algorithm>
#include <iterator>

namespace pb = quorvane::protobuf::staticdata;

namespace {

/// This version put a list of categories in second place and so renumbered the later fields.
constexpr int firstVersionWithCategories = 1530;

// A nonzero item wins: only auxId is set, and type, colours and addons keep their defaults. The
// casts drop high bits, so a colour of 300 would become 44.
Outfit outfitOf(const pb::Outfit& look)
{
    if (look.lookitem() != 0)
        return {.auxId = static_cast<uint16_t>(look.lookitem())};
    return {.id = static_cast<uint16_t>(look.looktype()),
            .head = static_cast<uint8_t>(look.colors().head()),
            .body = static_cast<uint8_t>(look.colors().body()),
            .legs = static_cast<uint8_t>(look.colors().legs()),
            .feet = static_cast<uint8_t>(look.colors().feet()),
            .addons = static_cast<uint8_t>(look.lookaddons())};
}

// An absent protobuf field reads as its default, so hasCategory is kept to tell a missing category
// from a real one.
RaceType raceOf(const pb::Creature& creature, bool boss)
{
    return {.raceId = creature.raceid(),
            .category = static_cast<int32_t>(creature.category()),
            .name = creature.name(),
            .outfit = outfitOf(creature.outfit()),
            .hasCategory = creature.has_category(),
            .boss = boss};
}

// Both message types offer monsters and bosses as the same Creature message, so one body serves
// either layout. `failure` becomes the text that loadStaticData logs.
template<class Message>
std::vector<RaceType> parseRaces(const std::string& bytes, const char* failure)
{
    Message data;
    if (!data.ParseFromString(bytes))
        throw stdext::exception(failure);

    std::vector<RaceType> races;
    for (const pb::Creature& creature : data.monsters())
        races.push_back(raceOf(creature, false));
    // Bosses follow the monsters, so if an id occurs in both lists, getRaceData finds the monster.
    for (const pb::Creature& creature : data.bosses())
        races.push_back(raceOf(creature, true));
    return races;
}

} // namespace

bool ThingTypeManager::loadStaticData(const std::string& dir)
{
    try {
        const std::string bytes = g_resources.readFileContents(dir + readCatalogFile(dir).requireFile("staticdata"));
        // The file has been read by now, so an exception while reading keeps the old races,
        // whereas one while parsing leaves the table empty.
        m_races.clear();
        m_races = clientVersion() >= firstVersionWithCategories
                      ? parseRaces<pb::Staticdata1530>(bytes, "Couldn't parse staticdata lib (15.30 layout).")
                      : parseRaces<pb::Staticdata>(bytes, "Couldn't parse staticdata lib.");
        return true;
    } catch (const std::exception& error) {
        g_logger.error("Failed to load '{}' (StaticData): {}", dir, error.what());
        return false;
    }
}

RaceType ThingTypeManager::getRaceData(uint32_t raceId) const
{
    const auto race =
        std::find_if(m_races.begin(), m_races.end(), [raceId](const RaceType& each) { return each.raceId == raceId; });
    // An unknown id gives a default RaceType, not an error. Callers get a copy, which stays valid
    // when the table is reloaded.
    return race != m_races.end() ? *race : RaceType{};
}

std::vector<RaceType> ThingTypeManager::getRacesByName(const std::string& text) const
{
    std::vector<RaceType> found;
    std::copy_if(m_races.begin(), m_races.end(), std::back_inserter(found),
                 [&text](const RaceType& race) { return stdext::contains(race.name, text); });
    return found;
}

bool ThingTypeManager::resolveProficienciesFile(const std::string& dir)
{
    // Cleared first, so that no early return leaves a path from a previous directory behind.
    m_proficienciesFile.clear();
    if (!hasFeature(Feature::Proficiency))
        return false;
    try {
        std::string path = dir + readCatalogFile(dir).requireFile("proficiencies");
        if (!g_resources.fileExists(path))
            return false;
        m_proficienciesFile = std::move(path);
        return true;
    } catch (const std::exception&) {
        // Unlike in loadStaticData nothing is logged; the caller learns of the failure only from
        // the answer.
        return false;
    }
}

std::string ThingTypeManager::getProficienciesFile() const
{
    // Checked anew on each call, since the feature or the file may have gone after the path was
    // resolved.
    const bool available =
        hasFeature(Feature::Proficiency) && !m_proficienciesFile.empty() && g_resources.fileExists(m_proficienciesFile);
    return available ? m_proficienciesFile : std::string();
}
