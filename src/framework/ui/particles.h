#pragma once

#include "framework/graphics/particles/particle_manager.h"
#include "framework/ui/widget.h"

/// Runs particle effects, and draws them within its padding rect.
class UIParticles : public UIWidget {
public:
    /// An unknown name is logged and adds nothing.
    void addEffect(const std::string& name);
    void setEffect(const std::string& name);
    void clearEffects();
    /// The origin of the effects, in fractions of the widget's size. Two negative ones mean its centre.
    void setReferencePos(PointF position) { m_referencePos = position; }

    void drawSelf(DrawPoolType pool) override;

protected:
    void parseCustomStyle(const QVMLNodePtr& styleNode) override;
    void onDestroy() override { clearEffects(); }

private:
    Point getEffectOrigin() const;

    std::vector<ParticleEffectPtr> m_effects;
    PointF m_referencePos{-1, -1};
};
