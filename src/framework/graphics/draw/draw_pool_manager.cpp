// The life of the pools and their way to the screen. The recording front is in draw_pool_manager_recording.cpp.
#include "framework/graphics/draw/draw_pool_manager.h"

#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/gl/frame_buffer.h"
#include "framework/graphics/gl/painter.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/shader/painter_shader_program.h"
#include "framework/graphics/shader/shader_manager.h"
#include "framework/graphics/texture/texture_atlas.h"
#include "framework/resources/resource_manager.h"

DrawPoolManager g_drawPool;

namespace {

// A negative size turns the atlas off, and 0 takes the largest size allowed. Other sizes are
// capped by both limits: 8192 with a maximum of 4096 gives at most 4096.
std::unique_ptr<TextureAtlas> makeAtlas(AtlasType type, int size, int maxSize)
{
    if (size < 0)
        return nullptr;
    const int limit = std::min(maxSize, g_graphics.getMaxTextureSize());
    return std::make_unique<TextureAtlas>(type, size == 0 ? limit : std::min(size, limit),
                                          type == AtlasType::Foreground);
}

std::string statsOf(const TextureAtlas* atlas)
{
    return atlas ? atlas->getStats() : "disabled";
}

} // namespace

// Defined here because destroying the owned pools and atlases needs their complete types.
DrawPoolManager::DrawPoolManager() = default;
DrawPoolManager::~DrawPoolManager() = default;

void DrawPoolManager::init(const AtlasSizes& sizes)
{
    terminate();
    g_resources.setDrawRecordingQuery([this] { return getCurrentPool() != nullptr; });
    m_mapAtlas = makeAtlas(AtlasType::Map, sizes.map, sizes.max);
    m_foregroundAtlas = makeAtlas(AtlasType::Foreground, sizes.foreground, sizes.max);

    const auto makePool = [this](DrawPoolType type, TextureAtlas* atlas) {
        m_pools[static_cast<std::size_t>(type)] = std::make_unique<DrawPool>(type, atlas);
    };
    // The pools keep plain pointers to the atlases made above. Three of them share the foreground
    // atlas; the light pool has none.
    makePool(DrawPoolType::MAP, m_mapAtlas.get());
    makePool(DrawPoolType::CREATURE_INFORMATION, m_foregroundAtlas.get());
    makePool(DrawPoolType::LIGHT, nullptr);
    makePool(DrawPoolType::FOREGROUND_MAP, m_foregroundAtlas.get());
    makePool(DrawPoolType::FOREGROUND, m_foregroundAtlas.get());
}

// The pools go before the atlases, because they point to them. Resetting an empty pointer does
// nothing, so `init` can start with this call even when nothing has been made yet.
void DrawPoolManager::terminate()
{
    m_screenBuffer.reset();
    for (auto& pool : m_pools)
        pool.reset();
    m_mapAtlas.reset();
    m_foregroundAtlas.reset();
}

// Null for a type outside the table, and for any type before `init` or after `terminate`.
DrawPool* DrawPoolManager::get(DrawPoolType type) const
{
    const auto index = static_cast<std::size_t>(type);
    return index < m_pools.size() ? m_pools[index].get() : nullptr;
}

void DrawPoolManager::repaint(DrawPoolType type) const
{
    if (DrawPool* pool = get(type))
        pool->repaint();
}

void DrawPoolManager::removeTextureFromAtlas(uint32_t textureId)
{
    for (TextureAtlas* atlas : {m_mapAtlas.get(), m_foregroundAtlas.get()}) {
        if (atlas)
            atlas->removeTexture(textureId);
    }
}

DrawPoolManager::AtlasBytes DrawPoolManager::getAtlasBytes() const
{
    AtlasBytes bytes;
    for (const TextureAtlas* atlas : {m_mapAtlas.get(), m_foregroundAtlas.get()}) {
        if (atlas) {
            bytes.storage += atlas->getStorageBytes();
            bytes.drawn += atlas->getDrawnBytes();
        }
    }
    return bytes;
}

std::string DrawPoolManager::getStats() const
{
    return "map=" + statsOf(m_mapAtlas.get()) + " | fg=" + statsOf(m_foregroundAtlas.get());
}

void DrawPoolManager::draw()
{
    const Size viewport = g_graphics.getViewportSize();
    // Negative sides are raised to 0 before they reach the painter.
    g_painter->setResolution(viewport.expandedTo({0, 0}));
    g_painter->resetState();

    // Held until the drawing is done, since the painter is given only a plain pointer to the
    // program.
    const PainterShaderProgramPtr screenShader = g_shaders.getScreenShader();
    if (screenShader && !viewport.isEmpty())
        drawPoolsThrough(*screenShader, viewport);
    else
        drawPools();
}

void DrawPoolManager::drawPools()
{
    // What a swap leaves in the back buffer is undefined, and the pools need not cover all of it.
    Painter::clear(Color::black);
    // Goes by the index of the type, so a later pool covers an earlier one.
    for (const auto& pool : m_pools) {
        if (pool)
            pool->draw();
    }
}

void DrawPoolManager::drawPoolsThrough(PainterShaderProgram& shader, const Size& viewport)
{
    if (!m_screenBuffer) {
        // Need not be cleared when it is bound, because `drawPools` begins by clearing the target.
        m_screenBuffer = std::make_shared<FrameBuffer>(FrameBuffer::Options{
            .smooth = false, .disableBlending = true, .resetPainterOnBind = true, .clearOnBind = false});
    }
    m_screenBuffer->resize(viewport);
    // Without a texture there is nothing to draw into, so the frame reaches the screen without the
    // shader.
    if (!m_screenBuffer->getTexture()) {
        drawPools();
        return;
    }

    m_screenBuffer->bind();
    drawPools();
    m_screenBuffer->release();

    // An action that ran after the last pool may have left its own state behind.
    g_painter->resetState();
    g_painter->setAlphaWriting(true);
    g_painter->setShaderProgram(&shader);
    shader.setUniformValue(PainterShaderProgram::Uniform::WalkOffset, 0.0F, 0.0F);
    m_screenBuffer->prepare({}, {});
    m_screenBuffer->draw();
    // The caller's reference may be the last one, so the painter must not keep the pointer past
    // this call.
    g_painter->setShaderProgram(nullptr);
}
