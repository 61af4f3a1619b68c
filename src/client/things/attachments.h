#pragma once

#include "client/things/attachable_object.h"

class ParticleEffect;

/// The lists behind an AttachableObject, each in the order of attachment.
struct AttachableObject::Attachments {
    struct EffectSlot {
        AttachedEffectPtr effect;
        /// Names this attachment, also after handlers have changed the list or attached the effect again.
        uint32_t serial = 0;
        /// What the attachment did to the owner, and so what the detachment undoes.
        bool hidesOwner = false;
        bool stopsWalkAnimation = false;
        bool leaving = false;
    };

    struct WidgetSlot {
        UIWidgetPtr widget;
        bool leaving = false;
    };

    std::vector<EffectSlot> effects;
    std::vector<std::shared_ptr<ParticleEffect>> particles;
    std::vector<WidgetSlot> widgets;
    uint32_t lastSerial = 0;
};
