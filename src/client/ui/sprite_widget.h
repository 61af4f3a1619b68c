#pragma once

#include "framework/ui/widget.h"

/// Shows one bare sprite of the game's assets, stretched over the padding rect.
class UISprite final : public UIWidget {
public:
    void drawSelf(DrawPoolType pool) override;

    /// Ignored until the sprites are loaded. The id is kept whole, so that what is reported is what is drawn.
    void setSpriteId(int id);
    void clearSprite() { setSpriteId(0); }
    int getSpriteId() const { return m_spriteId; }
    bool hasSprite() const { return m_texture != nullptr; }
    void setSpriteColor(Color color) { m_spriteColor = color; }
    void setSpriteVisible(bool visible) { m_spriteVisible = visible; }

protected:
    void onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode) override;

private:
    void loadSprite();

    TexturePtr m_texture;
    int m_spriteId = 0;
    Color m_spriteColor;
    bool m_spriteVisible = true;
    /// A worker was using the sprite's source, so the next drawing asks again.
    bool m_sourceWasBusy = false;
};
