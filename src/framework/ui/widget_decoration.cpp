/*
 * Changes a widget's background, border, icon and image, and fits the widget to its image. The
 * background and border setters write their field and at once ask for a repaint or a layout. The
 * image's texture and border are reached through editImage, which invalidates the image first; a
 * new source or texture is followed by autoResizeToImage, which may set the widget's rect. Icons
 * are fetched later, in a dispatcher event.
 */
#include "framework/core/event_dispatcher.h"
#include "framework/graphics/texture/texture_manager.h"
#include "framework/ui/widget.h"

void UIWidget::setBackgroundOffsetX(int x)
{
    m_background.rect.setLeft(x);
    repaint();
}

void UIWidget::setBackgroundOffsetY(int y)
{
    m_background.rect.setTop(y);
    repaint();
}

void UIWidget::setBorderWidth(int width)
{
    m_border.edit().width = Edges<int>::all(width);
    updateLayout();
}

void UIWidget::setBorderColor(Color color)
{
    m_border.edit().color = Edges<Color>::all(color);
    updateLayout();
}

void UIWidget::setIcon(const std::string& path)
{
    g_dispatcher.addEvent([self = asUIWidget(), path] {
        // The event owns the widget, so the object still exists when this runs, but it may have
        // been destroyed while the event waited.
        if (self->isDestroyed())
            return;
        WidgetIcon& icon = self->m_icon.edit();
        icon.texture = path.empty() ? nullptr : g_textures.getTexture(path, false);
        if (icon.texture && icon.clip.isEmpty())
            icon.clip = Rect(0, 0, icon.texture->getSize());
        repaint();
    });
}

void UIWidget::setImageSource(std::string_view source, bool base64)
{
    m_image.edit().load(source, base64);
    // The resize answers true only when the limited rect really differs, so an image of the same
    // size causes no new page layout.
    if (autoResizeToImage() && m_html) {
        invalidateFitContentHeight();
        updateParentFlexLayout();
        updateFitContentAncestors(true);
    }
}

void UIWidget::setImageTexture(const TexturePtr& texture)
{
    setAndRepaint(editImage().texture, texture);
    autoResizeToImage();
}

bool UIWidget::autoResizeToImage()
{
    if (!m_image->texture || (m_rect.isValid() && !m_image->autoResize))
        return false;
    // A side without a size takes the texture's, and autoResize replaces both: 40 by 0 with a 32
    // by 16 texture gives 40 by 16, or 32 by 16 with autoResize.
    const auto choose = [&](int own, int textures) { return own <= 0 || m_image->autoResize ? textures : own; };
    const Size size(choose(getWidth(), getImageTextureWidth()), choose(getHeight(), getImageTextureHeight()));
    return setRect({getPosition(), size});
}

int UIWidget::getImageTextureWidth() const
{
    return m_image->texture ? m_image->texture->getWidth() : 0;
}

int UIWidget::getImageTextureHeight() const
{
    return m_image->texture ? m_image->texture->getHeight() : 0;
}

WidgetImage& UIWidget::editImage()
{
    WidgetImage& image = m_image.edit();
    image.invalidate();
    return image;
}

Edges<int>& UIWidget::editImageBorder()
{
    WidgetImage& image = editImage();
    image.bordered = true;
    return image.border;
}
