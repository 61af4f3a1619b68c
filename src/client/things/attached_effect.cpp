/*
 * Draws a thing type or an image together with its child effects, and keeps the state that
 * animates and moves it. clone turns a configured template into a copy with fresh timers and a
 * loaded image. Both draw and drawLight start a TreeWalk and recurse into the children, but only
 * draw goes through advanceAnimation, which moves the animation and counts loops before drawFrame
 * hands anything to g_drawPool. Children are shared pointers, so attachEffect refuses loops and
 * too deep nesting.
 */
#include "client/things/attached_effect.h"

#include "client/assets/game_config.h"
#include "client/assets/thing_type_manager.h"
#include "client/things/sprite_drawing.h"
#include "framework/core/logger.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/shader/shader_manager.h"
#include "framework/graphics/texture/texture_manager.h"
#include "framework/script/lua_object_fields.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

/// Drawing recurses once for each level of children, and must not run out of stack.
constexpr int maxLevels = 64;
/// Children may be shared, so a few effects can stand for very many draws.
constexpr int maxEffectsDrawn = 4096;
/// Reasons of measureLevels.
constexpr int holdsParent = -1;
constexpr int tooDeep = -2;

AnimatedTexture* asAnimated(const TexturePtr& texture)
{
    return texture && texture->isAnimatedTexture() ? static_cast<AnimatedTexture*>(texture.get()) : nullptr;
}

} // namespace

/// Bounds one walk through an effect and its children. A child attached below a deep one cannot see the levels
/// above it, so the limits are kept here as well as when attaching.
class AttachedEffect::TreeWalk {
public:
    explicit TreeWalk(const AttachedEffect& root) : m_root(root) {}

    /// False, with one warning for the root, when the next child lies beyond the limits.
    bool enter()
    {
        // The root counts as level 1, so 63 levels of children fit below it. leave gives a level
        // back but never a visit, so a child shared by two parents counts each time it is reached.
        if (m_level < maxLevels && m_visited < maxEffectsDrawn) {
            ++m_level;
            ++m_visited;
            return true;
        }
        if (!std::exchange(m_root.m_reportedCut, true)) {
            g_logger.warning("attached effect {} holds effects more than {} levels deep or more than {} in all; "
                             "those are not drawn",
                             m_root.m_id, maxLevels, maxEffectsDrawn);
        }
        return false;
    }
    void leave() { --m_level; }

private:
    const AttachedEffect& m_root;
    int m_level = 1;
    int m_visited = 1;
};

AttachedEffect::AttachedEffect(uint16_t id, std::string name, uint16_t thingId, ThingCategory category)
    : m_id(id), m_thingId(thingId), m_category(category), m_name(std::move(name))
{
}

AttachedEffect::AttachedEffect(uint16_t id, std::string name, std::string imagePath, bool smooth)
    : m_id(id), m_name(std::move(name)), m_imagePath(std::move(imagePath)), m_smooth(smooth)
{
}

AttachedEffect::~AttachedEffect()
{
    std::vector<AttachedEffectPtr> released = std::move(m_children);
    while (!released.empty()) {
        const AttachedEffectPtr child = std::move(released.back());
        released.pop_back();
        // A child that someone else still holds keeps its own children.
        if (child.use_count() == 1) {
            // Emptying the child first leaves its own destructor nothing to recurse into. In a
            // chain A, B, C, destroying A moves C from B into the list, destroys B, and only then
            // reaches C.
            std::ranges::move(child->m_children, std::back_inserter(released));
            child->m_children.clear();
        }
    }
}

AttachedEffectPtr AttachedEffect::clone() const
{
    // The copy takes over the timers, the loop count and the last phase as they stand. Without the
    // restarts below it would begin in the middle of the source's animation; the loops left are
    // not reset.
    auto copy = std::make_shared<AttachedEffect>(*this);
    LuaObjectFields::copy(*this, *copy);
    copy->m_reportedCut = false;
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
    // Drawing indexes m_placements with m_direction unchecked, so this limit is what keeps it
    // inside the array.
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
    // This overwrites all directions, so settings for a single direction must come after it.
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
    // With sprites of 32 pixels, a move from x 100 to x 103 gives 96 pixels. The floor, z, plays
    // no part.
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
    if (!child)
        return;
    KnownLevels known;
    // This effect takes one level itself, which leaves 63 for the child: a chain of 63 effects
    // fits, and one of 64 reaches room 0 at its last effect.
    const int levels = child->measureLevels(*this, maxLevels - 1, known);
    if (levels == holdsParent)
        g_logger.traceWarning("attempt to attach an attached effect to itself or to one of its children");
    else if (levels == tooDeep)
        g_logger.traceWarning("attempt to nest attached effects more than {} levels deep", maxLevels);
    else
        m_children.push_back(child);
}

