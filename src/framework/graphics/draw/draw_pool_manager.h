#pragma once

#include "framework/graphics/draw/draw_object.h"
#include "framework/graphics/draw/draw_pool_type.h"
#include "framework/graphics/gl/flip.h"

#include <array>
#include <cstddef>
#include <string>

class DrawPool;

/// The front through which everything is drawn. Each thread records into its own current pool; while it has none,
/// recording does nothing and the getters answer with defaults. The main thread executes the pools in `draw`.
class DrawPoolManager {
public:
    /// Sides in pixels. 0 stands for the card's largest texture, a negative size for no atlas.
    struct AtlasSizes {
        int map = -1;
        int foreground = -1;
        int max = 8192;
    };

    /// Makes a pool the calling thread's current one for a scope. What is recorded waits for that pool's `preDraw`.
    class Selection {
    public:
        explicit Selection(DrawPoolType type);
        ~Selection();
        Selection(const Selection&) = delete;
        Selection& operator=(const Selection&) = delete;

    private:
        DrawPool* m_previous;
    };

    DrawPoolManager();
    ~DrawPoolManager();

    // The main thread.

    /// Needs OpenGL only for the atlases.
    void init(const AtlasSizes& sizes);
    void terminate();
    /// Draws every enabled pool into the window, through the screen shader when one is set.
    void draw();
    void removeTextureFromAtlas(uint32_t textureId);
    struct AtlasBytes {
        std::size_t storage = 0; ///< The video memory of both atlases' layers.
        std::size_t drawn = 0;   ///< The textures whose pixels are in them.
    };
    AtlasBytes getAtlasBytes() const;

    // Any thread.

    /// Null before `init`, and for `LAST`.
    DrawPool* get(DrawPoolType type) const;
    DrawPool* getCurrentPool() const;
    DrawPoolType getCurrentType() const;
    void repaint(DrawPoolType type) const;
    std::string getStats() const;

    /// Records one frame of a pool: selects it, runs the callbacks and commits. A pool with a frame buffer of its own
    /// is shown from `src` (in the buffer) at `dest` (on the screen); an invalid rectangle is the whole buffer.
    void preDraw(DrawPoolType type, const std::function<void()>& draw, const std::function<void()>& beforeRelease = {},
                 const Rect& dest = {}, const Rect& src = {}, const Color& clearColor = Color::alpha) const;

    // Geometry. An invalid shape records nothing, but uses up the only-once values like any draw.

    void addTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src,
                         const Color& color = Color::white) const;
    /// The whole texture.
    void addTexturedRect(const Rect& dest, const TexturePtr& texture, const Color& color = Color::white) const;
    /// Copies the buffer, whose texture coordinates are in the texture's own pixels. The texture may be null.
    void addTexturedCoordsBuffer(const TexturePtr& texture, const CoordsBuffer& coords,
                                 const Color& color = Color::white) const;
    void addFilledRect(const Rect& dest, const Color& color) const;
    void addFilledTriangle(const Point& a, const Point& b, const Point& c, const Color& color) const;
    void addBoundingRect(const Rect& dest, const Color& color, uint16_t innerLineWidth = 1) const;
    void addAction(DrawAction action) const;
    /// Until the release, draws start from the default state and go into an off-screen buffer of this size.
    void bindFrameBuffer(const Size& size) const;
    /// Draws that buffer, with the state from before the bind.
    void releaseFrameBuffer(const Rect& dest, Flip flip = Flip::None) const;
    /// Closes the draw orders: whatever is recorded later covers all of them.
    void flush() const;

    // State. A value set with `onlyOnce` holds for the next draw, after which the earlier one returns.

    void setOpacity(float opacity, bool onlyOnce = false) const;
    float getOpacity() const;
    /// An invalid rectangle clips nothing.
    void setClipRect(const Rect& rect, bool onlyOnce = false) const;
    Rect getClipRect() const;
    void setCompositionMode(CompositionMode mode, bool onlyOnce = false) const;
    void setBlendEquation(BlendEquation equation, bool onlyOnce = false) const;
    /// Does nothing while the painter's replace-colour program is set. The action runs before each draw.
    void setShaderProgram(const PainterShaderProgramPtr& program, bool onlyOnce = false, DrawAction action = {}) const;
    void resetShaderProgram() const;
    PainterShaderProgram* getShaderProgram() const;
    /// For a caller that set only-once values and then has nothing to draw.
    void revertOnceParameters() const;
    void setDrawOrder(DrawOrder order) const;
    void resetDrawOrder() const { setDrawOrder(DrawOrder::FIRST); }
    DrawOrder getDrawOrder() const;
    /// How large things are drawn in the current pool. It transforms nothing, and lasts across frames.
    void setScaleFactor(float factor) const;
    float getScaleFactor() const;

    // The transform.

    void translate(float x, float y) const;
    void translate(const Point& offset) const;
    /// A positive angle turns clockwise.
    void rotate(const Point& center, float radians) const;
    /// A factor other than the last one replaces the whole transform, earlier translations and rotations included.
    void scale(float factor) const;
    float getScale() const;
    void pushTransformMatrix() const;
    void popTransformMatrix() const;

private:
    void drawPools();
    void drawPoolsThrough(PainterShaderProgram& shader, const Size& viewport);

    std::unique_ptr<TextureAtlas> m_mapAtlas;
    std::unique_ptr<TextureAtlas> m_foregroundAtlas;
    std::array<std::unique_ptr<DrawPool>, drawPoolCount> m_pools;
    FrameBufferPtr m_screenBuffer;
};

extern DrawPoolManager g_drawPool;
