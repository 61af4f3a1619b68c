#pragma once

#include "framework/core/lua_object.h"
#include "framework/util/point.h"

#include <memory>
#include <string>
#include <vector>

class ParticleEffect;
class ParticleEffectType;
class ParticleSystem;
class QVMLNode;
using ParticleEffectPtr = std::shared_ptr<ParticleEffect>;
using ParticleEffectTypePtr = std::shared_ptr<ParticleEffectType>;
using ParticleSystemPtr = std::shared_ptr<ParticleSystem>;
using QVMLNodePtr = std::shared_ptr<QVMLNode>;

/// A named "Effect" node, from which every running effect builds its systems afresh.
class ParticleEffectType : public LuaObject {
public:
    void load(const QVMLNodePtr& node);

    const std::string& getName() const { return m_name; }
    const std::string& getDescription() const { return m_description; }
    /// Null until loaded.
    const QVMLNodePtr& getNode() const { return m_node; }

private:
    std::string m_name;
    std::string m_description;
    QVMLNodePtr m_node;
};

/// One running instance of an effect type. `g_particles` advances it on the logic thread; its owner
/// draws it later in the same turn.
class ParticleEffect {
public:
    /// Throws when the type is null or one of its systems cannot be built.
    void load(const ParticleEffectTypePtr& type);
    /// Drops the finished systems and advances the others to the clock.
    void update();
    /// Records the particles around `origin` into the calling thread's draw pool.
    void draw(const Point& origin) const;

    bool isFinished() const { return m_systems.empty(); }
    const std::vector<ParticleSystemPtr>& getSystems() const { return m_systems; }
    const ParticleEffectTypePtr& getEffectType() const { return m_effectType; }

private:
    std::vector<ParticleSystemPtr> m_systems;
    ParticleEffectTypePtr m_effectType;
};
