/*
 * Gives a widget particle effects: the particle manager creates them, the widget lists them, and
 * drawing clips them to the padding rect. Clearing hands each listed effect back to the manager
 * before the list is emptied.
 */
#include "framework/ui/particles.h"

#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/particles/particle_effect.h"
#include "framework/ui/style/style_keys.h"

namespace {

// `effect` adds rather than replaces, so two such keys give two effects.
constexpr StyleKey<UIParticles> particleKeys[] = {
    {"effect", setter<&UIParticles::addEffect>},
    {"reference-pos", setter<&UIParticles::setReferencePos>},
};

} // namespace

void UIParticles::addEffect(const std::string& name)
{
    // The list is cleared on destruction, and an effect added later would miss that.
    if (isDestroyed())
        return;
    if (ParticleEffectPtr effect = g_particles.createEffect(name))
        m_effects.push_back(std::move(effect));
}

void UIParticles::setEffect(const std::string& name)
{
    clearEffects();
    addEffect(name);
}

void UIParticles::clearEffects()
{
    for (const ParticleEffectPtr& effect : m_effects)
        g_particles.removeEffect(effect);
    m_effects.clear();
}

Point UIParticles::getEffectOrigin() const
{
    // One negative fraction alone does not select the centre. With 0.5 and 0.25, a widget of 200
    // by 100 has its origin 100 right of and 25 below its position.
    if (m_referencePos.x < 0 && m_referencePos.y < 0)
        return getCenter();
    return getPosition().translated(stdext::multiply(getWidth(), m_referencePos.x),
                                    stdext::multiply(getHeight(), m_referencePos.y));
}

void UIParticles::drawSelf(DrawPoolType pool)
{
    if (pool != DrawPoolType::FOREGROUND)
        return;
    UIWidget::drawSelf(pool);

    // The clipping of the ancestors stays in force. To the pool an empty clip rect means none.
    const Rect outerClip = g_drawPool.getClipRect();
    const Rect clip = outerClip.isValid() ? outerClip.intersection(getPaddingRect()) : getPaddingRect();
    if (clip.isEmpty())
        return;
    g_drawPool.setClipRect(clip);
    for (const ParticleEffectPtr& effect : m_effects)
        effect->draw(getEffectOrigin());
    // The pool is shared, so the clip found on entry is put back for what is drawn next.
    g_drawPool.setClipRect(outerClip);
}

void UIParticles::parseCustomStyle(const QVMLNodePtr& styleNode)
{
    applyStyleKeys(particleKeys, *this, *styleNode);
}
