// The operations that act on the calling thread's current pool.
#include "framework/graphics/draw/draw_pool_manager.h"

#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/gl/painter.h"
#include "framework/graphics/texture/texture.h"
#include "framework/util/scope_exit.h"

namespace {

// Each thread has its own pointer, so selecting a pool on one thread doesn't redirect what another
// records. `Selection` is what sets it, and what puts the earlier one back.
thread_local DrawPool* currentPool = nullptr;

// With a pool this refers to the live state, so a caller that wants to restore a value later must
// copy it before calling a setter. Without one it refers to a shared constant, which spares the
// getters their own null checks.
const PoolState& currentState()
{
    static const PoolState defaults;
    return currentPool ? currentPool->states().current() : defaults;
}

// An invalid shape still has to use up the only-once values. After `setOpacity(0.5F, true)` and a
// rectangle that turns out empty, the next valid draw would otherwise come out half transparent.
void addIf(bool valid, const Color& color, const TexturePtr& texture, const DrawMethod& method)
{
    if (!currentPool)
        return;
    if (valid)
        currentPool->add(color, texture, method);
    else
        currentPool->states().revertOnceParameters();
}

// The test of `g_painter` comes first because this may run without a painter; then no program
// counts as the replace-colour one.
bool isReplaceColorShader(const PainterShaderProgramPtr& program)
{
    return g_painter && program == g_painter->getReplaceColorShader();
}

} // namespace

// Selections nest: one for `MAP` made inside one for `FOREGROUND` gives `FOREGROUND` back at its
// end. They must end in reverse order and on the thread that made them, since the destructor
// writes the pointer of the thread it runs on. A type without a pool stores null, which silences
// recording for the scope.
DrawPoolManager::Selection::Selection(DrawPoolType type) : m_previous(std::exchange(currentPool, g_drawPool.get(type)))
{
}

DrawPoolManager::Selection::~Selection()
{
    currentPool = m_previous;
}

DrawPool* DrawPoolManager::getCurrentPool() const
{
    return currentPool;
}

DrawPoolType DrawPoolManager::getCurrentType() const
{
    return currentPool ? currentPool->getType() : DrawPoolType::LAST;
}

// The frame is begun, filled by the callbacks, given its composition and committed, in that order.
// A pool that doesn't exist returns before either callback runs, so callers can't rely on their
// side effects.
void DrawPoolManager::preDraw(DrawPoolType type, const std::function<void()>& draw,
                              const std::function<void()>& beforeRelease, const Rect& dest, const Rect& src,
                              const Color& clearColor) const
{
    DrawPool* pool = get(type);
    if (!pool)
        return;

    const Selection selection(type);
    // Leaving before the dismissal, as when a callback throws, discards the half-recorded frame.
    // Being declared after `selection`, this runs first, while the pool is still the current one.
    stdext::scope_exit discard([pool] { pool->discardFrame(); });
    pool->beginFrame();
    if (draw)
        draw();
    if (beforeRelease)
        beforeRelease();
    pool->setComposition(dest, src, clearColor);
    pool->commitFrame();
    discard.dismiss();
}

void DrawPoolManager::addTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src,
                                      const Color& color) const
{
    // Just the rectangles decide whether the shape is valid; a null texture is passed on to the
    // pool.
    addIf(dest.isValid() && src.isValid(), color, texture, {.dest = dest, .src = src});
}

void DrawPoolManager::addTexturedRect(const Rect& dest, const TexturePtr& texture, const Color& color) const
{
    // Without a texture there is no size to take the source from, so the invalid `Rect()` makes
    // the call record nothing and merely use up the only-once values.
    addTexturedRect(dest, texture, texture ? Rect(0, 0, texture->getSize()) : Rect(), color);
}

void DrawPoolManager::addTexturedCoordsBuffer(const TexturePtr& texture, const CoordsBuffer& coords,
                                              const Color& color) const
{
    // The buffer bypasses `addIf`: an empty one also reaches the pool, which decides what becomes
    // of it.
    if (currentPool)
        currentPool->add(color, texture, coords);
}

void DrawPoolManager::addFilledRect(const Rect& dest, const Color& color) const
{
    addIf(dest.isValid(), color, nullptr, {.dest = dest});
}

void DrawPoolManager::addFilledTriangle(const Point& a, const Point& b, const Point& c, const Color& color) const
{
    // Two equal corners make the triangle invalid. Three different corners on one line, such as
    // (0,0), (5,5) and (10,10), still pass.
    addIf(a != b && a != c && b != c, color, nullptr, {.type = DrawMethodType::TRIANGLE, .a = a, .b = b, .c = c});
}

void DrawPoolManager::addBoundingRect(const Rect& dest, const Color& color, uint16_t innerLineWidth) const
{
    addIf(dest.isValid() && innerLineWidth != 0, color, nullptr,
          {.type = DrawMethodType::BOUNDING_RECT, .dest = dest, .innerLineWidth = innerLineWidth});
}

