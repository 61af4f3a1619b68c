#pragma once

#include "framework/util/size.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Image;

/// A run of consecutive sprite ids in a grid of 384 by 384 pixels, decoded when first needed. Any thread may use it.
class SpriteSheet {
public:
    static constexpr int edge = 384;

    enum class State : uint8_t { NotLoaded, Loading, Loaded };

    SpriteSheet(int firstId, int lastId, int layout, std::string file);

    /// The cell of a layout in pixels; 32 by 32 for an unknown one.
    static Size getSpriteSize(int layout);
    static int getSpritesPerSheet(int layout);

    Size getSpriteSize() const { return getSpriteSize(m_layout); }
    int getFirstId() const { return m_firstId; }
    int getLastId() const { return m_lastId; }
    State getState() const { return m_state; }

    /// Decodes the sheet's file, unless it is loaded or another thread is at it, and answers the state that this
    /// caller may rely on. A missing file fails quietly, a bad one with a log line; the next call tries again.
    State load(const std::string& directory);

    /// Both need a loaded sheet. An id beyond the grid is logged and gives no image.
    std::shared_ptr<Image> cutSprite(int id) const;
    std::shared_ptr<Image> toImage() const;

private:
    int m_firstId;
    int m_lastId;
    int m_layout;
    std::string m_file;
    std::atomic<State> m_state = State::NotLoaded;
    /// RGBA rows from the top; written before the state becomes Loaded, and never again.
    std::vector<uint8_t> m_pixels;
};

using SpriteSheetPtr = std::shared_ptr<SpriteSheet>;
