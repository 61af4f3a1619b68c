/*
 * Plays a list of frames, each a texture of its own, while this object stands in for the current
 * one. `update` moves the shared position by the clock and asks for a repaint; `create` then
 * borrows the id of the frame reached. The mutex guards that position, whereas users with an
 * `AnimationCursor` bring their own.
 */
#include "framework/graphics/texture/animated_texture.h"

#include "framework/core/clock.h"
#include "framework/graphics/draw/draw_pool_manager.h"

#include <algorithm>

AnimatedTexture::AnimatedTexture(const Size& size, const std::vector<ImagePtr>& frames, std::vector<uint16_t> durations,
                                 uint32_t loopCount)
    : m_durations(std::move(durations)), m_loopCount(loopCount), m_frameStart(g_clock.millis())
{
    if (!setupSize(size))
        return;
    // Makes every frame index valid in `m_durations` too. A missing duration becomes 0, so that
    // frame gives way at the next update.
    m_durations.resize(frames.size());
    for (const ImagePtr& frame : frames)
        m_frames.push_back(std::make_shared<Texture>(frame));
}

AnimatedTexture::~AnimatedTexture()
{
    // The id belongs to a frame, which deletes it; the base destructor must not do so as well.
    borrowId(0);
}

void AnimatedTexture::create()
{
    if (m_frames.empty())
        return;
    const TexturePtr frame = getCurrentFrame();
    // Comes before the borrowing, since a frame has no id until it is uploaded.
    frame->create();
    borrowId(frame->getId());
}

void AnimatedTexture::setSmooth(bool smooth)
{
    Texture::setSmooth(smooth);
    for (const TexturePtr& frame : m_frames)
        frame->setSmooth(smooth);
}

void AnimatedTexture::setRepeat(bool repeat)
{
    Texture::setRepeat(repeat);
    for (const TexturePtr& frame : m_frames)
        frame->setRepeat(repeat);
}

void AnimatedTexture::buildHardwareMipmaps()
{
    Texture::buildHardwareMipmaps();
    for (const TexturePtr& frame : m_frames)
        frame->buildHardwareMipmaps();
}

void AnimatedTexture::allowAtlasCache()
{
    // Only the frames: a copy of this texture itself would freeze the animation.
    for (const TexturePtr& frame : m_frames)
        frame->allowAtlasCache();
}

void AnimatedTexture::update()
{
    const std::scoped_lock lock(m_mutex);
    if (m_frames.empty() || m_finished)
        return;

    const int64_t now = g_clock.millis();
    if (m_started) {
        if (now - m_frameStart < m_durations[m_currentFrame])
            return;
        advance();
    } else {
        // An animation that is only loaded must not keep a pool repainting.
        m_started =
            std::any_of(m_frames.begin(), m_frames.end(), [](const auto& frame) { return frame->getId() != 0; });
        if (!m_started)
            return;
    }
    // Lost time is not caught up: with frames of 100 ms, an update after 250 ms moves one frame
    // on, and that one gets its full 100 ms.
    m_frameStart = now;
    g_drawPool.repaint(m_onMap ? DrawPoolType::MAP : DrawPoolType::FOREGROUND);
}

// The caller holds `m_mutex`, which cannot be locked twice.
void AnimatedTexture::advance()
{
    m_currentFrame = (m_currentFrame + 1) % m_frames.size();
    // A loop counts when the position wraps: three frames and a loop count of 2 finish on the
    // sixth step.
    if (m_currentFrame == 0 && m_loopCount != 0)
        m_finished = ++m_currentLoop >= m_loopCount;
}

void AnimatedTexture::restart()
{
    const std::scoped_lock lock(m_mutex);
    m_currentFrame = 0;
    m_currentLoop = 0;
    m_finished = false;
    m_frameStart = g_clock.millis();
}

TexturePtr AnimatedTexture::getCurrentFrame() const
{
    const std::scoped_lock lock(m_mutex);
    return m_frames.empty() ? nullptr : m_frames[m_currentFrame];
}

TexturePtr AnimatedTexture::getFrameTexture(AnimationCursor& cursor) const
{
    // Needs no lock, as the lists stay unchanged after construction and the position is the
    // caller's. Threads must not share a cursor.
    if (m_frames.empty())
        return nullptr;

    const int64_t now = g_clock.millis();
    if (cursor.frame >= m_frames.size()) {
        // The cursor comes from a longer animation.
        cursor = {0, now};
    } else if (now - cursor.frameStart >= m_durations[cursor.frame]) {
        cursor = {static_cast<uint32_t>((cursor.frame + 1) % m_frames.size()), now};
    }
    return m_frames[cursor.frame];
}