void DrawPoolManager::addAction(DrawAction action) const
{
    if (currentPool)
        currentPool->addAction(std::move(action));
}

void DrawPoolManager::bindFrameBuffer(const Size& size) const
{
    if (currentPool)
        currentPool->bindFrameBuffer(size);
}

void DrawPoolManager::releaseFrameBuffer(const Rect& dest, Flip flip) const
{
    if (currentPool)
        currentPool->releaseFrameBuffer(dest, flip);
}

void DrawPoolManager::flush() const
{
    if (currentPool)
        currentPool->flush();
}

void DrawPoolManager::setOpacity(float opacity, bool onlyOnce) const
{
    if (currentPool)
        currentPool->states().setOpacity(opacity, onlyOnce);
}

float DrawPoolManager::getOpacity() const
{
    return currentState().opacity;
}

void DrawPoolManager::setClipRect(const Rect& rect, bool onlyOnce) const
{
    if (currentPool)
        currentPool->states().setClipRect(rect, onlyOnce);
}

Rect DrawPoolManager::getClipRect() const
{
    return currentState().clipRect;
}

void DrawPoolManager::setCompositionMode(CompositionMode mode, bool onlyOnce) const
{
    if (currentPool)
        currentPool->states().setCompositionMode(mode, onlyOnce);
}

void DrawPoolManager::setBlendEquation(BlendEquation equation, bool onlyOnce) const
{
    if (currentPool)
        currentPool->states().setBlendEquation(equation, onlyOnce);
}

void DrawPoolManager::setShaderProgram(const PainterShaderProgramPtr& program, bool onlyOnce, DrawAction action) const
{
    // A silhouette stays one, whatever shaders the parts of the thing ask for.
    if (!currentPool || isReplaceColorShader(currentState().shaderProgram))
        return;
    // Neither removing a shader nor setting the replace-colour one asks for the refresh delay.
    if (program && !isReplaceColorShader(program))
        currentPool->useShaderRefreshDelay();
    currentPool->states().setShaderProgram(program, onlyOnce, std::move(action));
}

// Unlike `setShaderProgram`, this doesn't look at the present program, so it also ends a
// silhouette.
void DrawPoolManager::resetShaderProgram() const
{
    if (currentPool)
        currentPool->states().setShaderProgram(nullptr, false, nullptr);
}

// The pointer is borrowed: it doesn't keep the program alive once the state lets go of it.
PainterShaderProgram* DrawPoolManager::getShaderProgram() const
{
    return currentState().shaderProgram.get();
}

void DrawPoolManager::revertOnceParameters() const
{
    if (currentPool)
        currentPool->states().revertOnceParameters();
}

void DrawPoolManager::setDrawOrder(DrawOrder order) const
{
    if (currentPool)
        currentPool->setDrawOrder(order);
}

DrawOrder DrawPoolManager::getDrawOrder() const
{
    return currentPool ? currentPool->getDrawOrder() : DrawOrder::FIRST;
}

void DrawPoolManager::setScaleFactor(float factor) const
{
    if (currentPool)
        currentPool->setScaleFactor(factor);
}

float DrawPoolManager::getScaleFactor() const
{
    return currentPool ? currentPool->getScaleFactor() : 1.0F;
}

// The offset is applied after the present transform and so isn't scaled by it: after `scale(2)`
// and `translate(10, 0)`, the point (5,0) lands at (20,0).
void DrawPoolManager::translate(float x, float y) const
{
    if (currentPool)
        currentPool->states().transform(Matrix3::translation(x, y));
}

void DrawPoolManager::translate(const Point& offset) const
{
    translate(static_cast<float>(offset.x), static_cast<float>(offset.y));
}

void DrawPoolManager::rotate(const Point& center, float radians) const
{
    if (!currentPool)
        return;
    // The centre is moved to the origin, the turn is made there, and the centre is moved back. A
    // quarter turn around (10,10) takes (20,10) to (10,0), then to (0,10), and finally to (10,20).
    const PointF pivot(center);
    currentPool->states().transform(Matrix3::translation(-pivot.x, -pivot.y) * Matrix3::rotation(radians) *
                                    Matrix3::translation(pivot.x, pivot.y));
}

void DrawPoolManager::scale(float factor) const
{
    if (currentPool)
        currentPool->states().scale(factor);
}

float DrawPoolManager::getScale() const
{
    return currentPool ? currentPool->states().getScale() : 1.0F;
}

void DrawPoolManager::pushTransformMatrix() const
{
    if (currentPool)
        currentPool->states().pushTransformMatrix();
}

void DrawPoolManager::popTransformMatrix() const
{
    if (currentPool)
        currentPool->states().popTransformMatrix();
}
