/*
 * Holds the program that the map's picture is drawn through and works out its opacity and uniforms
 * frame by frame. `switchTo` parks a new program behind the present one, and `apply` promotes it
 * through `advanceFade`, so a switch moves on only while frames are drawn. The public methods take
 * the mutex themselves; `advanceFade` relies on `apply` holding it.
 */
#include "client/ui/map_view/map_shader.h"

#include "framework/graphics/gl/painter.h"
#include "framework/graphics/shader/painter_shader_program.h"

#include <algorithm>

namespace {

void setUniforms(PainterShaderProgram& shader, const MapShader::Frame& frame, const Position& origin)
{
    using Uniform = PainterShaderProgram::Uniform;
    const MapGeometry& geometry = frame.geometry;
    const SizeF picture(geometry.getPictureRect().size());

    // The vertical axis is flipped: in a picture 480 high, a centre at y = 120 becomes 0.75.
    const PointF center((frame.srcRect.topLeft() + frame.srcRect.bottomRight()) / 2);
    shader.setUniformValue(Uniform::MapCenterCoord, center.x / picture.width(), 1.0F - center.y / picture.height());

    // Both axes are divided by the height; shaders are written against that.
    const Point corner = Point(frame.camera.x, frame.camera.y) - (geometry.drawDimension / 2).toPoint();
    const PointF global = PointF(corner * geometry.tileSize) / picture.height();
    shader.setUniformValue(Uniform::MapGlobalCoord, global.x, -global.y);

    shader.setUniformValue(Uniform::MapZoom, geometry.scaleFactor);

    const PointF walked(geometry.toPicture(frame.camera, origin));
    shader.setUniformValue(Uniform::WalkOffset, walked.x / picture.width(), -walked.y / picture.height());
}

} // namespace

void MapShader::switchTo(PainterShaderProgramPtr shader, float fadeIn, float fadeOut, const Position& camera)
{
    const std::scoped_lock lock(m_mutex);
    // A null program leaves the origin alone, so the walk offset of the program that fades out
    // does not jump.
    if (shader)
        m_origin = camera;
    m_switching = fadeOut > 0 && m_current;
    m_next = nullptr;
    (m_switching ? m_next : m_current) = std::move(shader);
    m_fadeInTime = fadeIn;
    m_fadeOutTime = fadeOut;
    m_fadeTimer.restart();
}

PainterShaderProgramPtr MapShader::getCurrent() const
{
    const std::scoped_lock lock(m_mutex);
    return m_current;
}

PainterShaderProgramPtr MapShader::getNext() const
{
    const std::scoped_lock lock(m_mutex);
    return m_next;
}

bool MapShader::isSwitching() const
{
    const std::scoped_lock lock(m_mutex);
    return m_switching;
}

float MapShader::advanceFade()
{
    if (m_switching) {
        // No division by zero here, as `m_switching` is set only with a positive fade-out time.
        // With 2 seconds, 0.5 seconds in gives an opacity of 0.75; past 2 seconds the next program
        // takes over and the timer restarts for its fade-in.
        const float progress = m_fadeTimer.elapsedSeconds() / m_fadeOutTime;
        if (progress <= 1.0F)
            return 1.0F - progress;
        m_current = std::exchange(m_next, nullptr);
        m_switching = false;
        m_fadeTimer.restart();
    }
    return m_current && m_fadeInTime > 0 ? std::min(m_fadeTimer.elapsedSeconds() / m_fadeInTime, 1.0F) : 1.0F;
}

void MapShader::apply(const Frame& frame)
{
    const std::scoped_lock lock(m_mutex);
    g_painter->setOpacity(advanceFade());
    // Tested after the fade has advanced, because that step may have put a null program in place.
    if (!m_current)
        return;
    setUniforms(*m_current, frame, m_origin);
    // The painter may borrow it: programs are switched on the main thread, which is now drawing.
    g_painter->setShaderProgram(m_current.get());
}
