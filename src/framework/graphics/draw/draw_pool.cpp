// The recording side of a pool. The main thread's side is in draw_pool_execution.cpp.
#include "framework/graphics/draw/draw_pool.h"

#include "framework/core/clock.h"
#include "framework/graphics/gl/frame_buffer.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/texture/texture_atlas.h"

namespace {

// In milliseconds, as it is compared with differences of the clock's millis.
constexpr int shaderRefreshDelay = 50;

struct PoolSettings {
    int refreshDelay = 0;
    bool grouping = false;
    std::optional<FrameBuffer::Options> frameBuffer;
};

const PoolSettings& settingsOf(DrawPoolType type)
{
    using Options = FrameBuffer::Options;
    // Indexed by the value of the type, so the rows must stay in the enum's order.
    static constexpr std::array<PoolSettings, drawPoolCount> settings{{
        /* MAP */ {.frameBuffer = Options{.alphaWriting = false, .disableBlending = true, .resetPainterOnBind = true}},
        /* CREATURE_INFORMATION */ {.refreshDelay = 2, .grouping = true},
        /* LIGHT */ {},
        /* FOREGROUND_MAP */ {.refreshDelay = 2, .grouping = true},
        /* FOREGROUND */ {.refreshDelay = 100, .frameBuffer = Options{.resetPainterOnBind = true}},
    }};
    return settings.at(static_cast<std::size_t>(type));
}

FrameBufferPtr makeOwnFrameBuffer(DrawPoolType type)
{
    const auto& options = settingsOf(type).frameBuffer;
    return options ? std::make_shared<FrameBuffer>(*options) : nullptr;
}

DrawHash hashRect(DrawHash hash, const Rect& rect)
{
    return hash.add(rect.left(), rect.top()).add(rect.right(), rect.bottom());
}

void addCoords(CoordsBuffer& coords, const DrawMethod& method, const Rect& src)
{
    switch (method.type) {
    case DrawMethodType::RECT: coords.addRect(method.dest, src); break;
    case DrawMethodType::TRIANGLE: coords.addTriangle(method.a, method.b, method.c); break;
    case DrawMethodType::REPEATED_RECT: coords.addRepeatedRects(method.dest, src); break;
    case DrawMethodType::BOUNDING_RECT: coords.addBoundingRect(method.dest, method.innerLineWidth); break;
    case DrawMethodType::UPSIDEDOWN_RECT: coords.addUpsideDownRect(method.dest, src); break;
    }
}

} // namespace

DrawPool::DrawPool(DrawPoolType type, TextureAtlas* atlas)
    : m_type(type), m_atlas(atlas), m_refreshDelay(settingsOf(type).refreshDelay),
      m_frameBuffer(makeOwnFrameBuffer(type)), m_grouping(settingsOf(type).grouping),
      m_lastRepaintTime(g_clock.millis())
{
}

// A repaint request only skips the wait. The result stays false while no delay is in effect, and
// while the last committed frame has not been taken, which keeps the recorder from running ahead
// of the main thread.
bool DrawPool::canRepaint() const
{
    return m_enabled && !m_frameReady && getEffectiveDelay() != 0 && (m_repaintRequested || isRefreshDue());
}

void DrawPool::useShaderRefreshDelay()
{
    m_shaderRefreshDelay = shaderRefreshDelay;
}

// Zero means that there is no delay, so the larger value wins when either is zero and the smaller
// one otherwise: 0 and 50 give 50, 100 and 50 give 50, 2 and 50 give 2.
int DrawPool::getEffectiveDelay() const
{
    if (m_shaderRefreshDelay == 0 || m_refreshDelay == 0)
        return std::max(m_shaderRefreshDelay, m_refreshDelay);
    return std::min(m_shaderRefreshDelay, m_refreshDelay);
}

bool DrawPool::isRefreshDue() const
{
    const int delay = getEffectiveDelay();
    return delay != 0 && g_clock.millis() - m_lastRepaintTime >= delay;
}

void DrawPool::beginFrame()
{
    m_groups.clear();
    m_frameHash.reset();
    m_states.reset();
    m_shaderRefreshDelay = 0;
}

void DrawPool::add(const Color& color, const TexturePtr& texture, const DrawMethod& method)
{
    // A batch has texture coordinates for all of its vertices or for none.
    if ((texture != nullptr) == method.src.isValid()) {
        const Source source = locate(texture);
        // Moves the source to where the texture lies in its atlas layer: with a region at (64,
        // 32), a source that starts at (10, 0) starts at (74, 32). Outside the atlas the offset is
        // zero.
        const Rect src = method.src.translated(source.offset);
        const uint64_t stateHash = hashState(color, source.texture);
        if (!m_frameBuffer || !repeatsLastDraw(stateHash, method, src))
            addCoords(findBatch(stateHash, color, source.texture), method, src);
    }
    // Also runs for a dropped draw, so that parameters meant for it do not reach the next one.
    m_states.revertOnceParameters();
}

