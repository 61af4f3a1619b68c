/*
 * Reads a "Particle" node into the settings that its particles draw their random values from. Two
 * tables map tags to fields: one for ranges, matched by the end of the tag, and one for the other
 * keys, matched whole. Each child node is tried against both, in file order, so a later tag
 * overrides an earlier one. Afterwards load fills in defaults and checks that colours and stops
 * fit together.
 */
#include "framework/graphics/particles/particle_type.h"

#include "framework/graphics/texture/animated_texture.h"
#include "framework/graphics/texture/texture_manager.h"
#include "framework/qvml/qvml_node.h"
#include "framework/util/cast.h"
#include "framework/util/exception.h"
#include "framework/util/random.h"
#include "framework/util/strings.h"

namespace {

// Ties a tag to a range of the type. The factor is applied once on reading, so angles written in
// degrees are stored and picked in radians.
struct RangeKey {
    std::string_view key;
    RandomRange ParticleType::*range;
    float factor = 1;
};

constexpr RangeKey rangeKeys[] = {
    {"position-radius", &ParticleType::positionRadius},
    {"position-angle", &ParticleType::positionAngle, radiansPerDegree},
    {"velocity", &ParticleType::velocity},
    {"velocity-angle", &ParticleType::velocityAngle, radiansPerDegree},
    {"acceleration", &ParticleType::acceleration},
    {"acceleration-angle", &ParticleType::accelerationAngle, radiansPerDegree},
    {"duration", &ParticleType::duration},
};

constexpr std::pair<std::string_view, CompositionMode> compositionModes[] = {
    {"normal", CompositionMode::NORMAL},
    {"multiply", CompositionMode::MULTIPLY},
    {"addition", CompositionMode::ADD},
};

void readSizeMultiplier(ParticleType& type, const QVMLNode& node)
{
    const auto bounds = node.value<PointF>();
    type.randomSizeMultiplier = {bounds.x, bounds.y};
}

void readColors(ParticleType& type, const QVMLNode& node)
{
    // Clearing first makes a repeated key replace the earlier list instead of adding to it.
    type.colors.clear();
    for (const std::string& piece : stdext::split(node.value<std::string>()))
        type.colors.push_back(stdext::cast<Color>(piece));
}

void readColorsStops(ParticleType& type, const QVMLNode& node)
{
    type.colorsStops.clear();
    for (const std::string& piece : stdext::split(node.value<std::string>())) {
        double stop = 0;
        if (!stdext::parse_double(piece, stop))
            stdext::throw_cast_exception();
        type.colorsStops.push_back(static_cast<float>(stop));
    }
}

void readTexture(ParticleType& type, const QVMLNode& node)
{
    type.texture = g_textures.getTexture(node.value<std::string>(), false);
    // Null unless the texture is an animated one. Both pointers then refer to the same object, and
    // particles use this one to choose the frame.
    type.animatedTexture = std::dynamic_pointer_cast<AnimatedTexture>(type.texture);
}

void readCompositionMode(ParticleType& type, const QVMLNode& node)
{
    // An unknown name matches nothing and leaves the mode as it was.
    for (const auto& [name, mode] : compositionModes) {
        if (node.value<std::string>() == name)
            type.compositionMode = mode;
    }
}

// Assigns the node's value to each listed field, converted to the type of that field. This lets
// "size" set both the start and the final size; a "start-size" further down the file then changes
// only the first.
template<auto... fields>
void readInto(ParticleType& type, const QVMLNode& node)
{
    ((type.*fields = node.value<std::remove_reference_t<decltype(type.*fields)>>()), ...);
}

constexpr std::pair<std::string_view, void (*)(ParticleType&, const QVMLNode&)> otherKeys[] = {
    {"name", readInto<&ParticleType::name>},
    {"ignore-physics-after", readInto<&ParticleType::ignorePhysicsAfter>},
    {"size", readInto<&ParticleType::startSize, &ParticleType::finalSize>},
    {"start-size", readInto<&ParticleType::startSize>},
    {"final-size", readInto<&ParticleType::finalSize>},
    {"random-size-multiplier", readSizeMultiplier},
    {"colors", readColors},
    {"colors-stops", readColorsStops},
    {"texture", readTexture},
    {"composition-mode", readCompositionMode},
};

} // namespace

float RandomRange::pick() const
{
    return stdext::random_range(min, max);
}

// Accepts the bare key, which sets both bounds, or the key after "min-" or "max-", which sets one.
// For "min-velocity-angle" with 90, the key "velocity-angle" leaves the prefix "min-", so only the
// minimum becomes 90 degrees in radians. With another prefix nothing changes.
void RandomRange::read(const QVMLNode& node, std::string_view key, float factor)
{
    const std::string_view tag = node.tag();
    if (!tag.ends_with(key))
        return;
    const std::string_view prefix = tag.substr(0, tag.size() - key.size());
    if (prefix.empty() || prefix == "min-")
        min = node.value<float>() * factor;
    if (prefix.empty() || prefix == "max-")
        max = node.value<float>() * factor;
}

void ParticleType::load(const QVMLNodePtr& node)
{
    for (const QVMLNodePtr& child : node->children()) {
        for (const auto& [key, range, factor] : rangeKeys)
            (this->*range).read(*child, key, factor);
        for (const auto& [key, read] : otherKeys) {
            if (child->tag() == key)
                read(*this, *child);
        }
    }

    // Particles index the colours from 0 without a test, so there has to be at least one.
    if (colors.empty())
        colors.push_back(Color::white.withAlpha(128));
    if (colorsStops.empty())
        colorsStops.push_back(0);
    // Particles use one index for both lists, so a shorter list of stops would be read past its
    // end. Two colours without stops also fail here, since the default supplies a single stop.
    if (colors.size() != colorsStops.size())
        throw stdext::exception("particle colors must be equal to colorstops-1");
    // Particles draw the texture at sizes that change over their life, hence the smoothing and the
    // mipmaps.
    if (texture) {
        texture->setSmooth(true);
        texture->buildHardwareMipmaps();
    }
}
