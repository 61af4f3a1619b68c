#pragma once

#include "framework/graphics/declarations.h"
#include "framework/graphics/draw/composition_mode.h"
#include "framework/util/color.h"
#include "framework/util/size.h"

#include <string>
#include <vector>

class QVMLNode;
using QVMLNodePtr = std::shared_ptr<QVMLNode>;

/// Everything in a particle system advances by this many seconds at a time, whatever the frame rate.
constexpr float particleStep = 0.0166f;
constexpr float radiansPerDegree = 0.017453294f;

/// The two ends may stand in either order.
struct RandomRange {
    float min = 0;
    float max = 0;

    float pick() const;
    /// Takes the value of a node with the tag `key` for both ends, or with "min-" or "max-" before it for one end.
    /// Ignores a node of any other tag.
    void read(const QVMLNode& node, std::string_view key, float factor = 1);
};

/// The template of one kind of particle. It never changes once it is loaded.
struct ParticleType {
    /// Reads a "Particle" node; throws when a value is malformed.
    void load(const QVMLNodePtr& node);

    std::string name;
    /// After loading there is one stop, a fraction of the life, for each colour, and at least one of each.
    std::vector<Color> colors;
    std::vector<float> colorsStops;
    TexturePtr texture;
    /// The same object as `texture`, when that is animated.
    AnimatedTexturePtr animatedTexture;
    CompositionMode compositionMode = CompositionMode::NORMAL;

    Size startSize{32, 32};
    Size finalSize{32, 32};
    RandomRange randomSizeMultiplier{1, 1};
    // Pixels, seconds and radians. The default of 360 radians covers the circle as well as any.
    RandomRange positionRadius{0, 3};
    RandomRange positionAngle{0, 360};
    RandomRange velocity{32, 64};
    RandomRange velocityAngle{0, 360};
    RandomRange acceleration{32, 64};
    RandomRange accelerationAngle{0, 360};
    RandomRange duration{0, 10};
    /// The age at which a particle stops moving; negative for never.
    float ignorePhysicsAfter = -1;
};

using ParticleTypePtr = std::shared_ptr<ParticleType>;
