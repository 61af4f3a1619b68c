/*
 * Owns the tables of thing types, one per category, in which a thing's id is its index. init fills
 * them with a shared null type and must run before anything is looked up; loadDat then resizes
 * them and replaces the entries, and loadQvml changes types already loaded. Lookups return the
 * null type or null for ids that are not found. Resetting a table also marks the cached
 * proficiency list as stale, and collectUnusedTextures walks the tables in small steps to free
 * idle textures.
 */
#include "client/assets/thing_type_manager.h"

#include "client/assets/asset_catalog.h"
#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/qvml/qvml_document.h"
#include "framework/qvml/qvml_exception.h"
#include "framework/resources/file_stream.h"
#include "framework/resources/resource_manager.h"
#include "framework/script/lua_events.h"
#include "framework/util/cast.h"
#include "framework/util/exception.h"

#include <algorithm>
#include <iterator>

ThingTypeManager g_things;

namespace {

// This is also the order of the counts and records in a dat file, and categoryOf matches its tags
// by position, so entries cannot be reordered alone.
constexpr std::array categories{ThingCategory::Item, ThingCategory::Creature, ThingCategory::Effect,
                                ThingCategory::Missile};
constexpr size_t firstLegacyItemId = 100;

ThingCategory categoryOf(const QVMLNodePtr& node)
{
    constexpr std::array<std::string_view, thingCategoryCount> tags{"items", "creatures", "effects", "missiles"};
    const auto* tag = std::find(tags.begin(), tags.end(), node->tag());
    if (tag == tags.end())
        throw QVMLException(*node, "not a valid thing category");
    return categories[tag - tags.begin()];
}

} // namespace

ThingTypeManager::ThingTypeManager() = default;
ThingTypeManager::~ThingTypeManager() = default;

void ThingTypeManager::init()
{
    // Must exist before the tables are reset, as resetTable fills them with it.
    m_nullType = std::make_shared<ThingType>();
    for (const ThingCategory category : categories)
        resetTable(category, 0);
}

void ThingTypeManager::terminate()
{
    m_tables = {};
    m_nullType.reset();
    m_catalog.reset();
    m_proficienciesFile.clear();
    m_proficiencyThings.clear();
    m_proficiencyThingsStale = true;
}

bool ThingTypeManager::loadDat(const std::string& file)
{
    m_loaded = false;
    m_signature = 0;
    const std::string path = g_resources.guessFilePath(file, "dat");
    try {
        const FileStreamPtr stream = g_resources.openFile(path);
        stream->cache();
        m_signature = stream->getU32();
        for (const ThingCategory category : categories)
            resetTable(category, stream->getU16());

        for (const ThingCategory category : categories) {
            ThingTypeList& table = m_tables[static_cast<size_t>(category)];
            // Item ids below 100 have no record and keep the null type. The counter is wider than
            // an id on purpose: with a highest id of 65535 the table has 65536 entries, and a
            // 16-bit counter would wrap to 0 and never reach the end.
            for (size_t id = category == ThingCategory::Item ? firstLegacyItemId : 1; id < table.size(); ++id) {
                auto type = std::make_shared<ThingType>();
                type->unserialize(static_cast<uint16_t>(id), category, *stream);
                // A type enters the table only after its record was read in full. If a later
                // record throws, the earlier types stay in place while m_loaded remains false.
                table[id] = std::move(type);
            }
        }
    } catch (const std::exception& error) {
        g_logger.error("Failed to read dat '{}': {}'", path, error.what());
        return false;
    }

    m_loaded = true;
    g_lua.callGlobalField("g_things", "onLoadDat", path);
    return true;
}

bool ThingTypeManager::loadQvml(const std::string& file)
{
    const std::string path = g_resources.guessFilePath(file, "qvml");
    try {
        const auto document = QVMLDocument::parse(path);
        for (const QVMLNodePtr& categoryNode : document->children()) {
            const ThingCategory category = categoryOf(categoryNode);
            for (const QVMLNodePtr& node : categoryNode->children()) {
                const ThingTypePtr type = getThingType(stdext::cast<uint16_t>(node->tag()), category);
                // The null type is shared by all unfilled entries, so applying a node to it would
                // change every one of them. Nodes applied before the error keep their effect.
                if (type == m_nullType)
                    throw QVMLException(*node, "thing not found");
                type->unserializeQvml(*node);
            }
        }
        return true;
    } catch (const std::exception& error) {
        g_logger.error("Failed to read dat qvml '{}': {}'", path, error.what());
        return false;
    }
}

