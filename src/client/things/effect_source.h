#pragma once

#include <array>
#include <cstdint>

/// Who caused an effect or a missile. The server may send other values; those are drawn opaque.
enum class EffectSource : uint8_t { None, OwnSpell, OtherPlayerSpell, CreatureSpell, BossAreaCreature };

/// The player's choice of how opaque effects and missiles are on the map.
class EffectOpacities {
public:
    void setEffectOpacity(EffectSource source, float opacity);
    void setMissileOpacity(float opacity) { m_missile = opacity; }

    float getEffectOpacity(EffectSource source) const;
    /// A missile with a source follows the effects of that source.
    float getMissileOpacity(EffectSource source) const;

private:
    std::array<float, 5> m_effects{1.0F, 1.0F, 1.0F, 1.0F, 1.0F};
    float m_missile = 1.0F;
};

extern EffectOpacities g_effectOpacities;
