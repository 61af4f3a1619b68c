/*
 * Keeps the effects and particle effects attached to an object, and draws them. An attached effect
 * gets a slot with its own serial, and every detach path ends in detachEffectSlot, which marks the
 * slot, runs the hook and the script event, then erases it. Timers and queued events remember the
 * serial rather than a pointer, so one that comes late finds nothing and does nothing. The object
 * must be owned by a shared_ptr before effects are attached or detached.
 */
#include "client/things/attachable_object.h"

#include "client/things/attached_effect.h"
#include "client/things/attachments.h"
#include "framework/core/event_dispatcher.h"
#include "framework/graphics/particles/particle_effect.h"
#include "framework/graphics/particles/particle_manager.h"
#include "framework/script/lua_events.h"

#include <algorithm>

namespace {

/// The first slot that matches and is not on its way out, or null.
template<class Slot, class Predicate>
Slot* findStaying(std::vector<Slot>& slots, Predicate matches)
{
    // Skipping leaving slots is what stops a handler from detaching the same slot twice.
    const auto found = std::ranges::find_if(slots, [&](const Slot& slot) { return !slot.leaving && matches(slot); });
    // The pointer goes stale as soon as the vector grows or shrinks, so callers must copy what
    // they need before running a handler.
    return found != slots.end() ? &*found : nullptr;
}

} // namespace

// Defined here, like the destructor, because unique_ptr needs the complete Attachments type, which
// the header only declares.
AttachableObject::AttachableObject() = default;

AttachableObject::AttachableObject(const AttachableObject& other) : LuaObject(other)
{
    if (!other.m_attachments)
        return;

    Attachments& own = attachments();
    own.particles = other.m_attachments->particles;
    // Keeps later serials unique in the copy: with slots 3 and 5 copied and a last serial of 5,
    // its next effect gets 6.
    own.lastSerial = other.m_attachments->lastSerial;
    for (const Attachments::EffectSlot& slot : other.m_attachments->effects) {
        // The detach in progress will finish on the original only; copied, the slot would stay
        // marked as leaving for good.
        if (slot.leaving)
            continue;
        own.effects.push_back(slot);
        m_ownerHiddenCount += slot.hidesOwner ? 1 : 0;
    }
}

// Effects are dropped without their detach steps, since those call shared_from_this, which throws
// once the last owner is gone.
AttachableObject::~AttachableObject()
{
    if (m_attachments)
        clearAttachedWidgets(false);
}

// The record is never dropped again, even when its lists run empty, so references to it survive
// script handlers.
AttachableObject::Attachments& AttachableObject::attachments()
{
    if (!m_attachments)
        m_attachments = std::make_unique<Attachments>();
    return *m_attachments;
}

void AttachableObject::attachEffect(const AttachedEffectPtr& effect)
{
    if (!effect)
        return;

    // The hook runs before the slot exists, so the effect is not yet listed when it is called.
    onEffectAttached(*effect);
    if (effect->isHidingOwner())
        ++m_ownerHiddenCount;

    const uint32_t serial = ++attachments().lastSerial;
    // The two switches are stored as they are now. Detaching undoes these values, so a script that
    // flips one in the meantime cannot unbalance the hidden count.
    m_attachments->effects.push_back({effect, serial, effect->isHidingOwner(), effect->isDisablingWalkAnimation()});

    const auto self = static_self_cast<AttachableObject>();
    // The timer holds a strong reference, so the object lives at least until it fires. A duration
    // of 0 sets no timer.
    if (effect->getDuration() > 0)
        g_dispatcher.scheduleEvent([self, serial] { self->detachEffectSlot(serial, true); }, effect->getDuration());

    g_dispatcher.addEvent([self, effect, serial] {
        // The effect may have been detached before this turn came; its transform must not be
        // applied then.
        if (findStaying(self->m_attachments->effects, [serial](const auto& slot) { return slot.serial == serial; }))
            self->applyEffectTransform(effect);
        effect->callLuaField("onAttach", self);
    });
}

// Requires the attachment record to exist. Returns false if the serial is unknown or its slot is
// already leaving.
bool AttachableObject::detachEffectSlot(uint32_t serial, bool fireEvent)
{
    const auto isThisSlot = [serial](const Attachments::EffectSlot& slot) { return slot.serial == serial; };
    Attachments::EffectSlot* found = findStaying(m_attachments->effects, isThisSlot);
    if (!found)
        return false;

    found->leaving = true;
    // A copy, because the handler below may attach effects and make the vector reallocate under
    // the pointer.
    const Attachments::EffectSlot slot = *found;
    const LuaObjectPtr self = shared_from_this();
    if (slot.hidesOwner)
        --m_ownerHiddenCount;
    onEffectDetached(slot.effect, slot.stopsWalkAnimation);
    if (fireEvent)
        slot.effect->callLuaField("onDetach", self);
    // Looked up again by serial, as positions may have shifted during the handler.
    std::erase_if(m_attachments->effects, isThisSlot);
    return true;
}