void ThingTypeManager::collectUnusedTextures()
{
    // Limits the work per call: a table of 1200 types takes three calls, up to 500, 1000 and 1200,
    // and the next call goes on with the next table.
    constexpr size_t typesPerStep = 500;
    constexpr int64_t idleMillis = 60'000;

    const ThingTypeList& table = m_tables[m_sweepTable];
    const size_t end = std::min(m_sweepPosition + typesPerStep, table.size());
    for (; m_sweepPosition < end; ++m_sweepPosition)
        table[m_sweepPosition]->releaseTexturesUnusedSince(g_clock.millis() - idleMillis);

    // A table may have shrunk since the last call. The loop above then does nothing and the sweep
    // moves on from here.
    if (m_sweepPosition >= table.size()) {
        m_sweepPosition = 0;
        m_sweepTable = (m_sweepTable + 1) % m_tables.size();
    }
}

const ThingTypePtr& ThingTypeManager::getThingType(uint16_t id, ThingCategory category) const
{
    // The result refers to the table entry itself, so it must not be kept across a reset of that
    // table.
    return getThingTypeRaw(id, category) ? m_tables[static_cast<size_t>(category)][id] : m_nullType;
}

ThingType* ThingTypeManager::getThingTypeRaw(uint16_t id, ThingCategory category) const
{
    ThingType* type = findThingType(id, category);
    if (!type)
        g_logger.error("Invalid thing type client id {} in category {}", id, static_cast<int>(category));
    return type;
}

const ThingTypeList& ThingTypeManager::getThingTypes(ThingCategory category) const
{
    if (category >= ThingCategory::None)
        throw stdext::exception("invalid thing type category {}", static_cast<int>(category));
    return m_tables[static_cast<size_t>(category)];
}

ThingTypeList ThingTypeManager::findThingTypeByAttr(ThingAttr attribute, ThingCategory category) const
{
    ThingTypeList found;
    // Tested here because getThingTypes throws for an invalid category, while this search just
    // returns an empty list.
    if (category < ThingCategory::None) {
        const ThingTypeList& table = getThingTypes(category);
        std::copy_if(table.begin(), table.end(), std::back_inserter(found),
                     [attribute](const ThingTypePtr& type) { return type->hasAttribute(attribute); });
    }
    return found;
}

std::string ThingTypeManager::getCyclopediaItemName(uint16_t id) const
{
    const ThingType* type = getThingTypeRaw(id, ThingCategory::Item);
    if (!type)
        return {};
    // The market name takes precedence over the type's own name, which serves when the former is
    // empty.
    return type->getMarketData().name.empty() ? type->getName() : type->getMarketData().name;
}

const ThingTypeList& ThingTypeManager::getProficiencyThings()
{
    // Rebuilds the list on the first call after a table reset and reuses it until the next one.
    // The flag is read and cleared in one step. Callers hold a reference, so a rebuild changes the
    // list they see.
    if (std::exchange(m_proficiencyThingsStale, false)) {
        const ThingTypeList& items = getThingTypes(ThingCategory::Item);
        m_proficiencyThings.clear();
        std::copy_if(items.begin(), items.end(), std::back_inserter(m_proficiencyThings),
                     [](const ThingTypePtr& type) { return type->getProficiencyId() > 0; });
    }
    return m_proficiencyThings;
}

ThingTypeList& ThingTypeManager::resetTable(ThingCategory category, size_t highestId)
{
    m_proficiencyThingsStale = true;
    ThingTypeList& table = m_tables[static_cast<size_t>(category)];
    // One entry more than the highest id, so that this id is itself a valid index; a highest id of
    // 0 leaves the single entry 0.
    table.assign(highestId + 1, m_nullType);
    return table;
}

const AssetCatalog& ThingTypeManager::readCatalogFile(const std::string& dir)
{
    std::string path = g_resources.resolvePath(dir + std::string(AssetCatalog::fileName));
    // The catalog is kept as long as the resolved path stays the same. Another path replaces it,
    // which ends the life of the object behind references returned earlier.
    if (!m_catalog || m_catalog->getPath() != path)
        m_catalog = std::make_unique<AssetCatalog>(std::move(path));
    return *m_catalog;
}
