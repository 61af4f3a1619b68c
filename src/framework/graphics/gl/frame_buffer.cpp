/*
 * Lets drawing go into a texture instead of the window, and then draws that texture. `bind`
 * remembers the target, resolution and alpha writing that `release` puts back, so the two must be
 * paired; different buffers can nest, but one buffer can't be bound inside itself. `prepare` sets
 * the clear colour and the rectangles ahead of `bind` and `draw`. The present target is kept in a
 * variable shared by all buffers, so whatever binds one has to keep it in step.
 */
#include "framework/graphics/gl/frame_buffer.h"

#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/graphics/gl/opengl.h"
#include "framework/graphics/gl/painter.h"
#include "framework/graphics/gl/screenshot.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/texture/texture.h"

namespace {

constexpr const char* screenshotError = "Can't do map screenshot: ";

/// 0 is the window.
GLuint currentTarget = 0;

/// Returns the target from before.
GLuint switchTarget(GLuint id)
{
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    return std::exchange(currentTarget, id);
}

} // namespace

FrameBuffer::~FrameBuffer()
{
    // The id is copied because the object is gone by the time the main thread deletes the name.
    if (m_id != 0)
        g_graphics.deleteOnMainThread([id = m_id] { glDeleteFramebuffers(1, &id); });
}

// The texture must not be null. It isn't attached to a frame buffer here; `grow` does that when it
// gives the texture new storage.
FrameBuffer::FrameBuffer(const Options& options, TexturePtr texture) : m_options(options), m_texture(std::move(texture))
{
    m_texture->setSmooth(m_options.smooth);
}

// True means that the old picture is gone, not that there is a new texture: an empty size or a
// failed creation also returns true, with no texture left.
bool FrameBuffer::resize(const Size& size)
{
    if (m_texture && m_texture->getSize() == size)
        return false;

    m_texture = size.isEmpty() ? nullptr : std::make_shared<Texture>(size, true);
    if (!m_texture || m_texture->getId() == 0) {
        m_texture.reset();
        return true;
    }
    m_texture->setSmooth(m_options.smooth);
    attachTexture();
    return true;
}

// Keeps the picture, unlike `resize`. The new size must be at least the old one in both
// directions: growing from 256 to 512 rows copies the old rows to offset 256.
void FrameBuffer::grow(const Size& size)
{
    const Size old = m_texture->getId() != 0 ? m_texture->getSize() : Size();
    if (old == size)
        return;
    Texture grown(size, true);
    if (grown.getId() == 0)
        return;
    grown.setSmooth(m_options.smooth);
    grown.create();

    if (!old.isEmpty() && m_id != 0) {
        // Rows are stored bottom first, so the old picture lands at the top of the new one.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_id);
        // The copy reads from the read frame buffer and writes into the bound texture, so both
        // must be set first.
        g_painter->bindTexture(grown.getId());
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, size.height() - old.height(), 0, 0, old.width(), old.height());
        // Just the read binding was changed, so `currentTarget` still names the target to return
        // to.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, currentTarget);
    }
    // A driver out of memory keeps the name without storage, which no frame buffer can draw into. The old storage
    // then stays with its picture, and the caller sees by the size that it must ask again.
    if (!attach(grown.getId())) {
        if (!old.isEmpty())
            attach(m_texture->getId());
        return;
    }
    // The old storage leaves with `grown`.
    m_texture->swapStorage(grown);
}

void FrameBuffer::attachTexture()
{
    // With no id, `attach` has already logged its own warning.
    if (!attach(m_texture->getId()) && m_id != 0)
        g_logger.warning("Unable to setup framebuffer object");
}

bool FrameBuffer::attach(uint32_t textureId)
{
    if (m_id == 0)
        glGenFramebuffers(1, &m_id);
    if (m_id == 0) {
        g_logger.warning("Unable to create framebuffer object");
        return false;
    }
    // The earlier target returns afterwards, so attaching is possible while another buffer is
    // bound.
    const GLuint previous = switchTarget(m_id);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureId, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    switchTarget(previous);
    return complete;
}

