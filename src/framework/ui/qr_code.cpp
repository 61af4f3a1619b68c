/*
 * Turns a text into a QR image and sets it as the widget's texture, building it anew when the text
 * or the border is set.
 */
#include "framework/ui/qr_code.h"

#include "framework/graphics/image/image.h"
#include "framework/ui/style/style_keys.h"

namespace {

constexpr StyleKey<UIQrCode> qrCodeKeys[] = {
    {"code", [](UIQrCode& widget, const QVMLNode& key) { widget.setCode(key.value(), widget.getCodeBorder()); }},
    {"code-border", setter<&UIQrCode::setCodeBorder>},
};

} // namespace

void UIQrCode::setCode(const std::string& code, int border)
{
    m_code = code;
    const ImagePtr image = m_code.empty() ? nullptr : Image::fromQRCode(m_code, border);
    setImageTexture(image ? std::make_shared<Texture>(image) : nullptr);
}

void UIQrCode::setCodeBorder(int border)
{
    // Stored so that a later `code` key uses this border; the two keys may come in either order.
    m_codeBorder = border;
    setCode(m_code, border);
}

void UIQrCode::parseCustomStyle(const QVMLNodePtr& styleNode)
{
    applyStyleKeys(qrCodeKeys, *this, *styleNode);
}
