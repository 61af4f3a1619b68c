#pragma once

#include "framework/core/spin_lock.h"
#include "framework/graphics/draw/draw_pool_type.h"
#include "framework/graphics/draw/state_stack.h"
#include "framework/graphics/gl/flip.h"

#include <absl/container/flat_hash_map.h>

#include <array>
#include <atomic>
#include <span>

/// One layer of the picture. A thread records draws into it and commits them; the main thread takes the committed
/// frame and executes it. The two meet only in that exchange, so neither waits for the other's work.
class DrawPool {
public:
    /// Makes no OpenGL call. The atlas may be null; it must outlive the pool.
    DrawPool(DrawPoolType type, TextureAtlas* atlas);

    // Any thread.

    DrawPoolType getType() const { return m_type; }
    TextureAtlas* getAtlas() const { return m_atlas; }
    /// A disabled pool is not drawn.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    /// How large things are drawn in this pool. The pool only keeps it, across frames, for the code that draws.
    void setScaleFactor(float factor) { m_scaleFactor = factor; }
    float getScaleFactor() const { return m_scaleFactor; }
    /// Makes the next recording due at once, and has it shown even if it equals the last.
    void repaint() { m_repaintRequested = true; }
    /// Whether an enabled pool holds a frame that the main thread has not taken.
    bool hasPendingFrame() const { return m_enabled && m_frameReady; }
    /// Guards the exchange of frames. Code whose actions take data to the main thread may use it for that too.
    SpinLock& getLock() { return m_lock; }

    // The recording thread.

    /// Whether a recording is due. Always false for a pool without a refresh delay.
    bool canRepaint() const;
    /// While it is on, draws of equal state are merged across the frame rather than only with their neighbour.
    void setGrouping(bool grouping) { m_grouping = grouping; }
    void setDrawOrder(DrawOrder order) { m_drawOrder = std::min(order, DrawOrder::FIFTH); }
    DrawOrder getDrawOrder() const { return m_drawOrder; }
    /// Keeps the pool repainting while this frame's shaders animate.
    void useShaderRefreshDelay();
    StateStack& states() { return m_states; }
    FrameHash& getFrameHash() { return m_frameHash; }

    /// Resets the state, but keeps what has been recorded since the last commit.
    void beginFrame();
    /// Sources and texture coordinates are in the texture's own pixels, whether or not it lies in the atlas.
    void add(const Color& color, const TexturePtr& texture, const DrawMethod& method);
    void add(const Color& color, const TexturePtr& texture, const CoordsBuffer& coords);
    /// Ignores the draw order: actions go into the third layer of the map and into the first of other pools.
    void addAction(DrawAction action);
    /// Until the release, draws start from the default state and go into an off-screen buffer of this size.
    void bindFrameBuffer(const Size& size);
    /// Draws that buffer, with the state from before the bind.
    void releaseFrameBuffer(const Rect& dest, Flip flip = Flip::None);
    /// Closes the five layers: whatever is recorded later covers all of them.
    void flush();
    /// Says where the pool's own frame buffer goes on the screen. Invalid rectangles stand for the whole buffer.
    void setComposition(const Rect& dest, const Rect& src, const Color& clearColor);
    /// Hands the recording to the main thread, or drops it when the pool's frame buffer already shows it.
    void commitFrame();
    void discardFrame();

    // The main thread.

    /// Null for a pool that draws straight onto the screen.
    const FrameBufferPtr& getFrameBuffer() const { return m_frameBuffer; }
    /// Resizes the pool's own frame buffer, and asks for a repaint if that emptied it.
    void resize(const Size& size);
    /// These run around each drawing of the pool's frame buffer onto the screen.
    void onBeforeDraw(DrawAction action) { m_beforeDraw = std::move(action); }
    void onAfterDraw(DrawAction action) { m_afterDraw = std::move(action); }
    /// The newest committed frame. It stays valid until the next call.
    std::span<const DrawObject> takeFrame();
    /// Brings the pool onto the current target.
    void draw();

private:
    using ObjectList = std::vector<DrawObject>;

    struct Frame {
        ObjectList objects;
        /// Textures drawn from the atlas. While they live, no other texture takes their place in it.
        std::vector<TexturePtr> atlasSources;
    };
    /// Where the pixels of a texture are read from.
    struct Source {
        const TexturePtr& texture;
        Point offset;
    };

    Source locate(const TexturePtr& texture);
    bool repeatsLastDraw(uint64_t stateHash, const DrawMethod& method, const Rect& src);
    uint64_t hashState(const Color& color, const TexturePtr& texture);
    CoordsBuffer& findBatch(uint64_t stateHash, const Color& color, const TexturePtr& texture);
    ObjectList& getActionList();
    CoordsBuffer& startBatch(ObjectList& list, uint64_t stateHash, const Color& color, const TexturePtr& texture);
    std::unique_ptr<CoordsBuffer> takeCoordsBuffer();
    void recycle(std::unique_ptr<CoordsBuffer> coords);
    void recycle(ObjectList& objects);
    void recycle(Frame& frame);
    void resetRecording();
    int getEffectiveDelay() const;
    bool isRefreshDue() const;

    FrameBuffer& getNestedFrameBuffer(std::size_t index);
    void executeIntoFrameBuffer();
    void execute(std::span<const DrawObject> objects);
    void compose();

    const DrawPoolType m_type;
    TextureAtlas* const m_atlas;
    const int m_refreshDelay;
    const FrameBufferPtr m_frameBuffer;
    std::atomic<bool> m_enabled = true;
    std::atomic<bool> m_repaintRequested = false;
    std::atomic<float> m_scaleFactor = 1.0F;

    bool m_grouping;
    DrawOrder m_drawOrder = DrawOrder::FIRST;
    int m_shaderRefreshDelay = 0;
    int64_t m_lastRepaintTime;
    StateStack m_states;
    FrameHash m_frameHash;
    std::array<ObjectList, drawOrderCount> m_layers;
    Frame m_recorded;
    absl::flat_hash_map<uint64_t, CoordsBuffer*> m_groups;
    std::vector<std::unique_ptr<CoordsBuffer>> m_freeBuffers;

    SpinLock m_lock;
    Frame m_ready;
    std::atomic<bool> m_frameReady = false;

    Frame m_drawing;
    bool m_frameBufferIsBlank = false;
    std::vector<FrameBufferPtr> m_nestedFrameBuffers;
    DrawAction m_beforeDraw;
    DrawAction m_afterDraw;
};