void DrawPool::add(const Color& color, const TexturePtr& texture, const CoordsBuffer& coords)
{
    const bool textured = !coords.textureCoords().empty();
    const bool complete = !textured || (texture && coords.textureCoords().vertexCount() == coords.getVertexCount());
    if (complete && !coords.empty()) {
        // A named object, because the source found below keeps a reference to the pointer it was
        // given.
        const TexturePtr none;
        const Source source = locate(textured ? texture : none);
        const uint64_t stateHash = hashState(color, source.texture);
        if (m_frameBuffer) {
            // The coordinates are hashed before they are moved, so the offset goes in separately.
            // A change of layer counts as well, since it alters what covers what.
            m_frameHash.putAlways(DrawHash(stateHash)
                                      .add(source.offset.x, source.offset.y)
                                      .add(static_cast<uint64_t>(m_drawOrder))
                                      .add(coords.hash())
                                      .value());
        }

        CoordsBuffer& batch = findBatch(stateHash, color, source.texture);
        // Taken before the append, because the batch's earlier coordinates were already moved. If
        // it holds 6 and 6 more arrive, only those from index 6 on are shifted.
        const std::size_t first = batch.textureCoords().vertexCount();
        batch.append(coords);
        if (!source.offset.isNull())
            batch.textureCoords().translate(first, source.offset);
    }
    m_states.revertOnceParameters();
}

DrawPool::Source DrawPool::locate(const TexturePtr& texture)
{
    const AtlasRegion* region = texture && m_atlas ? texture->getAtlasRegion(m_atlas->getType()) : nullptr;
    if (!region)
        return {texture, {}};

    std::vector<TexturePtr>& sources = m_recorded.atlasSources;
    // Compares with the last entry only: the order A, A, B, A stores A, B, A. The touch is needed
    // here because the recorded state holds the layer texture, and executing it touches only that
    // one.
    if (sources.empty() || sources.back() != texture) {
        sources.push_back(texture);
        texture->touch();
    }
    return {region->layerTexture, region->rect.topLeft()};
}

// Called with the texture from `locate`, so textures that share an atlas layer share its id and
// can fall into one batch. Zero stands for no texture.
uint64_t DrawPool::hashState(const Color& color, const TexturePtr& texture)
{
    return DrawHash(m_states.hash()).add(uint64_t{color.packed()}).add(texture ? texture->getUniqueId() : 0).value();
}

/// Folds the draw into the frame hash, unless it is the last one all over again.
bool DrawPool::repeatsLastDraw(uint64_t stateHash, const DrawMethod& method, const Rect& src)
{
    DrawHash shape;
    shape.add(static_cast<int32_t>(method.type), method.innerLineWidth << 8 | static_cast<int32_t>(m_drawOrder));
    if (method.type == DrawMethodType::TRIANGLE)
        shape.add(method.a.x, method.a.y).add(method.b.x, method.b.y).add(method.c.x, method.c.y);
    else
        shape = hashRect(shape, method.dest);
    const uint64_t hash = hashRect(DrawHash(stateHash), src).add(shape.value()).value();

    // An action may set different uniforms under an equal hash, so such a draw is kept even when
    // it looks like a repeat.
    if (!m_states.current().action)
        return !m_frameHash.put(hash);
    m_frameHash.putAlways(hash);
    return false;
}

// Tries the neighbour first, then the group of equal state. Grouping gives up the recorded order:
// A, B, A becomes two batches, and the second A is drawn before B.
CoordsBuffer& DrawPool::findBatch(uint64_t stateHash, const Color& color, const TexturePtr& texture)
{
    // Draws into a nested frame buffer must stay between the actions that bind and release it.
    ObjectList& list = m_states.depth() > 0 ? getActionList() : m_layers[static_cast<std::size_t>(m_drawOrder)];
    if (!list.empty() && list.back().accepts(stateHash))
        return *list.back().coords;
    if (!m_grouping || m_states.current().action)
        return startBatch(list, stateHash, color, texture);

    // The pointer goes to a buffer on the heap, so it stays valid while the object lists grow and
    // move their elements.
    CoordsBuffer*& group = m_groups[stateHash];
    if (!group)
        group = &startBatch(list, stateHash, color, texture);
    return *group;
}

CoordsBuffer& DrawPool::startBatch(ObjectList& list, uint64_t stateHash, const Color& color, const TexturePtr& texture)
{
    DrawObject& object = list.emplace_back(DrawObject{.coords = takeCoordsBuffer(), .state = m_states.current()});
    object.state.color = color;
    object.state.texture = texture;
    object.state.hash = stateHash;
    return *object.coords;
}

DrawPool::ObjectList& DrawPool::getActionList()
{
    return m_layers[static_cast<std::size_t>(m_type == DrawPoolType::MAP ? DrawOrder::THIRD : DrawOrder::FIRST)];
}

// An empty action is dropped, since `execute` calls the action of an object without coordinates
// unconditionally, and an empty function would throw.
void DrawPool::addAction(DrawAction action)
{
    if (action)
        getActionList().push_back({.action = std::move(action)});
}

