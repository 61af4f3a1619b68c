/*
 * Finds the sheet that holds a sprite id, has it load from the catalogue's directory and cuts out
 * or saves the image. setSheets builds a complete index before swapping it into m_index, and each
 * lookup works on one loaded copy of that pointer, so a swap or an unload never disturbs a lookup
 * under way.
 */
#include "client/assets/sprite_appearances.h"

#include "framework/graphics/image/image.h"

#include <limits>
#include <map>

SpriteAppearances g_spriteAppearances;

/// The sheets by sprite id. Never changed once built.
class SpriteAppearances::SheetIndex {
public:
    SheetIndex(const std::vector<SpriteSheetPtr>& sheets, std::string directory) : m_directory(std::move(directory))
    {
        // Where ranges overlap the first sheet wins, so it is laid down last.
        for (auto sheet = sheets.rbegin(); sheet != sheets.rend(); ++sheet)
            cover(*sheet);
    }

    // The map starts with a null run at the lowest key, which no sheet replaces, so there is
    // always a run before upper_bound.
    const SpriteSheetPtr& find(int64_t id) const { return std::prev(m_runs.upper_bound(id))->second; }
    const std::string& getDirectory() const { return m_directory; }

private:
    void cover(const SpriteSheetPtr& sheet)
    {
        const int64_t begin = sheet->getFirstId();
        // Widened before the addition, so that the highest possible last id does not overflow.
        const int64_t end = int64_t{sheet->getLastId()} + 1;
        if (begin >= end)
            return;
        // The run that covers `end` is split there first, or the erasure would lose its tail.
        // Laying 10 to 19 over a run of 5 to 29 stores the old sheet at 20 and the new one at 10,
        // which leaves 5 to 9, 10 to 19 and 20 to 29.
        m_runs.try_emplace(end, find(end));
        m_runs.erase(m_runs.lower_bound(begin), m_runs.find(end));
        m_runs.emplace(begin, sheet);
    }

    /// A run of ids lasts from its key to the next one; the runs between sheets hold null.
    std::map<int64_t, SpriteSheetPtr> m_runs{{std::numeric_limits<int64_t>::min(), nullptr}};
    std::string m_directory;
};

void SpriteAppearances::setSheets(const std::vector<SpriteSheetPtr>& sheets, std::string directory)
{
    m_index.store(std::make_shared<const SheetIndex>(sheets, std::move(directory)));
}

void SpriteAppearances::unload()
{
    m_index.store(nullptr);
}

SpriteSheetPtr SpriteAppearances::getSheetBySpriteId(int id) const
{
    const auto index = m_index.load();
    return index && id != 0 ? index->find(id) : nullptr;
}

ImagePtr SpriteAppearances::getSpriteImage(int id, bool& loading) const
{
    const SpriteSheetPtr sheet = getLoadedSheet(id, loading);
    return sheet ? sheet->cutSprite(id) : nullptr;
}

void SpriteAppearances::saveSpriteToFile(int id, const std::string& path) const
{
    bool loading = false;
    if (const ImagePtr image = getSpriteImage(id, loading))
        image->savePNG(path);
}

void SpriteAppearances::saveSheetToFileBySprite(int id, const std::string& path) const
{
    bool loading = false;
    if (const SpriteSheetPtr sheet = getLoadedSheet(id, loading))
        sheet->toImage()->savePNG(path);
}

// Leaves `loading` as it was when no sheet holds the id, so callers start with false.
SpriteSheetPtr SpriteAppearances::getLoadedSheet(int id, bool& loading) const
{
    const auto index = m_index.load();
    SpriteSheetPtr sheet = index && id != 0 ? index->find(id) : nullptr;
    if (!sheet)
        return nullptr;

    const SpriteSheet::State state = sheet->load(index->getDirectory());
    // Null with `loading` unset tells the caller that the sheet failed to load, not that it should
    // ask again.
    loading = state == SpriteSheet::State::Loading;
    return state == SpriteSheet::State::Loaded ? sheet : nullptr;
}
