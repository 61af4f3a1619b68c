/*
 * Describes the standard things and paints their frames so that a pixel tells which thing, pattern
 * and phase is on the screen. The asset writers call makeFrame() for each frame; it uses the
 * thing's own painter or else fills its area with testColor(). That colour depends on nothing but
 * its arguments, so a test can work out what to expect without reading the assets.
 */
#include "support/client_assets/test_things.h"

#include "support/client_assets/asset_formats.h"

#include <array>

namespace {

// Layer 0 has a different area for each y: the body, then a small square at the upper left and one
// at the upper right, so both can be seen beside the body. Layer 1 paints only for y 0 and leaves
// the other frames as they are. A y above 2 throws.
void paintHuman(Image& frame, const SpriteLayout::Index& index)
{
    constexpr std::array areas{Rect(8, 4, 16, 24), Rect(0, 4, 8, 8), Rect(24, 4, 8, 8)};
    constexpr std::array bands{Color(255, 255, 0), Color(255, 0, 0), Color(0, 255, 0), Color(0, 0, 255)};
    if (index.layer == 0) {
        fillRect(frame, areas.at(index.y),
                 testColor(ThingCategory::Creature, TestLook::human, index.x, index.y, index.z, index.phase));
    } else if (index.y == 0) {
        // Four bands of six pixels start at y 4, 10, 16 and 22 and cover the 24-pixel body
        // exactly: yellow, red, green and blue from the top.
        for (int band = 0; band < 4; ++band)
            fillRect(frame, Rect(8, 4 + 6 * band, 16, 6), bands.at(band));
    }
}

} // namespace

// A painter takes precedence over the area, and an empty area means the whole frame. The layer
// does not enter the colour, so without a painter all layers look alike.
ImagePtr TestThing::makeFrame(const SpriteLayout::Index& index) const
{
    auto frame = std::make_shared<Image>(size * 32);
    if (paint)
        paint(*frame, index);
    else
        fillRect(*frame, area.isEmpty() ? Rect(Point(), frame->getSize()) : area,
                 testColor(category, id, index.x, index.y, index.z, index.phase));
    return frame;
}

Color testColor(ThingCategory category, uint16_t id, int x, int y, int z, int phase)
{
    // Red stands for id and category, green for phase and z, blue for x and y. Phase 2 with z 1
    // gives a green of 215, and x 3 with y 2 a blue of 185. Colours stay distinct only for x below
    // 4 and z below 2: x 4 would equal the next y, and z 2 the next phase. Ids 100 apart share a
    // colour, and id % 100 should stay at 13 or less to keep red within 255.
    return {20 + id % 100 * 16 + static_cast<int>(category) * 4, 90 + 50 * phase + 25 * z, 20 + 15 * (x + 4 * y)};
}

// Things without an area, such as the grounds and the wall, cover their tile completely; the
// others leave part of it free.
std::vector<TestThing> standardThings()
{
    using enum ThingAttr;
    constexpr auto creature = ThingCategory::Creature;
    constexpr auto effect = ThingCategory::Effect;
    // Leaves a rim of eight pixels in a 32-pixel tile, where a test can still see what lies
    // underneath.
    constexpr Rect middle(8, 8, 16, 16);
    return {
        {.id = TestItem::ground, .attributes = {{Ground, 150}, {FullGround}, {NotMoveable}, {MinimapColor, 24}}},
        {.id = TestItem::slowGround, .attributes = {{Ground, 300}, {FullGround}, {NotMoveable}, {MinimapColor, 121}}},
        {.id = TestItem::border, .attributes = {{GroundBorder}, {NotMoveable}}, .area = {0, 0, 32, 8}},
        {.id = TestItem::wall,
         .attributes =
             {{OnBottom}, {NotWalkable}, {NotMoveable}, {BlockProjectile}, {NotPathable}, {MinimapColor, 186}}},
        {.id = TestItem::tree,
         .attributes = {{OnBottom}, {NotWalkable}, {NotMoveable}, {NotPathable}},
         .size = {2, 2},
         .area = {8, 8, 56, 56}},
        {.id = TestItem::arch, .attributes = {{OnTop}, {NotMoveable}}, .area = {0, 0, 32, 16}},
        {.id = TestItem::coins,
         .attributes = {{Stackable}, {Pickupable}},
         .patternX = 4,
         .patternY = 2,
         .area = middle},
        {.id = TestItem::bag, .attributes = {{Container}, {Pickupable}, {Cloth, 3}}, .area = middle},
        {.id = TestItem::vial,
         .attributes = {{FluidContainer}, {Pickupable}, {MultiUse}},
         .patternX = 4,
         .patternY = 3,
         .area = middle},
        {.id = TestItem::splash,
         .attributes = {{Splash}, {OnBottom}, {NotMoveable}},
         .patternX = 4,
         .patternY = 3,
         .area = middle},
        {.id = TestItem::torch, .attributes = {{Light, 6, 206}, {Pickupable}}, .phases = 2, .area = middle},
        {.id = TestItem::crate, .attributes = {{Elevation, 8}}, .area = middle},
        {.id = TestItem::sword, .attributes = {{Pickupable}, {MultiUse}}, .area = middle},
        {.category = creature,
         .id = TestLook::human,
         .layers = 2,
         .patternX = 4,
         .patternY = 3,
         .patternZ = 2,
         .phases = 3,
         .paint = paintHuman},
        {.category = creature, .id = TestLook::monster, .patternX = 4, .phases = 3, .area = {4, 4, 24, 24}},
        {.category = creature, .id = TestLook::mount, .patternX = 4, .phases = 3, .area = {0, 20, 32, 12}},
        {.category = effect, .id = TestEffect::spark, .phases = 3, .area = middle},
        {.category = effect, .id = TestEffect::invisible, .phases = 3, .area = middle},
        {.category = ThingCategory::Missile,
         .id = TestMissile::arrow,
         .patternX = 3,
         .patternY = 3,
         .area = {12, 12, 8, 8}},
    };
}