bool AttachableObject::detachEffect(const AttachedEffectPtr& effect)
{
    if (!m_attachments)
        return false;
    // An effect attached twice has two slots, and the older goes first: of serials 4 and 7, this
    // call removes 4.
    const auto* found = findStaying(m_attachments->effects, [&](const auto& slot) { return slot.effect == effect; });
    return found != nullptr && detachEffectSlot(found->serial, true);
}

bool AttachableObject::detachEffectById(uint16_t id)
{
    if (!m_attachments)
        return false;
    const auto* found =
        findStaying(m_attachments->effects, [id](const auto& slot) { return slot.effect->getId() == id; });
    return found != nullptr && detachEffectSlot(found->serial, true);
}

void AttachableObject::clearAttachedEffects(bool ignoreLuaEvent)
{
    if (!hasAttachedEffects())
        return;
    const LuaObjectPtr keepAlive = shared_from_this();
    // Iterates over a copy, since each detach erases from the list. Slots a handler has already
    // removed are skipped by serial, and effects it attaches meanwhile stay.
    for (const Attachments::EffectSlot& slot : std::vector(m_attachments->effects))
        detachEffectSlot(slot.serial, !ignoreLuaEvent);
}

void AttachableObject::clearTemporaryAttachedEffects()
{
    if (!hasAttachedEffects())
        return;
    const LuaObjectPtr keepAlive = shared_from_this();
    for (const Attachments::EffectSlot& slot : std::vector(m_attachments->effects)) {
        if (!slot.effect->isPermanent())
            detachEffectSlot(slot.serial, true);
    }
}

// Unlike detachEffectById, this also finds an effect that is just being detached.
AttachedEffectPtr AttachableObject::getAttachedEffectById(uint16_t id) const
{
    for (const AttachedEffectPtr& effect : getAttachedEffects()) {
        if (effect->getId() == id)
            return effect;
    }
    return nullptr;
}

std::vector<AttachedEffectPtr> AttachableObject::getAttachedEffects() const
{
    std::vector<AttachedEffectPtr> effects;
    if (m_attachments)
        std::ranges::transform(m_attachments->effects, std::back_inserter(effects), &Attachments::EffectSlot::effect);
    return effects;
}

bool AttachableObject::hasAttachedEffects() const
{
    return m_attachments && !m_attachments->effects.empty();
}

void AttachableObject::attachParticleEffect(const std::string& name)
{
    // When no effect comes back for the name, nothing is attached and no record is made.
    if (ParticleEffectPtr effect = g_particles.createEffect(name))
        attachments().particles.push_back(std::move(effect));
}

bool AttachableObject::detachParticleEffectByName(const std::string& name)
{
    if (!m_attachments)
        return false;

    std::vector<ParticleEffectPtr>& particles = m_attachments->particles;
    const auto found = std::ranges::find_if(particles, [&](const ParticleEffectPtr& effect) {
        // An effect without a type has no name to compare and is passed over.
        return effect->getEffectType() && effect->getEffectType()->getName() == name;
    });
    if (found == particles.end())
        return false;
    particles.erase(found);
    return true;
}

void AttachableObject::clearAttachedParticlesEffect()
{
    if (m_attachments)
        m_attachments->particles.clear();
}

void AttachableObject::drawAttachedEffect(const Point& dest, const Point& destFollowingOwner, LightSink* lights,
                                          bool onTop)
{
    if (!m_attachments)
        return;

    for (const Attachments::EffectSlot& slot : m_attachments->effects) {
        slot.effect->draw(slot.effect->isFollowingOwner() ? destFollowingOwner : dest, onTop, lights);
        if (slot.effect->hasRunOut()) {
            // Detaching here would erase from the list being walked. Several draws may queue the
            // same serial before the event runs; the first one detaches and the others find
            // nothing.
            g_dispatcher.addEvent([self = static_self_cast<AttachableObject>(), serial = slot.serial] {
                self->detachEffectSlot(serial, true);
            });
        }
    }
}

void AttachableObject::drawAttachedLightEffect(const Point& dest, LightSink* lights) const
{
    if (!m_attachments || !lights)
        return;
    for (const Attachments::EffectSlot& slot : m_attachments->effects)
        slot.effect->drawLight(dest, *lights);
}

void AttachableObject::drawAttachedParticlesEffect(const Point& dest) const
{
    if (!m_attachments)
        return;
    for (const ParticleEffectPtr& effect : m_attachments->particles)
        effect->draw(dest);
}
