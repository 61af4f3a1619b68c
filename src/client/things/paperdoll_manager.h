#pragma once

#include "client/things/declarations.h"

#include <unordered_map>

/// The templates of paperdolls, by the ids that the server uses. Every failure is logged and gives null.
class PaperdollManager {
public:
    PaperdollPtr registerPaperdoll(uint16_t id, uint16_t thingId);
    /// The template itself: clone it before attaching it.
    PaperdollPtr getById(uint16_t id) const;
    void remove(uint16_t id) { m_templates.erase(id); }
    void clear() { m_templates.clear(); }

private:
    std::unordered_map<uint16_t, PaperdollPtr> m_templates;
};

extern PaperdollManager g_paperdolls;
