#pragma once

#include "client/assets/sprite_layout.h"
#include "client/assets/thing_category.h"
#include "client/assets/thing_flags.h"
#include "framework/graphics/image/image.h"
#include "framework/util/rect.h"

#include <functional>
#include <string>
#include <vector>

/// A thing type, described apart from any file format.
struct TestThing {
    struct Attribute {
        ThingAttr attribute;
        int first = 0;  ///< Ground speed, light intensity, elevation, displacement x ...
        int second = 0; ///< Light colour, displacement y.
    };

    ThingCategory category = ThingCategory::Item;
    uint16_t id = 0;
    /// What a format cannot say is left out of it.
    std::vector<Attribute> attributes;
    /// Further AppearanceFlags in protobuf's text format, such as "ammo: true"; not for the legacy file.
    std::string appearanceFlags;
    /// In tiles, at most 2 by 2.
    Size size{1, 1};
    int layers = 1;
    int patternX = 1;
    int patternY = 1;
    int patternZ = 1;
    /// A creature's first phase is its idle group and the others its moving group.
    int phases = 1;
    /// The part of each frame that is filled with testColor(); all of it when empty.
    Rect area;
    /// Paints a transparent frame in place of that.
    std::function<void(Image& frame, const SpriteLayout::Index& index)> paint;

    ImagePtr makeFrame(const SpriteLayout::Index& index) const;
};

/// How long every phase lasts where the format has animators. Effects run once, everything else endlessly.
inline constexpr int testPhaseMillis = 100;

/// The opaque colour of a frame; it differs between the standard things and between their frames.
Color testColor(ThingCategory category, uint16_t id, int x = 0, int y = 0, int z = 0, int phase = 0);

/// The ids of standardThings(). Unless said otherwise a frame is one tile, filled with its testColor().
namespace TestItem {
inline constexpr uint16_t ground = 100;     ///< Full ground, speed 150, minimap colour 24.
inline constexpr uint16_t slowGround = 101; ///< Full ground, speed 300, minimap colour 121.
inline constexpr uint16_t border = 102;     ///< Ground border; the top 8 rows.
inline constexpr uint16_t wall = 103;       ///< On bottom; blocks steps, paths and projectiles; minimap colour 186.
inline constexpr uint16_t tree = 104;       ///< 2 by 2 tiles, filled from (8, 8) on; on bottom, blocks steps and paths.
inline constexpr uint16_t arch = 105;       ///< On top; the top 16 rows.
inline constexpr uint16_t coins = 106;      ///< Stackable, 4 x 2 patterns. From here on only (8, 8, 16, 16) is filled.
inline constexpr uint16_t bag = 107;        ///< Container, cloth slot 3.
inline constexpr uint16_t vial = 108;       ///< Fluid container, 4 x 3 patterns.
inline constexpr uint16_t splash = 109;     ///< Splash on bottom, 4 x 3 patterns.
inline constexpr uint16_t torch = 110;      ///< Light of intensity 6 and colour 206; two phases.
inline constexpr uint16_t crate = 111;      ///< Elevation 8.
inline constexpr uint16_t sword = 112;      ///< Pickupable and multi-use, nothing else.
} // namespace TestItem

/// Four directions and three phases each, without displacement.
namespace TestLook {
/// Fills (8, 4, 16, 24), which its mask layer cuts into four bands of six rows: yellow, red, green and blue from the
/// top. Addon 1 (y = 1) is (0, 4, 8, 8) and addon 2 is (24, 4, 8, 8); z = 1 is the mounted pose.
inline constexpr uint16_t human = 1;
inline constexpr uint16_t monster = 2; ///< Fills (4, 4, 24, 24); no masks.
inline constexpr uint16_t mount = 3;   ///< Fills (0, 20, 32, 12).
} // namespace TestLook

/// Three phases that fill (8, 8, 16, 16).
namespace TestEffect {
inline constexpr uint16_t spark = 1;
inline constexpr uint16_t invisible = 13;
} // namespace TestEffect

namespace TestMissile {
inline constexpr uint16_t arrow = 1; ///< 3 x 3 patterns that fill (12, 12, 8, 8).
} // namespace TestMissile

std::vector<TestThing> standardThings();