void FrameBuffer::setSmooth(bool smooth)
{
    m_options.smooth = smooth;
    if (m_texture)
        m_texture->setSmooth(smooth);
}

void FrameBuffer::bind()
{
    m_previousId = switchTarget(m_id);
    if (m_options.resetPainterOnBind)
        g_painter->resetState();
    // Read after the optional reset, so `release` puts back the values that the reset left.
    m_previousResolution = g_painter->getResolution();
    m_previousAlphaWriting = g_painter->isAlphaWriting();
    g_painter->setResolution(m_texture->getSize());
    g_painter->setAlphaWriting(m_options.alphaWriting);
    // Comes last because a coloured clear is a draw, which needs this buffer's target and
    // resolution.
    if (m_options.clearOnBind)
        clear();
}

void FrameBuffer::clear()
{
    if (m_clearColor == Color::alpha) {
        Painter::clear(Color::alpha);
        return;
    }
    // Any other colour is blended over the last picture, like a draw.
    CoordsBuffer quad;
    quad.addRect(Rect(0, 0, m_texture->getSize()));
    g_painter->setColor(m_clearColor);
    g_painter->drawCoords(quad, DrawMode::TRIANGLE_STRIP);
}

// Other painter state, such as the colour, stays as the drawing left it.
void FrameBuffer::release()
{
    switchTarget(m_previousId);
    g_painter->setResolution(m_previousResolution);
    g_painter->setAlphaWriting(m_previousAlphaWriting);
}

void FrameBuffer::prepare(const Rect& dest, const Rect& src, const Color& clearColor, Flip flip)
{
    m_clearColor = clearColor;
    m_screenCoords.clear();
    if (!m_texture)
        return;

    const Rect whole(0, 0, m_texture->getSize());
    const RectF source(src.isValid() ? src : whole);
    float left = source.left();
    float top = source.top();
    // The right and bottom of a rectangle are its last pixels: a width of 100 from 0 ends at 99,
    // and the texture edge is at 100.
    float right = source.right() + 1;
    float bottom = source.bottom() + 1;
    // Swapping two sides of the source mirrors the picture without moving its place on the screen.
    if (flip == Flip::Horizontal)
        std::swap(left, right);
    else if (flip == Flip::Vertical)
        std::swap(top, bottom);

    m_screenCoords.vertices().addRect(dest.isValid() ? dest : whole);
    m_screenCoords.textureCoords().addQuad(left, top, right, bottom);
}

void FrameBuffer::draw()
{
    if (m_options.disableBlending)
        Painter::setBlending(false);
    g_painter->setCompositionMode(CompositionMode::NORMAL);
    g_painter->setTexture(m_texture);
    g_painter->drawCoords(m_screenCoords, DrawMode::TRIANGLE_STRIP);
    // Blending is switched on again whatever it was before, so callers must expect it to be on
    // afterwards.
    if (m_options.disableBlending)
        Painter::setBlending(true);
}

void FrameBuffer::doScreenshot(std::string file, uint16_t marginX, uint16_t marginY)
{
    // The captured pointer keeps the buffer alive until the event runs, which requires that a
    // shared pointer already owns it.
    g_mainThreadDispatcher.addEvent([self = shared_from_this(), file = std::move(file), marginX, marginY] {
        self->takeScreenshot(file, marginX, marginY);
    });
}

void FrameBuffer::takeScreenshot(const std::string& file, int marginX, int marginY)
{
    const Size size = (m_texture ? m_texture->getSize() : Size()) - Size(marginX, marginY);
    if (size.isEmpty()) {
        g_logger.error("{}nothing is left of the picture inside its margin", screenshotError);
        return;
    }
    const GLuint previous = switchTarget(m_id);
    // A third of the horizontal margin is cut off before the picture and two thirds of the
    // vertical one: margins of 96 start it at (32,64), leaving 64 columns and 32 rows beyond its
    // end.
    ImagePtr pixels = readPixels(Rect(marginX / 3, marginY * 2 / 3, size));
    switchTarget(previous);
    saveScreenshot(std::move(pixels), file, screenshotError);
}
