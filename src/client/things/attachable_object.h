#pragma once

#include "client/things/declarations.h"
#include "framework/core/lua_object.h"
#include "framework/util/point.h"

#include <string>
#include <vector>

/// The base of things and tiles: what carries attached effects, particle effects and widgets. Logic thread only.
///
/// Attaching and detaching run script handlers, which may change the lists; every operation here is safe against that.
class AttachableObject : public LuaObject {
public:
    AttachableObject();
    /// Shares the effects and particle effects. A widget has one owner, so the copy gets none.
    AttachableObject(const AttachableObject& other);
    AttachableObject& operator=(const AttachableObject&) = delete;
    /// Destroys the widgets; fires no events.
    ~AttachableObject() override;

    virtual bool isTile() const { return false; }
    virtual bool isThing() const { return false; }

    /// The effect's transform and its "onAttach" follow one turn later.
    void attachEffect(const AttachedEffectPtr& effect);
    /// The effect is still listed during its "onDetach".
    bool detachEffect(const AttachedEffectPtr& effect);
    bool detachEffectById(uint16_t id);
    void clearAttachedEffects(bool ignoreLuaEvent = false);
    void clearTemporaryAttachedEffects();
    AttachedEffectPtr getAttachedEffectById(uint16_t id) const;
    std::vector<AttachedEffectPtr> getAttachedEffects() const;
    bool hasAttachedEffects() const;
    /// An attached effect stands in for the owner's own sprite.
    bool isOwnerHidden() const { return m_ownerHiddenCount > 0; }

    void attachParticleEffect(const std::string& name);
    bool detachParticleEffectByName(const std::string& name);
    void clearAttachedParticlesEffect();

    /// The widget that becomes the parent of every attached widget: the game's map widget. Held weakly.
    static void setWidgetHost(const UIWidgetPtr& host);
    void attachWidget(const UIWidgetPtr& widget);
    /// Detaching destroys the widget. Only this form fires "onDetached" while it still exists.
    bool detachWidget(const UIWidgetPtr& widget);
    bool detachWidgetById(const std::string& id);
    void clearAttachedWidgets(bool fireEvents = true);
    UIWidgetPtr getAttachedWidgetById(const std::string& id) const;
    std::vector<UIWidgetPtr> getAttachedWidgets() const;
    bool hasAttachedWidgets() const;

    /// The effects of the pass under the owner, or of the one over it. `destFollowingOwner` includes jumps and bounces.
    void drawAttachedEffect(const Point& dest, const Point& destFollowingOwner, LightSink* lights, bool onTop);
    void drawAttachedLightEffect(const Point& dest, LightSink* lights) const;
    void drawAttachedParticlesEffect(const Point& dest) const;

protected:
    /// False for most objects, which can then skip all three drawing calls.
    bool mayHaveAttachments() const { return m_attachments != nullptr; }

    /// `stoppedWalkAnimation` is the effect's switch as it was at attachment, whatever scripts did to it since.
    virtual void onEffectAttached(AttachedEffect& /*effect*/) {}
    virtual void applyEffectTransform(const AttachedEffectPtr& /*effect*/) {}
    virtual void onEffectDetached(const AttachedEffectPtr& /*effect*/, bool /*stoppedWalkAnimation*/) {}

private:
    struct Attachments;

    Attachments& attachments();
    bool detachEffectSlot(uint32_t serial, bool fireEvent);
    void destroyAttachedWidget(const UIWidgetPtr& widget, bool fireEvent);

    /// Made by the first attachment.
    std::unique_ptr<Attachments> m_attachments;
    uint32_t m_ownerHiddenCount = 0;
};
