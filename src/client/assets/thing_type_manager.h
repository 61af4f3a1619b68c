#pragma once

#include "client/assets/race_type.h"
#include "client/assets/thing_type.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class AssetCatalog;

using ThingTypeList = std::vector<ThingTypePtr>;

/// Owns the thing types, in one table for each category, and the races. Logic thread only, except that drawing
/// tasks look types up while the logic thread waits for them.
///
/// Every loader logs one error line and returns false on failure; what it had done until then stays.
class ThingTypeManager {
public:
    ThingTypeManager();
    ~ThingTypeManager();

    void init();
    void terminate();

    /// The legacy thing-type file; fires g_things.onLoadDat.
    bool loadDat(const std::string& file);
    /// The catalogue, sheets and appearances of a directory, whose name must end with a separator. With the legacy
    /// assets, `dir` names an appearance file whose flags are laid over the loaded item types.
    bool loadAppearances(const std::string& dir);
    /// Overrides of single thing types.
    bool loadQvml(const std::string& file);
    bool loadStaticData(const std::string& dir);
    /// Only finds the file, and never logs; the scripts read it.
    bool resolveProficienciesFile(const std::string& dir);

    /// One step of an endless walk over all types that releases the textures not drawn for a minute.
    void collectUnusedTextures();

    bool isDatLoaded() const { return m_loaded; }
    uint32_t getDatSignature() const { return m_signature; }
    uint16_t getContentRevision() const { return static_cast<uint16_t>(m_signature); }
    /// Identifies the asset version in the login packet.
    const std::string& getAppearancesHash() const { return m_appearancesHash; }

    /// Whether 1 <= id < the length of the category's table. The slot may still hold the null type.
    bool isValidId(int64_t id, ThingCategory category) const { return id >= 1 && hasSlot(id, category); }
    /// Null, without a log line, for an id outside the table.
    ThingType* findThingType(uint16_t id, ThingCategory category) const
    {
        return hasSlot(id, category) ? m_tables[static_cast<size_t>(category)][id].get() : nullptr;
    }
    /// For an id outside the table these two log an error, and answer the null type and null respectively.
    const ThingTypePtr& getThingType(uint16_t id, ThingCategory category) const;
    ThingType* getThingTypeRaw(uint16_t id, ThingCategory category) const;
    /// Stands in every slot that no loaded type fills.
    const ThingTypePtr& getNullThingType() const { return m_nullType; }

    /// Indexed by client id. Throws for a category without a table.
    const ThingTypeList& getThingTypes(ThingCategory category) const;
    ThingTypeList findThingTypeByAttr(ThingAttr attribute, ThingCategory category) const;
    /// The item's market name if it has one, else its name.
    std::string getCyclopediaItemName(uint16_t id) const;

    /// Monsters, then bosses.
    const std::vector<RaceType>& getRaces() const { return m_races; }
    /// The first race with that id, or an empty record.
    RaceType getRaceData(uint32_t raceId) const;
    /// The races whose name contains `text`, case-sensitively.
    std::vector<RaceType> getRacesByName(const std::string& text) const;

    std::string getProficienciesFile() const;
    /// The item types with a proficiency id.
    const ThingTypeList& getProficiencyThings();

private:
    bool hasSlot(int64_t id, ThingCategory category) const
    {
        const auto table = static_cast<size_t>(category);
        return table < m_tables.size() && static_cast<uint64_t>(id) < m_tables[table].size();
    }
    ThingTypeList& resetTable(ThingCategory category, size_t highestId);

    /// Reads the directory's catalogue, unless it is the one read last.
    const AssetCatalog& readCatalogFile(const std::string& dir);
    void readAppearancesHash(const std::string& dir);
    void loadCatalogAppearances(const std::string& dir);
    void layFlagsOverItems(const std::string& file);

    std::array<ThingTypeList, thingCategoryCount> m_tables;
    ThingTypePtr m_nullType;
    std::vector<RaceType> m_races;
    bool m_loaded = false;
    uint32_t m_signature = 0;
    std::string m_appearancesHash;
    std::unique_ptr<AssetCatalog> m_catalog;
    std::string m_proficienciesFile;
    ThingTypeList m_proficiencyThings;
    bool m_proficiencyThingsStale = true;
    size_t m_sweepTable = 0;
    size_t m_sweepPosition = 0;
};

extern ThingTypeManager g_things;
