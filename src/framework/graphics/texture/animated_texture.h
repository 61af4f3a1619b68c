#pragma once

#include "framework/graphics/texture/texture.h"

#include <mutex>
#include <vector>

/// One user's own place in an animation.
struct AnimationCursor {
    uint32_t frame = 0;
    int64_t frameStart = 0; ///< In clock milliseconds.
};

/// The frames of an animated image. Drawn as a texture, it shows the frame that `update` has reached. Any thread may
/// use it, except for `create`.
class AnimatedTexture final : public Texture {
public:
    /// There is one duration, in milliseconds, for each frame. A loop count of 0 plays for ever. A size that the card
    /// cannot take leaves an animation without frames.
    AnimatedTexture(const Size& size, const std::vector<ImagePtr>& frames, std::vector<uint16_t> durations,
                    uint32_t loopCount);
    ~AnimatedTexture() override;

    void create() override;
    void setSmooth(bool smooth) override;
    void setRepeat(bool repeat) override;
    void buildHardwareMipmaps() override;
    void allowAtlasCache() override;
    bool isAnimatedTexture() const override { return true; }

    /// Moves on when the frame's time is up, and has the pool that shows it repainted. The clock starts to count once
    /// the frames have been drawn; a finished animation rests on its first frame.
    void update();
    void restart();
    /// Chooses the pool to repaint: the map's rather than the interface's.
    void setOnMap(bool onMap) { m_onMap = onMap; }

    /// The frame that `update` has reached; null without frames.
    TexturePtr getCurrentFrame() const;
    /// Advances the cursor, endlessly, and returns its frame; null without frames.
    TexturePtr getFrameTexture(AnimationCursor& cursor) const;
    std::size_t getFrameCount() const { return m_frames.size(); }

private:
    void advance();

    std::vector<TexturePtr> m_frames;
    std::vector<uint16_t> m_durations;
    const uint32_t m_loopCount;
    std::atomic<bool> m_onMap = false;

    mutable std::mutex m_mutex;
    std::size_t m_currentFrame = 0;
    uint32_t m_currentLoop = 0;
    int64_t m_frameStart;
    bool m_started = false;
    bool m_finished = false;
};
