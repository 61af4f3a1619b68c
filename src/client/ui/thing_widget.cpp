#include "client/ui/thing_widget.h"

#include "client/assets/game_config.h"
#include "client/things/thing.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/shader/shader_manager.h"

void UIThing::setShader(std::string_view name)
{
    m_shaderName = name;
    applyShader();
}

bool UIThing::hasShader() const
{
    const Thing* thing = getThing();
    return thing && g_shaders.getShaderById(thing->getShaderId());
}

void UIThing::applyShader() const
{
    if (Thing* thing = getThing())
        thing->setShader(m_shaderName);
}

int UIScaledThing::getThingId() const
{
    const Thing* thing = getThing();
    return thing ? static_cast<int>(thing->getId()) : 0;
}

void UIScaledThing::drawSelf(DrawPoolType pool)
{
    if (pool != DrawPoolType::FOREGROUND)
        return;
    const Rect rect = getRect();
    drawBackground(rect);
    drawImage(rect);
    if (m_thingVisible && getThing())
        drawThing();
    drawBorder(rect);
    drawIcon(rect);
    drawText(rect);
}

void UIScaledThing::drawScaled(Flip flip) const
{
    Thing& thing = *getThing();
    const int spriteSize = g_gameConfig.getSpriteSize();
    const int side = std::max(spriteSize, thing.getExactSize());

    g_drawPool.bindFrameBuffer({side, side});
    thing.draw(thing.getDisplacement().translated(side - spriteSize, side - spriteSize));
    g_drawPool.releaseFrameBuffer(getPaddingRect(), flip);
}
