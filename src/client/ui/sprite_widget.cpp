#include "client/ui/sprite_widget.h"

#include "client/assets/sprite_manager.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/texture/texture.h"
#include "framework/ui/style/style_keys.h"

namespace {

constexpr StyleKey<UISprite> spriteKeys[] = {
    {"sprite-id", setter<&UISprite::setSpriteId>},
    {"sprite-visible", setter<&UISprite::setSpriteVisible>},
    {"sprite-color", setter<&UISprite::setSpriteColor>},
};

} // namespace

void UISprite::drawSelf(DrawPoolType pool)
{
    if (pool != DrawPoolType::FOREGROUND)
        return;
    if (m_sourceWasBusy)
        loadSprite();

    const Rect rect = getRect();
    drawBackground(rect);
    drawImage(rect);
    if (m_spriteVisible && m_texture)
        g_drawPool.addTexturedRect(getPaddingRect(), m_texture, m_spriteColor);
    drawBorder(rect);
    drawIcon(rect);
    drawText(rect);
}

void UISprite::setSpriteId(int id)
{
    if (!g_sprites.isLoaded())
        return;
    m_spriteId = id;
    loadSprite();
}

void UISprite::loadSprite()
{
    m_texture = nullptr;
    m_sourceWasBusy = false;
    if (m_spriteId <= 0)
        return;
    if (ImagePtr image = g_sprites.getSpriteImage(static_cast<uint32_t>(m_spriteId), m_sourceWasBusy)) {
        m_texture = std::make_shared<Texture>(std::move(image));
        m_texture->allowAtlasCache();
    }
}

void UISprite::onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    applyStyleKeys(spriteKeys, *this, *styleNode);
}
