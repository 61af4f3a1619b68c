/*
 * Keeps one opacity per known source in a table indexed by the source's number; a number past its
 * end is ignored when set and reads as fully opaque, so unknown server values need no special
 * case.
 */
#include "client/things/effect_source.h"

#include <cstddef>

EffectOpacities g_effectOpacities;

void EffectOpacities::setEffectOpacity(EffectSource source, float opacity)
{
    if (const auto index = static_cast<size_t>(source); index < m_effects.size())
        m_effects[index] = opacity;
}

float EffectOpacities::getEffectOpacity(EffectSource source) const
{
    const auto index = static_cast<size_t>(source);
    return index < m_effects.size() ? m_effects[index] : 1.0F;
}

float EffectOpacities::getMissileOpacity(EffectSource source) const
{
    return source == EffectSource::None ? m_missile : getEffectOpacity(source);
}