int AttachedEffect::measureLevels(const AttachedEffect& parent, int room, KnownLevels& known) const
{
    if (this == &parent)
        return holdsParent;
    if (room == 0)
        return tooDeep;
    // Only effects measured to the end are known, so shared children are measured once.
    if (const auto found = known.find(this); found != known.end())
        return found->second <= room ? found->second : tooDeep;

    int levels = 1;
    for (const AttachedEffectPtr& child : m_children) {
        const int below = child->measureLevels(parent, room - 1, known);
        // A failure goes straight up, past the line that records the levels, so known never holds
        // a partial count.
        if (below < 0)
            return below;
        levels = std::max(levels, below + 1);
    }
    known.emplace(this, levels);
    return levels;
}

bool AttachedEffect::isShownInCurrentPool() const
{
    return m_canDrawOnUI || g_drawPool.getCurrentType() != DrawPoolType::FOREGROUND;
}

void AttachedEffect::draw(const Point& dest, bool onTop, LightSink* lights)
{
    TreeWalk walk(*this);
    drawTree(dest, onTop, lights, walk);
}

void AttachedEffect::drawLight(const Point& dest, LightSink& lights) const
{
    TreeWalk walk(*this);
    drawLightTree(dest, lights, walk);
}

void AttachedEffect::drawTree(const Point& dest, bool onTop, LightSink* lights, TreeWalk& walk)
{
    if (m_transform)
        return;

    ThingType* type = m_texture ? nullptr : getThingType();
    if (m_texture || type) {
        // When an effect has something to show, returning here leaves out its children too. They
        // are drawn only in a pass and a pool that also suit their parent.
        if (m_placements[m_direction].onTop != onTop || !isShownInCurrentPool())
            return;
        const std::optional<Frame> frame = advanceAnimation(type);
        if (!frame || (type && type->getAnimationPhases() == 0))
            return;
        drawFrame(*frame, dest, lights);
    }

    for (const AttachedEffectPtr& child : m_children) {
        // Either limit would refuse the remaining siblings as well, so the loop ends instead of
        // trying each.
        if (!walk.enter())
            break;
        child->drawTree(dest, onTop, lights, walk);
        walk.leave();
    }
}

void AttachedEffect::drawLightTree(const Point& dest, LightSink& lights, TreeWalk& walk) const
{
    ThingType* type = m_texture ? nullptr : getThingType();
    if (!m_transform && (m_texture || (type && type->getAnimationPhases() > 0))) {
        if (m_light.intensity > 0)
            lights.addLightSource(dest, m_light);
        // The phase is a fixed 0, since finding the current one would advance the animation.
        if (type && type->hasLight())
            type->draw(getDrawPoint(dest), 0, m_direction, 0, 0, 0, Color::white, false, &lights);
    }

    for (const AttachedEffectPtr& child : m_children) {
        if (!walk.enter())
            break;
        child->drawLightTree(dest, lights, walk);
        walk.leave();
    }
}

std::optional<AttachedEffect::Frame> AttachedEffect::advanceAnimation(ThingType* type)
{
    Frame frame{.type = type};
    if (type) {
        frame.phase = advanceDecorationPhase(*type, m_animationTimer, m_speed.factor());
    } else {
        const AnimatedTexture* animation = asAnimated(m_texture);
        // A still image leaves the cursor at frame 0, so countLoop never sees a new phase and a
        // loop count does not end it.
        frame.image = animation ? animation->getFrameTexture(m_imageCursor) : m_texture;
        frame.phase = static_cast<int>(m_imageCursor.frame);
    }
    return countLoop(frame.phase) ? std::optional(std::move(frame)) : std::nullopt;
}

bool AttachedEffect::countLoop(int phase)
{
    // A cycle ends when a draw finds phase 0 after another phase. With 2 loops and the phases 0,
    // 1, 2, the first return to 0 leaves 1 and still draws; the second leaves 0 and gives false. A
    // negative count is never lowered.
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
        // A duration of 0 puts the effect at its goal at once and avoids a division by zero. With
        // a duration of 1000, 250 ms give a quarter of m_move; the limit of 1 holds the effect at
        // the goal afterwards.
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

    // getDrawPoint and drawImage read the scale from the pool, so the pulse must be in place
    // before them. A pulse value of 20 raises a factor of 1.0 to 1.2.
    const ScopedScaleFactor pulse(g_drawPool.getScaleFactor() + (m_pulse.isActive() ? percentOf(m_pulse) : 0.0F));
    if (m_shader)
        g_drawPool.setShaderProgram(m_shader, true);
    // An active fade replaces the opacity instead of multiplying it.
    useOpacityOnce(m_fade.isActive() ? std::max(percentOf(m_fade), 0.0F) : m_opacity.factor());
    // The light stays at dest; offset, move and bounce shift only the picture.
    if (lights && m_light.intensity > 0)
        lights->addLightSource(dest, m_light);

    // The order is state of the pool, so it is put back for whatever is drawn next.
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
        // Nothing is drawn here, so what was set for one draw must not pass to the next.
        g_drawPool.revertOnceParameters();
        return;
    }
    // Without a type, drawTree goes on only when m_texture is set, so it is not null here.
    const Size size = m_size == Size(-1, -1) ? m_texture->getSize() : m_size;
    g_drawPool.addTexturedRect(Rect(point, size * g_drawPool.getScaleFactor()), image);
}
