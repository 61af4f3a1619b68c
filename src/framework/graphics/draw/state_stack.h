#pragma once

#include "framework/graphics/draw/draw_object.h"

#include <optional>
#include <vector>

/// The state that a pool's next draw is recorded with: one level for the pool, and one for each nested frame buffer.
/// A value set with `onlyOnce` holds for the next draw of its level, after which the earlier one returns.
class StateStack {
public:
    const PoolState& current() const { return m_top.state; }
    /// The hash of the current state, without colour and texture.
    uint64_t hash()
    {
        if (m_hashIsStale)
            updateHash();
        return m_hash;
    }

    void setOpacity(float opacity, bool onlyOnce);
    void setClipRect(const Rect& rect, bool onlyOnce);
    void setCompositionMode(CompositionMode mode, bool onlyOnce);
    void setBlendEquation(BlendEquation equation, bool onlyOnce);
    void setShaderProgram(PainterShaderProgramPtr program, bool onlyOnce, DrawAction action);
    void revertOnceParameters()
    {
        if (m_top.saved.any)
            restoreSavedValues();
    }

    /// Applies `matrix` after the present transform.
    void transform(const Matrix3& matrix);
    /// Replaces the transform, unless the factor is the one last given.
    void scale(float factor);
    float getScale() const { return m_top.scale; }
    void pushTransformMatrix();
    void popTransformMatrix();

    /// Starts a level with the default state.
    void push();
    void pop();
    std::size_t depth() const { return m_outerLevels.size(); }
    void reset();

private:
    struct SavedValues {
        bool any = false;
        std::optional<float> opacity;
        std::optional<Rect> clipRect;
        std::optional<CompositionMode> compositionMode;
        std::optional<BlendEquation> blendEquation;
        std::optional<PainterShaderProgramPtr> shaderProgram;
        std::optional<DrawAction> action;
    };
    struct Level {
        PoolState state;
        SavedValues saved;
        float scale = 1.0F;
    };
    struct SavedTransform {
        Matrix3 matrix;
        float scale;
    };

    template<typename T>
    void change(T& field, std::optional<T>& saved, T value, bool onlyOnce);
    void restoreSavedValues();
    void updateHash();

    Level m_top;
    std::vector<Level> m_outerLevels;
    std::vector<SavedTransform> m_transforms;
    /// Counts pushes and pops, so that draws into different targets never look alike.
    uint64_t m_targetChanges = 0;
    uint64_t m_hash = 0;
    bool m_hashIsStale = true;
};
