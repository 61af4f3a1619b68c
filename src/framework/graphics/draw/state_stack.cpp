/*
 * Keeps the state for the next draw and brings back what was replaced for one draw only. The
 * setters go through `change`, which puts the earlier value aside, and `restoreSavedValues`
 * returns it. `push` and `pop` exchange whole levels, while the saved transforms lie in one list
 * shared by the levels. Changes to the state just mark the hash as stale, so a run of setters
 * costs one computation when the hash is next asked for.
 */
#include "framework/graphics/draw/state_stack.h"

#include "framework/graphics/shader/painter_shader_program.h"

namespace {

template<typename T>
void restore(T& field, std::optional<T>& saved)
{
    if (saved)
        field = std::move(*saved);
    // A moved-from optional still counts as holding a value, so without this the next revert would
    // write a hollow one back.
    saved.reset();
}

} // namespace

template<typename T>
void StateStack::change(T& field, std::optional<T>& saved, T value, bool onlyOnce)
{
    // Of several changes before one draw, the first knows the value that must return.
    if (onlyOnce && !saved) {
        // With opacity 1 set to 0.5 and then to 0.2, both for one draw, 1 stays saved: the draw
        // uses 0.2 and 1 returns.
        saved = std::move(field);
        m_top.saved.any = true;
    }
    field = std::move(value);
    m_hashIsStale = true;
}

void StateStack::setOpacity(float opacity, bool onlyOnce)
{
    change(m_top.state.opacity, m_top.saved.opacity, opacity, onlyOnce);
}

void StateStack::setClipRect(const Rect& rect, bool onlyOnce)
{
    change(m_top.state.clipRect, m_top.saved.clipRect, rect, onlyOnce);
}

void StateStack::setCompositionMode(CompositionMode mode, bool onlyOnce)
{
    change(m_top.state.compositionMode, m_top.saved.compositionMode, mode, onlyOnce);
}

void StateStack::setBlendEquation(BlendEquation equation, bool onlyOnce)
{
    change(m_top.state.blendEquation, m_top.saved.blendEquation, equation, onlyOnce);
}

void StateStack::setShaderProgram(PainterShaderProgramPtr program, bool onlyOnce, DrawAction action)
{
    // An action belongs to its program and isn't kept without one. Both are changed with the same
    // `onlyOnce`, so they also return together.
    if (!program)
        action = nullptr;
    change(m_top.state.shaderProgram, m_top.saved.shaderProgram, std::move(program), onlyOnce);
    change(m_top.state.action, m_top.saved.action, std::move(action), onlyOnce);
}

void StateStack::restoreSavedValues()
{
    PoolState& state = m_top.state;
    SavedValues& saved = m_top.saved;
    restore(state.opacity, saved.opacity);
    restore(state.clipRect, saved.clipRect);
    restore(state.compositionMode, saved.compositionMode);
    restore(state.blendEquation, saved.blendEquation);
    restore(state.shaderProgram, saved.shaderProgram);
    restore(state.action, saved.action);
    saved.any = false;
    m_hashIsStale = true;
}

void StateStack::transform(const Matrix3& matrix)
{
    m_top.state.transformMatrix = m_top.state.transformMatrix * matrix;
    m_hashIsStale = true;
}

void StateStack::scale(float factor)
{
    // A new level starts at 1, so `scale(1)` does nothing there, and repeating a factor keeps the
    // translations made since.
    if (factor == m_top.scale)
        return;
    m_top.scale = factor;
    m_top.state.transformMatrix = Matrix3::scaling(factor);
    m_hashIsStale = true;
}

void StateStack::pushTransformMatrix()
{
    // The factor is saved with the matrix because `scale` compares against it. After a push at 1,
    // `scale(2)` and a pop, another `scale(2)` would otherwise be skipped as a repeat.
    m_transforms.push_back({m_top.state.transformMatrix, m_top.scale});
}

void StateStack::popTransformMatrix()
{
    if (m_transforms.empty())
        return;
    m_top.state.transformMatrix = m_transforms.back().matrix;
    m_top.scale = m_transforms.back().scale;
    m_transforms.pop_back();
    m_hashIsStale = true;
}

void StateStack::push()
{
    // Only-once values still waiting go along with the outer level, and hold for its next draw
    // after the `pop`.
    m_outerLevels.push_back(std::exchange(m_top, {}));
    ++m_targetChanges;
    m_hashIsStale = true;
}

// Needs an earlier `push`, since taking the last element of an empty list is undefined.
void StateStack::pop()
{
    m_top = std::move(m_outerLevels.back());
    m_outerLevels.pop_back();
    ++m_targetChanges;
    m_hashIsStale = true;
}

void StateStack::reset()
{
    m_top = {};
    m_outerLevels.clear();
    m_transforms.clear();
    m_targetChanges = 0;
    m_hashIsStale = true;
}

void StateStack::updateHash()
{
    const PoolState& state = m_top.state;
    // Invalid rectangles all clip nothing, so they are made to hash alike.
    const Rect clip = state.clipRect.isValid() ? state.clipRect : Rect();
    // Two buffers used in turn at the same depth count 1 and 3, so their draws hash differently.
    // The pool's own level adds 0, so equal draws before and after a nested buffer still match.
    m_hash = DrawHash()
                 .add(depth() > 0 ? m_targetChanges : 0)
                 .add(static_cast<int32_t>(state.blendEquation), static_cast<int32_t>(state.compositionMode))
                 .add(state.opacity, state.action ? 1.0F : 0.0F)
                 .add(clip.left(), clip.top())
                 .add(clip.right(), clip.bottom())
                 .add(state.shaderProgram ? state.shaderProgram->getUniqueId() : 0)
                 .add(state.transformMatrix.hash())
                 .value();
    m_hashIsStale = false;
}
