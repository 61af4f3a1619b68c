/*
 * Computes the outfit palette at compile time and compares outfits. paletteColor makes each entry,
 * a grey directly or a colour through fromHsv, and getOutfitColor only reads the finished table.
 */
#include "client/assets/outfit.h"

#include <array>
#include <tuple>

namespace {

constexpr int paletteColumns = 19;
constexpr int paletteSize = 133;

// Outfits must look alike in every client, so the precision of each step below is part of the palette.
constexpr Color fromHsv(float hue, float saturation, float value)
{
    const float low = value * (1 - saturation);
    const float span = value - low;
    // In each sixth of the hue circle one channel stays at `value`, one at `low`, and the third
    // slides between them.
    const float sixths = hue * 6;
    if (hue < 1.0F / 6)
        return Color::fromFloats(value, low + span * sixths, low);
    if (hue < 1.0F / 3)
        return Color::fromFloats(value - span * (sixths - 1), value, low);
    if (hue < 1.0F / 2)
        return Color::fromFloats(low, value, low + span * (sixths - 2));
    if (hue < 2.0F / 3)
        return Color::fromFloats(low, value - span * (sixths - 3), value);
    if (hue < 5.0F / 6)
        return Color::fromFloats(low + span * (sixths - 4), low, value);
    return Color::fromFloats(value, low, value - span * (sixths - 5));
}

constexpr Color paletteColor(int index)
{
    struct Shade {
        float saturation;
        float value;
    };
    constexpr std::array<Shade, paletteSize / paletteColumns> rows{
        {{0.25F, 1}, {0.25F, 0.75F}, {0.5F, 0.75F}, {0.667F, 0.75F}, {1, 1}, {1, 0.75F}, {1, 0.5F}}};

    const int column = index % paletteColumns;
    // Greys darken down the rows: index 0 gives 1, index 19 about 0.857 and index 114 about 0.143,
    // so none is black.
    if (column == 0) {
        const float grey = 1 - static_cast<float>(index) * 0.007518797F;
        return Color::fromFloats(grey, grey, grey);
    }
    const Shade shade = rows[index / paletteColumns];
    // Index 24 is row 1, column 5: the hue is about 0.278, which gives red 0.625, green 0.75 and
    // blue 0.5625.
    return fromHsv(static_cast<float>(column * 0.05555555555555555), shade.saturation, shade.value);
}

constexpr auto palette = [] {
    std::array<Color, paletteSize> colors;
    for (int index = 0; index < paletteSize; ++index)
        colors[index] = paletteColor(index);
    return colors;
}();

} // namespace

Color getOutfitColor(int index)
{
    return palette[index >= 0 && index < paletteSize ? index : 0];
}

bool Outfit::operator==(const Outfit& other) const
{
    const auto looks = [](const Outfit& o) {
        // A new field counts in comparisons only once it is listed here. std::tie holds
        // references, so the shader string is not copied.
        return std::tie(o.category, o.id, o.auxId, o.head, o.body, o.legs, o.feet, o.addons, o.mount, o.familiar,
                        o.wings, o.aura, o.effect, o.shader);
    };
    return looks(*this) == looks(other);
}
