/*
 * Keeps one template per id and hands out copies of it. The two register methods store a template,
 * and getById checks it and returns a clone, so each copy runs its own timers and loop count while
 * the template stays as configured. getInstance bypasses the table and builds an effect directly
 * from a thing type.
 */
#include "client/things/attached_effect_manager.h"

#include "client/assets/thing_type_manager.h"
#include "client/things/attached_effect.h"
#include "framework/core/logger.h"
#include "framework/graphics/file_names.h"
#include "framework/resources/resource_manager.h"

AttachedEffectManager g_attachedEffects;

AttachedEffectPtr AttachedEffectManager::getInstance(uint16_t thingId, ThingCategory category)
{
    if (!g_things.isValidId(thingId, category)) {
        g_logger.error("AttachedEffectManager::getInstance({}, {}): invalid thing with id or category.", thingId,
                       static_cast<int>(category));
        return nullptr;
    }
    return std::make_shared<AttachedEffect>(0, "", thingId, category);
}

AttachedEffectPtr AttachedEffectManager::getById(uint16_t id) const
{
    const auto found = m_templates.find(id);
    if (found == m_templates.end()) {
        g_logger.error("AttachedEffectManager::getById({}): not found.", id);
        return nullptr;
    }

    const AttachedEffect& effect = *found->second;
    // registerByThing stores a thing id unchecked, so it is tested here whenever a copy is asked
    // for. An image template has thing id 0 and skips the test.
    if (effect.getThingId() != 0 && !effect.getThingType()) {
        g_logger.error("AttachedEffectManager::getById({}): invalid thing with id {}.", id, effect.getThingId());
        return nullptr;
    }
    return effect.clone();
}

AttachedEffectPtr AttachedEffectManager::registerByThing(uint16_t id, std::string_view name, uint16_t thingId,
                                                         ThingCategory category)
{
    // The first registration of an id stays until remove or clear.
    if (m_templates.contains(id)) {
        g_logger.error("AttachedEffectManager::registerByThing({}, {}): has already been registered.", id, name);
        return nullptr;
    }
    // The caller gets the template itself, so what it sets afterwards goes into later copies.
    return m_templates[id] = std::make_shared<AttachedEffect>(id, std::string(name), thingId, category);
}

AttachedEffectPtr AttachedEffectManager::registerByImage(uint16_t id, std::string_view name, std::string_view path,
                                                         bool smooth)
{
    if (m_templates.contains(id)) {
        g_logger.error("AttachedEffectManager::registerByImage({}, {}): has already been registered.", id, name);
        return nullptr;
    }

    // Copies are made later, by other scripts or by the protocol, where a relative path would mean something else.
    // "png" is only a default: "halo.gif" names a GIF, which the decoders tell by its content.
    std::string file = withDefaultExtension(g_resources.resolvePath(std::string(path)), "png");
    // The constructor only stores the path, and clone loads the image, so a missing file has to be
    // caught here.
    if (!g_resources.fileExists(file)) {
        g_logger.error("AttachedEffectManager::registerByImage({}, {}): Texture({}) not found.", id, name, path);
        return nullptr;
    }
    return m_templates[id] = std::make_shared<AttachedEffect>(id, std::string(name), std::move(file), smooth);
}
