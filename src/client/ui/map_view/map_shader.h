#pragma once

#include "client/ui/map_view/map_geometry.h"
#include "framework/core/timer.h"
#include "framework/graphics/declarations.h"

#include <mutex>

/// The program through which the map's picture reaches the screen, and the fade from one program to the next. Scripts
/// ask on the logic thread while the main thread advances the fade, so any thread may call anything but `apply`.
class MapShader {
public:
    /// What the uniforms are made from, as it was when the frame was recorded.
    struct Frame {
        MapGeometry geometry;
        Rect srcRect;
        Position camera;
    };

    /// The present program fades out, then this one, which may be null, fades in. Times are seconds.
    void switchTo(PainterShaderProgramPtr shader, float fadeIn, float fadeOut, const Position& camera);
    PainterShaderProgramPtr getCurrent() const;
    PainterShaderProgramPtr getNext() const;
    /// True during the fade-out.
    bool isSwitching() const;

    /// Main thread. Sets the painter up for drawing the picture.
    void apply(const Frame& frame);

private:
    /// Gives the picture's opacity. With the lock held.
    float advanceFade();

    mutable std::mutex m_mutex;
    PainterShaderProgramPtr m_current;
    PainterShaderProgramPtr m_next;
    bool m_switching = false;
    float m_fadeInTime = 0.0F;
    float m_fadeOutTime = 0.0F;
    Timer m_fadeTimer;
    /// The camera when the program was set; "u_WalkOffset" counts from there.
    Position m_origin;
};