void DrawPool::bindFrameBuffer(const Size& size)
{
    // The draws that follow count on having a target of their own, so every size must give one.
    const int limit = g_graphics.getMaxTextureSize();
    const Size usable = size.expandedTo({1, 1}).boundedTo({limit, limit});
    // The frame hash cannot see into actions, so a new size has to be put in by hand.
    if (m_frameBuffer)
        m_frameHash.putAlways(DrawHash().add(usable.width(), usable.height()).value());

    // The depth before the push names the buffer, and the release reads it after the pop, so both
    // get the same index: 0 for the outermost pair, 1 for one nested in it.
    addAction([this, usable, index = m_states.depth()] {
        PoolState().execute(nullptr);
        FrameBuffer& buffer = getNestedFrameBuffer(index);
        buffer.resize(usable);
        buffer.bind();
    });
    m_states.push();
}

void DrawPool::releaseFrameBuffer(const Rect& dest, Flip flip)
{
    if (m_states.depth() == 0)
        return;
    m_states.pop();
    if (m_frameBuffer)
        m_frameHash.putAlways(hashRect(DrawHash(m_states.hash()), dest).add(static_cast<uint64_t>(flip)).value());

    addAction([this, dest, flip, index = m_states.depth(), state = m_states.current()] {
        FrameBuffer& buffer = getNestedFrameBuffer(index);
        buffer.release();
        state.execute(nullptr);
        buffer.prepare(dest, {}, Color::alpha, flip);
        buffer.draw();
    });
    m_states.revertOnceParameters();
}

void DrawPool::setComposition(const Rect& dest, const Rect& src, const Color& clearColor)
{
    if (!m_frameBuffer)
        return;
    m_frameHash.putAlways(hashRect(hashRect({}, dest), src).add(uint64_t{clearColor.packed()}).value());
    addAction([this, dest, src, clearColor] { m_frameBuffer->prepare(dest, src, clearColor); });
}

void DrawPool::flush()
{
    // The groups go first: a merge below may recycle a buffer that they point to, and later draws
    // must not join a batch that is already closed.
    m_groups.clear();
    ObjectList& flushed = m_recorded.objects;
    for (ObjectList& layer : m_layers) {
        auto first = layer.begin();
        // Only the first object is tried against the previous layer's last one, because neighbours
        // of equal state within a layer were merged while recording.
        if (first != layer.end() && first->coords && !flushed.empty() && flushed.back().accepts(first->state.hash)) {
            flushed.back().coords->append(*first->coords);
            recycle(std::move(first->coords));
            ++first;
        }
        flushed.insert(flushed.end(), std::make_move_iterator(first), std::make_move_iterator(layer.end()));
        layer.clear();
    }
}

void DrawPool::commitFrame()
{
    // A buffer that was left bound would swallow everything that is drawn after this pool.
    while (m_states.depth() > 0) {
        m_states.pop();
        addAction([this, index = m_states.depth()] { getNestedFrameBuffer(index).release(); });
    }

    // Reads and clears the request in one step, so one that arrives later counts for the next
    // commit.
    const bool requested = m_repaintRequested.exchange(false);
    if (!m_frameBuffer || requested || m_frameHash.hasChanged() || isRefreshDue()) {
        m_lastRepaintTime = g_clock.millis();
        flush();
        const SpinLockGuard guard(m_lock);
        std::swap(m_recorded, m_ready);
        m_frameReady = true;
    }
    // Either way m_recorded is now spent. Its objects die here, on the thread that made them and outside the lock.
    resetRecording();
}

void DrawPool::discardFrame()
{
    resetRecording();
    // The frame hash now describes a frame that nobody has seen.
    repaint();
}

// The layers still hold objects here when the frame was dropped instead of flushed. The groups
// must go too, as the buffers they point to are now free for reuse.
void DrawPool::resetRecording()
{
    for (ObjectList& layer : m_layers)
        recycle(layer);
    recycle(m_recorded);
    m_groups.clear();
    m_states.reset();
    m_drawOrder = DrawOrder::FIRST;
}

std::unique_ptr<CoordsBuffer> DrawPool::takeCoordsBuffer()
{
    if (m_freeBuffers.empty())
        return std::make_unique<CoordsBuffer>();
    auto coords = std::move(m_freeBuffers.back());
    m_freeBuffers.pop_back();
    return coords;
}

// A disabled pool lets its buffers be freed instead of keeping them for later. Actions have no
// buffer and pass null.
void DrawPool::recycle(std::unique_ptr<CoordsBuffer> coords)
{
    if (!coords || !m_enabled)
        return;
    coords->clear();
    m_freeBuffers.push_back(std::move(coords));
}

void DrawPool::recycle(ObjectList& objects)
{
    // Backwards, so that a like frame gives each batch a buffer that has already grown to its size.
    for (auto object = objects.rbegin(); object != objects.rend(); ++object)
        recycle(std::move(object->coords));
    objects.clear();
}

void DrawPool::recycle(Frame& frame)
{
    recycle(frame.objects);
    frame.atlasSources.clear();
}
