/*
 * Puts a recorded state onto the painter in one pass, then offers its texture to the atlas when
 * one is given.
 */
#include "framework/graphics/draw/draw_object.h"

#include "framework/graphics/gl/painter.h"
#include "framework/graphics/texture/texture_atlas.h"

void PoolState::execute(TextureAtlas* atlas) const
{
    Painter& painter = *g_painter;
    painter.setColor(color);
    painter.setOpacity(opacity);
    painter.setCompositionMode(compositionMode);
    painter.setBlendEquation(blendEquation);
    painter.setClipRect(clipRect);
    painter.setShaderProgram(shaderProgram.get());
    painter.setTransformMatrix(transformMatrix);
    // Runs after the program is set, because it sets that program's own uniforms.
    if (action)
        action();

    painter.setTexture(texture);
    if (texture) {
        texture->touch();
        if (atlas && texture->canCacheInAtlas())
            atlas->placeTexture(*texture);
    }
}
