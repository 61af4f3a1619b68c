#include "client/things/attached_effect.h"

#include "client/assets/game_config.h"
#include "client/assets/thing_type_manager.h"
#include "client/things/sprite_drawing.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/shader/shader_manager.h"
#include "framework/graphics/texture/texture_manager.h"
#include "framework/script/lua_object_fields.h"

#include <algorithm>

namespace {

AnimatedTexture* asAnimated(const TexturePtr& texture)
{
    return texture && texture->isAnimatedTexture() ? static_cast<AnimatedTexture*>(texture.get()) : nullptr;
}

} // namespace

AttachedEffect::AttachedEffect(uint16_t id, std::string name, uint16_t thingId, ThingCategory category)
    : m_id(id), m_thingId(thingId), m_category(category), m_name(std::move(name))
{
}

AttachedEffect::AttachedEffect(uint16_t id, std::string name, std::string imagePath, bool smooth)
    : m_id(id), m_name(std::move(name)), m_imagePath(std::move(imagePath)), m_smooth(smooth)
{
}

AttachedEffectPtr AttachedEffect::clone() const
{
    auto copy = std::make_shared<AttachedEffect>(*this);
    LuaObjectFields::copy(*this, *copy);
    copy->m_imageCursor = {0, g_clock.millis()};
    for (Timer* timer : {&copy->m_animationTimer, &copy->m_moveTimer, &copy->m_bounce.timer, &copy->m_pulse.timer,
                         &copy->m_fade.timer})
        timer->restart();

    if (!m_imagePath.empty()) {
        copy->m_texture = g_textures.getTexture(m_imagePath, m_smooth);
        if (AnimatedTexture* animation = asAnimated(copy->m_texture)) {
            animation->setOnMap(true);
            animation->restart();
        }
    }
    return copy;
}

ThingType* AttachedEffect::getThingType() const
{
    return m_thingId != 0 ? g_things.findThingType(m_thingId, m_category) : nullptr;
}

void AttachedEffect::setDirection(Qvn::Direction direction)
{
    m_direction = std::min(direction, Qvn::NorthWest);
}

void AttachedEffect::turnWithOwner(Qvn::Direction direction)
{
    const ThingType* type = getThingType();
    if (type && (type->getCategory() == ThingCategory::Creature || type->getCategory() == ThingCategory::Missile))
        setDirection(direction);
}

void AttachedEffect::setOnTop(bool onTop)
{
    for (Placement& placement : m_placements)
        placement.onTop = onTop;
}

void AttachedEffect::setOffset(int16_t x, int16_t y)
{
    for (Placement& placement : m_placements)
        placement.offset = {x, y};
}

void AttachedEffect::setOnTopByDir(Qvn::Direction direction, bool onTop)
{
    if (direction < m_placements.size())
        m_placements[direction].onTop = onTop;
}

void AttachedEffect::setDirOffset(Qvn::Direction direction, int8_t x, int8_t y, bool onTop)
{
    if (direction < m_placements.size())
        m_placements[direction] = {onTop, {x, y}};
}

void AttachedEffect::move(const Position& from, const Position& to)
{
    m_move = (Point(to.x, to.y) - Point(from.x, from.y)) * g_gameConfig.getSpriteSize();
    m_moveTimer.restart();
    m_animationTimer.restart();
}

void AttachedEffect::setDrawOrder(DrawOrder order)
{
    if (order <= DrawOrder::FIFTH)
        m_drawOrder = order;
}

void AttachedEffect::setShader(std::string_view name)
{
    m_shader = g_shaders.getShader(name);
}

void AttachedEffect::attachEffect(const AttachedEffectPtr& child)
{
    if (child && !child->contains(*this))
        m_children.push_back(child);
}

bool AttachedEffect::contains(const AttachedEffect& effect) const
{
    return this == &effect ||
           std::ranges::any_of(m_children, [&](const AttachedEffectPtr& child) { return child->contains(effect); });
}

bool AttachedEffect::isShownInCurrentPool() const
{
    return m_canDrawOnUI || g_drawPool.getCurrentType() != DrawPoolType::FOREGROUND;
}

