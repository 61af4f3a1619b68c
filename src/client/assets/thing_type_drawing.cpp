/*
 * Draws a thing's frames and builds, publishes and drops the phase textures they come from. draw,
 * getTexture and getExactSize go through requestPhase, which returns a finished phase or hands
 * over to startBuild. That method builds the one phase at once, or starts a background task for
 * all phases, in which case the caller gets nothing yet and has to ask again later. m_loading
 * admits one build per thing at a time, and a slot's atomic ready pointer passes the finished
 * texture between threads.
 */
#include "client/assets/game_config.h"
#include "client/assets/game_version.h"
#include "client/assets/phase_image.h"
#include "client/assets/thing_type.h"
#include "framework/core/app_state.h"
#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/core/thread_pool.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/image/image.h"
#include "framework/graphics/shader/painter_shader_program.h"
#include "framework/graphics/texture/texture.h"
#include "framework/util/exception.h"
#include "framework/util/scope_exit.h"

#include <algorithm>

namespace {

const TexturePtr noTexture;

/// Decoding a sheet takes too long for the map's frame rate, but the interface must not show gaps.
bool buildsInBackground()
{
    // With protobuf assets the draw pool in use decides, so a request from the foreground pool is
    // built at once. Otherwise the application's async texture setting decides.
    if (isUsingProtobuf())
        return g_drawPool.getCurrentType() != DrawPoolType::FOREGROUND;
    return g_appState.isLoadingAsyncTexture();
}

/// Null after logging.
ImagePtr loadCustomImage(const std::string& path)
{
    try {
        // Any thread or script may start the build, so a relative path cannot mean the running script's directory.
        if (ImagePtr image = Image::load(path.starts_with('/') ? path : "/" + path))
            return image;
        throw stdext::exception("the file is no image");
    } catch (const std::exception& error) {
        g_logger.error("Failed to load custom thing image '{}': {}", path, error.what());
        return nullptr;
    }
}

/// A shader that paints beyond the sprite, such as an outline, gets the frame in the middle of a larger square.
void drawThroughFrameBuffer(int edge, const Rect& screen, const TexturePtr& texture, const Rect& source, Color color)
{
    const Size square(edge, edge);
    // For an edge of 64 and a frame of 32 by 32 the margin is 16 on each side. The buffer is then
    // placed 16 pixels up and left of the target, so the frame itself lands where a direct draw
    // would put it.
    const Point margin = ((square - screen.size()) / 2).toPoint();
    g_drawPool.bindFrameBuffer(square);
    g_drawPool.addTexturedRect(Rect(margin, screen.size()), texture, source, color);
    g_drawPool.releaseFrameBuffer(Rect(screen.topLeft() - margin, square));
    g_drawPool.resetShaderProgram();
}

} // namespace

void ThingType::draw(const Point& dest, int layer, int x, int y, int z, int phase, const Color& color, bool drawFrame,
                     LightSink* lights)
{
    // The test of m_phases keeps the modulo from dividing by zero. A phase past the end wraps: 5
    // of 4 shows phase 1.
    const PhaseTexture* built = m_phases > 0 ? requestPhase(phase % m_phases) : nullptr;
    const PhaseFrame* frame = built ? built->findFrame(frameIndex(layer, x, y, z)) : nullptr;
    if (!frame) {
        // A shader or an opacity that was meant for this draw must not fall to the next thing.
        g_drawPool.revertOnceParameters();
        return;
    }

    const int spriteSize = g_gameConfig.getSpriteSize();
    const float scale = g_drawPool.getScaleFactor();
    // Larger things grow up and left from dest: with 32 pixel sprites, 2 by 2 tiles shift by 32
    // pixels both ways and 1 by 1 not at all.
    const Point ownTile = (m_size.toPoint() - Point(1, 1)) * spriteSize;
    const Rect screen(dest + (frame->contentOffset() - m_displacement - ownTile) * scale,
                      frame->content.size() * scale);

    if (drawFrame) {
        const Color tint = m_opacity < 1.0F ? color.withAlphaF(std::max(m_opacity, 0.0F)) : color;
        const PainterShaderProgram* shader = g_drawPool.getShaderProgram();
        if (shader && shader->useFrameBuffer()) {
            // One tile gives max(1, 2) * 32 = 64 pixels before scaling, so even the smallest thing
            // has room around it; 2 by 2 tiles give 128.
            const int edge = std::max(getWidth() * getHeight(), 2) * spriteSize;
            drawThroughFrameBuffer(stdext::multiply(edge, scale), screen, built->texture, frame->content, tint);
        } else {
            g_drawPool.addTexturedRect(screen, built->texture, frame->content, tint);
        }
    } else {
        g_drawPool.revertOnceParameters();
    }

    // This also runs when drawFrame is false, so a pass that draws no frame can still collect
    // lights. The light sits in the middle of the visible content, not of the tile.
    if (lights && hasLight())
        lights->addLightSource((screen.topLeft() + screen.bottomRight()) / 2, m_light);
}

