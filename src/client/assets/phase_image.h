#pragma once

#include "client/assets/sprite_layout.h"
#include "client/assets/thing_category.h"
#include "framework/util/rect.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Image;
class Texture;

/// What the images of a thing type are composed from. It is taken on the recording thread, so that a build on the
/// thread pool reads nothing that scripts can change meanwhile.
struct PhaseRecipe {
    uint16_t id = 0;
    ThingCategory category = ThingCategory::None;
    std::string name;
    /// In tiles.
    Size size;
    int spriteSize = 0;
    /// A sprite is a whole frame from a sheet, not one tile of it.
    bool wholeFrames = false;
    SpriteLayout layout;
    std::span<const uint32_t> sprites;
    std::string customImage;
    bool translucent = false;

    /// A creature with a second layer has four colour masks beside each plain frame. Every other type has all its
    /// layers painted into one frame.
    bool hasMasks() const { return category == ThingCategory::Creature && layout.layers >= 2; }
    int patternCount() const { return layout.patternX * layout.patternY * layout.patternZ; }
    int frameCount() const;
};

/// Where a frame lies in its phase's image.
struct PhaseFrame {
    /// Empty for a frame that the image has no room for.
    Rect cell;
    /// The part of the cell that holds its visible pixels; inverted when there are none.
    Rect content;

    Point contentOffset() const { return content.topLeft() - cell.topLeft(); }
};

/// All frames of one animation phase, side by side.
struct PhaseImage {
    /// Null when the type has no usable frame.
    std::shared_ptr<Image> image;
    /// May end before the recipe's frame count.
    std::vector<PhaseFrame> frames;
};

/// A finished phase of a thing type.
struct PhaseTexture {
    std::shared_ptr<Texture> texture;
    std::vector<PhaseFrame> frames;
    int frameCount = 0;

    /// Null unless the frame exists and has a cell.
    const PhaseFrame* findFrame(int64_t index) const
    {
        return static_cast<uint64_t>(index) < frames.size() && frames[index].cell.isValid() ? &frames[index] : nullptr;
    }
};

/// Paints the phase from g_sprites, or only measures the frames of `customImage` when there is one. Gives nothing
/// when a sprite source is busy or a sheet sprite is missing; the latter is logged.
std::optional<PhaseImage> composePhase(const PhaseRecipe& recipe, int phase, std::shared_ptr<Image> customImage);
