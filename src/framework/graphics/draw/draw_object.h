#pragma once

#include "framework/graphics/draw/composition_mode.h"
#include "framework/graphics/draw/coords_buffer.h"
#include "framework/graphics/draw/matrix3.h"
#include "framework/util/color.h"

#include <functional>

class TextureAtlas;

/// Work that is recorded now and runs on the main thread, possibly in several frames. It must own what it uses.
using DrawAction = std::function<void()>;

/// The painter's state that a draw was recorded with. It keeps its program and texture alive.
struct PoolState {
    Matrix3 transformMatrix;
    float opacity = 1.0F;
    CompositionMode compositionMode = CompositionMode::NORMAL;
    BlendEquation blendEquation = BlendEquation::ADD;
    Rect clipRect; ///< An invalid one clips nothing.
    PainterShaderProgramPtr shaderProgram;
    DrawAction action; ///< Sets the program's own uniforms.
    Color color = Color::white;
    TexturePtr texture;
    uint64_t hash = 0;

    /// Main thread. Applies the state to the painter, and offers its texture to the atlas, if there is one.
    void execute(TextureAtlas* atlas) const;
};

enum class DrawMethodType : uint32_t { RECT, TRIANGLE, REPEATED_RECT, BOUNDING_RECT, UPSIDEDOWN_RECT };

/// The geometry of one draw.
struct DrawMethod {
    DrawMethodType type = DrawMethodType::RECT;
    Rect dest;
    Rect src;
    Point a, b, c;
    uint16_t innerLineWidth = 0;
};

/// Either an action, or triangles with their state.
struct DrawObject {
    DrawAction action;
    std::unique_ptr<CoordsBuffer> coords;
    PoolState state;

    /// A state's action may set other uniforms each time, so such an object never takes in another draw.
    bool accepts(uint64_t stateHash) const { return coords && state.hash == stateHash && !state.action; }
};
