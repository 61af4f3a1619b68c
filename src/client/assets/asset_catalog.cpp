/*
 * Turns the catalogue's JSON into file names and sprite sheets. The constructor parses the file
 * once and keeps the array; both queries walk that array anew on each call, reading entries
 * through textOf and numberOf, whose exceptions reach the caller. Entries of type "sprite" go
 * through makeSheet, which corrects an id range that overruns its sheet.
 */
#include "client/assets/asset_catalog.h"

#include "client/assets/sprite_sheet.h"
#include "framework/core/logger.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/exception.h"

#include <nlohmann/json.hpp>

struct AssetCatalog::Entries {
    nlohmann::json list;
};

namespace {

// The reference points into the entry, so it must not outlive the catalogue's list.
const std::string& textOf(const nlohmann::json& entry, const char* key)
{
    return entry.at(key).get_ref<const std::string&>();
}

int numberOf(const nlohmann::json& entry, const char* key)
{
    return stdext::saturate_cast<int>(entry.at(key).get<double>());
}

SpriteSheetPtr makeSheet(const nlohmann::json& entry)
{
    const std::string& file = textOf(entry, "file");
    const int layout = numberOf(entry, "spritetype");
    const int firstId = numberOf(entry, "firstspriteid");
    int lastId = numberOf(entry, "lastspriteid");

    // With 100 sprites per sheet and first id 1000, the last cell is 1099, and a lastspriteid of
    // 1200 becomes 1099. The sum has 64 bits because a first id near int's maximum would overflow.
    const int64_t lastCell = int64_t{firstId} + SpriteSheet::getSpritesPerSheet(layout) - 1;
    if (lastId > lastCell) {
        g_logger.debug("Sprite sheet '{}' lastspriteid {} exceeds capacity {}, clamping to {}", file, lastId, lastCell,
                       lastCell);
        lastId = static_cast<int>(lastCell);
    }
    return std::make_shared<SpriteSheet>(firstId, lastId, layout, file);
}

} // namespace

AssetCatalog::AssetCatalog(std::string path)
    : m_path(std::move(path)),
      m_entries(std::make_unique<Entries>(nlohmann::json::parse(g_resources.readFileContents(m_path))))
{
    if (!m_entries->list.is_array())
        throw stdext::exception("the catalogue is no JSON array");
}

// Must stand where Entries is complete, since unique_ptr cannot delete an incomplete type.
AssetCatalog::~AssetCatalog() = default;

std::string AssetCatalog::requireFile(std::string_view type) const
{
    // Points into the list, so that only the final match is copied. The loop has no early exit
    // because a later entry replaces an earlier one.
    const std::string* file = nullptr;
    for (const nlohmann::json& entry : m_entries->list) {
        if (textOf(entry, "type") == type)
            file = &textOf(entry, "file");
    }
    if (!file)
        throw stdext::exception("the catalogue has no '{}' entry", type);
    return *file;
}

std::vector<SpriteSheetPtr> AssetCatalog::makeSheets() const
{
    std::vector<SpriteSheetPtr> sheets;
    for (const nlohmann::json& entry : m_entries->list) {
        if (textOf(entry, "type") == "sprite")
            sheets.push_back(makeSheet(entry));
    }
    return sheets;
}