const TexturePtr& ThingType::getTexture(int phase)
{
    const PhaseTexture* built = requestPhase(phase);
    return built ? built->texture : noTexture;
}

int ThingType::getExactSize(int layer, int x, int y, int z, int phase)
{
    const PhaseTexture* built = m_phases > 0 ? requestPhase(phase % m_phases) : nullptr;
    if (!built)
        return 0;
    const PhaseFrame* frame = built->findFrame(std::min<int64_t>(frameIndex(layer, x, y, z), built->frameCount - 1));
    if (!frame)
        return 0;
    // Measures from the start of the content to the end of the cell: a cell of 64 by 64 with an
    // offset of (10, 20) leaves 54 by 44, so the result is 54.
    const Point extent = frame->cell.size().toPoint() - frame->contentOffset();
    return std::max(extent.x, extent.y);
}

void ThingType::releaseTexturesUnusedSince(int64_t millis)
{
    if (m_loading || m_phaseSlots.empty() || !m_phaseSlots.front().ready || m_lastUseMillis >= millis)
        return;
    for (PhaseSlot& slot : m_phaseSlots) {
        // ready points into the object that texture owns, so it is cleared before that object is
        // destroyed.
        slot.ready = nullptr;
        slot.texture.reset();
    }
}

const PhaseTexture* ThingType::requestPhase(int phase)
{
    if (phase < 0 || phase >= m_phases)
        return nullptr;
    m_lastUseMillis.store(g_clock.millis(), std::memory_order_relaxed);
    // Pairs with the release store in loadTexture: a thread that sees the pointer also sees the
    // finished contents behind it.
    const PhaseTexture* built = m_phaseSlots[phase].ready.load(std::memory_order_acquire);
    return built ? built : startBuild(phase);
}

const PhaseTexture* ThingType::startBuild(int phase)
{
    // If a build is already running, the caller gets null at once instead of waiting or starting a
    // second one.
    if (m_loading.exchange(true))
        return nullptr;
    stdext::scope_exit finish([this] { m_loading = false; });

    if (!buildsInBackground()) {
        loadTexture(makeRecipe(), phase);
        return m_phaseSlots[phase].ready;
    }

    // Holding self keeps the thing alive until the task ends, even if its owner drops it
    // meanwhile. The recipe is made before the task starts, on the calling thread.
    g_threadPool.detach([self = static_self_cast<ThingType>(), recipe = makeRecipe()] {
        const stdext::scope_exit finishTask([&self] { self->m_loading = false; });
        for (int each = 0; each < self->m_phases; ++each)
            self->loadTexture(recipe, each);
    });
    // From here on the task clears m_loading. Until this line finish would do it, also if detach
    // throws; otherwise the thing could never build again.
    finish.dismiss();
    return nullptr;
}

PhaseRecipe ThingType::makeRecipe() const
{
    // With sheets one id covers a whole frame, so the layout has one row and one column whatever
    // the thing's size. Otherwise there is one id per tile.
    const bool sheets = isUsingProtobuf();
    return {.id = m_id,
            .category = m_category,
            .name = m_name,
            .size = m_size,
            .spriteSize = g_gameConfig.getSpriteSize(),
            .wholeFrames = sheets,
            .layout = {m_phases, m_patternZ, m_patternY, m_patternX, m_layers, sheets ? 1 : getHeight(),
                       sheets ? 1 : getWidth()},
            .sprites = m_sprites,
            .customImage = m_customImage,
            .translucent = m_opacity < 1.0F};
}

void ThingType::loadTexture(const PhaseRecipe& recipe, int phase)
{
    PhaseSlot& slot = m_phaseSlots[phase];
    if (slot.texture)
        return;

    ImagePtr customImage;
    // A custom image applies to phase 0 alone. A failed load is remembered, so later builds do not
    // try and log it again.
    if (phase == 0 && !recipe.customImage.empty() && !m_customImageFailed) {
        customImage = loadCustomImage(recipe.customImage);
        m_customImageFailed = !customImage;
    }
    std::optional<PhaseImage> composed = composePhase(recipe, phase, std::move(customImage));
    if (!composed)
        return;

    PhaseTexture built{.frames = std::move(composed->frames), .frameCount = recipe.frameCount()};
    if (composed->image) {
        // Must run before the image is moved into the texture below. An opacity already known from
        // the appearance data is kept.
        if (m_opaque == Opaque::Undecided)
            m_opaque = composed->image->isTransparent() ? Opaque::No : Opaque::Yes;
        built.texture = std::make_shared<Texture>(std::move(composed->image), /*buildMipmaps=*/true);
        built.texture->allowAtlasCache();
    }
    slot.texture = std::make_unique<const PhaseTexture>(std::move(built));
    // Published last, because a reader may use the texture as soon as ready is set.
    slot.ready.store(slot.texture.get(), std::memory_order_release);
}