void AttachedEffect::draw(const Point& dest, bool onTop, LightSink* lights)
{
    if (m_transform)
        return;

    ThingType* type = m_texture ? nullptr : getThingType();
    if (m_texture || type) {
        if (m_placements[m_direction].onTop != onTop || !isShownInCurrentPool())
            return;
        const std::optional<Frame> frame = advanceAnimation(type);
        if (!frame || (type && type->getAnimationPhases() == 0))
            return;
        drawFrame(*frame, dest, lights);
    }

    for (const AttachedEffectPtr& child : m_children)
        child->draw(dest, onTop, lights);
}

void AttachedEffect::drawLight(const Point& dest, LightSink& lights) const
{
    ThingType* type = m_texture ? nullptr : getThingType();
    if (!m_transform && (m_texture || (type && type->getAnimationPhases() > 0))) {
        if (m_light.intensity > 0)
            lights.addLightSource(dest, m_light);
        if (type && type->hasLight())
            type->draw(getDrawPoint(dest), 0, m_direction, 0, 0, 0, Color::white, false, &lights);
    }

    for (const AttachedEffectPtr& child : m_children)
        child->drawLight(dest, lights);
}

std::optional<AttachedEffect::Frame> AttachedEffect::advanceAnimation(ThingType* type)
{
    Frame frame{.type = type};
    if (type) {
        frame.phase = advanceDecorationPhase(*type, m_animationTimer, m_speed.factor());
    } else {
        const AnimatedTexture* animation = asAnimated(m_texture);
        frame.image = animation ? animation->getFrameTexture(m_imageCursor) : m_texture;
        frame.phase = static_cast<int>(m_imageCursor.frame);
    }
    return countLoop(frame.phase) ? std::optional(std::move(frame)) : std::nullopt;
}

bool AttachedEffect::countLoop(int phase)
{
    if (m_loopsLeft <= 0 || phase == m_lastPhase)
        return true;
    m_lastPhase = phase;
    return phase != 0 || --m_loopsLeft > 0;
}

Point AttachedEffect::getDrawPoint(const Point& dest) const
{
    const float scale = g_drawPool.getScaleFactor();
    Point point = dest - m_placements[m_direction].offset * scale;
    if (!m_move.isNull()) {
        const float progress =
            m_duration == 0 ? 1.0F : static_cast<float>(m_moveTimer.elapsedMillis()) / static_cast<float>(m_duration);
        point += m_move * std::min(progress, 1.0F) * scale;
    }
    if (m_bounce.isActive())
        point -= Point(1, 1) * m_bounce.getValue(scale);
    return point;
}

void AttachedEffect::drawFrame(const Frame& frame, const Point& dest, LightSink* lights) const
{
    const auto percentOf = [](const Oscillation& wave) {
        return static_cast<float>(wave.getValue(g_drawPool.getScaleFactor())) / 100.0F;
    };

    const ScopedScaleFactor pulse(g_drawPool.getScaleFactor() + (m_pulse.isActive() ? percentOf(m_pulse) : 0.0F));
    if (m_shader)
        g_drawPool.setShaderProgram(m_shader, true);
    useOpacityOnce(m_fade.isActive() ? std::max(percentOf(m_fade), 0.0F) : m_opacity.factor());
    if (lights && m_light.intensity > 0)
        lights->addLightSource(dest, m_light);

    const DrawOrder ownersOrder = g_drawPool.getDrawOrder();
    if (g_drawPool.getCurrentType() == DrawPoolType::MAP)
        g_drawPool.setDrawOrder(m_drawOrder);
    if (frame.type)
        frame.type->draw(getDrawPoint(dest), 0, m_direction, 0, 0, frame.phase, Color::white, true, lights);
    else
        drawImage(frame.image, getDrawPoint(dest));
    g_drawPool.setDrawOrder(ownersOrder);
}

void AttachedEffect::drawImage(const TexturePtr& image, const Point& point) const
{
    if (!image) {
        g_drawPool.revertOnceParameters();
        return;
    }
    const Size size = m_size == Size(-1, -1) ? m_texture->getSize() : m_size;
    g_drawPool.addTexturedRect(Rect(point, size * g_drawPool.getScaleFactor()), image);
}
