#pragma once

#include "client/assets/thing_category.h"
#include "client/things/declarations.h"

#include <string_view>
#include <unordered_map>

/// The templates of attached effects, by the ids that the server uses. Every failure is logged and gives null.
class AttachedEffectManager {
public:
    /// A new effect that shows a thing type and belongs to no template.
    static AttachedEffectPtr getInstance(uint16_t thingId, ThingCategory category);

    /// A fresh copy of the template.
    AttachedEffectPtr getById(uint16_t id) const;
    AttachedEffectPtr registerByThing(uint16_t id, std::string_view name, uint16_t thingId, ThingCategory category);
    /// The path is relative to the calling script; the default extension is "png".
    AttachedEffectPtr registerByImage(uint16_t id, std::string_view name, std::string_view path, bool smooth);
    void remove(uint16_t id) { m_templates.erase(id); }
    void clear() { m_templates.clear(); }

private:
    std::unordered_map<uint16_t, AttachedEffectPtr> m_templates;
};

extern AttachedEffectManager g_attachedEffects;
