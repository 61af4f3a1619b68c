#pragma once

#include "client/assets/shared_slot.h"
#include "client/assets/sprite_sheet.h"

#include <memory>
#include <string>
#include <vector>

/// The sprite sheets of the appearance catalogue. The logic thread replaces them; any thread may ask for sprites, and
/// keeps what it is reading alive.
class SpriteAppearances {
public:
    /// `directory` is put in front of each sheet's file name as it stands.
    void setSheets(const std::vector<SpriteSheetPtr>& sheets, std::string directory);
    void unload();

    /// The first sheet in catalogue order that holds the id, loaded or not; none for id 0.
    SpriteSheetPtr getSheetBySpriteId(int id) const;

    /// A new image. Without one, `loading` is set if another thread is decoding the sheet: ask again later.
    std::shared_ptr<Image> getSpriteImage(int id, bool& loading) const;

    /// Both write a PNG file, or nothing when the sprite is not to be had.
    void saveSpriteToFile(int id, const std::string& path) const;
    void saveSheetToFileBySprite(int id, const std::string& path) const;

private:
    class SheetIndex;

    SpriteSheetPtr getLoadedSheet(int id, bool& loading) const;

    SharedSlot<const SheetIndex> m_index;
};

extern SpriteAppearances g_spriteAppearances;
