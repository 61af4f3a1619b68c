/*
 * Keeps one shared template per id and checks its creature type on lookup instead of on
 * registration, so registering does not need the type to exist yet.
 */
#include "client/things/paperdoll_manager.h"

#include "client/things/paperdoll.h"
#include "framework/core/logger.h"

PaperdollManager g_paperdolls;

PaperdollPtr PaperdollManager::registerPaperdoll(uint16_t id, uint16_t thingId)
{
    // The first registration stays; replacing it takes a remove beforehand.
    if (m_templates.contains(id)) {
        g_logger.error("PaperdollManager::register({}, {}): has already been registered.", id, thingId);
        return nullptr;
    }
    return m_templates[id] = std::make_shared<Paperdoll>(id, thingId);
}

PaperdollPtr PaperdollManager::getById(uint16_t id) const
{
    const auto found = m_templates.find(id);
    if (found == m_templates.end()) {
        g_logger.error("PaperdollManager::getById({}): not found.", id);
        return nullptr;
    }

    const PaperdollPtr& paperdoll = found->second;
    // Thing id 0 skips the check, so such a template is handed out although it may be unresolved.
    if (paperdoll->getThingId() != 0 && !paperdoll->resolve()) {
        g_logger.error("PaperdollManager::getById({}): invalid thing with id {}.", id, paperdoll->getThingId());
        return nullptr;
    }
    return paperdoll;
}
