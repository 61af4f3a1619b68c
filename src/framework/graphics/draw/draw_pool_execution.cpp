// The main thread's side of a pool.
#include "framework/graphics/draw/draw_pool.h"

#include "framework/graphics/gl/frame_buffer.h"
#include "framework/graphics/gl/painter.h"
#include "framework/graphics/texture/texture_atlas.h"

void DrawPool::resize(const Size& size)
{
    if (!m_frameBuffer || !size.isValid() || !m_frameBuffer->resize(size))
        return;
    m_frameBuffer->prepare({}, {});
    m_frameBufferIsBlank = true;
    repaint();
}

std::span<const DrawObject> DrawPool::takeFrame()
{
    if (m_frameReady) {
        const SpinLockGuard guard(m_lock);
        std::swap(m_ready, m_drawing);
        m_frameReady = false;
    }
    return m_drawing.objects;
}

void DrawPool::draw()
{
    if (!m_enabled)
        return;

    if (!m_frameBuffer)
        execute(takeFrame());
    else if (m_frameReady || m_frameBufferIsBlank)
        executeIntoFrameBuffer();

    if (m_atlas)
        m_atlas->flush();
    if (m_frameBuffer)
        compose();
}

void DrawPool::executeIntoFrameBuffer()
{
    // The frame is taken even when there is nothing to draw it into, since the recording waits for that.
    const std::span<const DrawObject> objects = takeFrame();
    if (!m_frameBuffer->getTexture())
        return;
    m_frameBuffer->bind();
    execute(objects);
    m_frameBuffer->release();
    m_frameBufferIsBlank = false;
}

void DrawPool::execute(std::span<const DrawObject> objects)
{
    for (const DrawObject& object : objects) {
        if (object.coords) {
            object.state.execute(m_atlas);
            g_painter->drawCoords(*object.coords);
        } else {
            object.action();
        }
    }
    // The painter borrows the last state's program, and an action of the next pool should not inherit its clipping.
    g_painter->resetState();
}

void DrawPool::compose()
{
    g_painter->resetState();
    if (m_beforeDraw)
        m_beforeDraw();
    m_frameBuffer->draw();
    if (m_afterDraw)
        m_afterDraw();
}

FrameBuffer& DrawPool::getNestedFrameBuffer(std::size_t index)
{
    while (m_nestedFrameBuffers.size() <= index)
        m_nestedFrameBuffers.push_back(std::make_shared<FrameBuffer>(FrameBuffer::Options{.smooth = false}));
    return *m_nestedFrameBuffers[index];
}
