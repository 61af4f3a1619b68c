#pragma once

#include "client/assets/direction.h"
#include "client/ui/thing_widget.h"

/// Shows a magic effect.
class UIEffect final : public UIScaledThing {
public:
    /// Reuses the effect that is shown, which keeps its id when this one is unknown; 0 drops it.
    void setEffectId(int id);
    void setEffect(const EffectPtr& effect) { m_effect = effect; }
    void clearEffect() { m_effect = nullptr; }
    EffectPtr getEffect() const { return m_effect; }

protected:
    Thing* getThing() const override;
    void onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode) override;

private:
    EffectPtr m_effect;
};

/// Shows a missile.
class UIMissile final : public UIScaledThing {
public:
    /// Reuses the missile that is shown and turns it south; 0 drops it.
    void setMissileId(int id);
    void setMissile(const MissilePtr& missile) { m_missile = missile; }
    void clearMissile() { m_missile = nullptr; }
    MissilePtr getMissile() const { return m_missile; }
    /// The direction is the missile's: without one it is neither kept nor valid.
    void setDirection(Qvn::Direction direction);
    Qvn::Direction getDirection() const;

protected:
    Thing* getThing() const override;
    void onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode) override;

private:
    MissilePtr m_missile;
};
