#pragma once

#include "framework/ui/widget.h"

/// Shows the QR code of a text as its image, one texture pixel to a module.
class UIQrCode : public UIWidget {
public:
    /// `border` is the quiet zone in modules, for this image only. The empty text leaves no image.
    void setCode(const std::string& code, int border);
    void setCodeBorder(int border);
    const std::string& getCode() const { return m_code; }
    int getCodeBorder() const { return m_codeBorder; }

protected:
    void parseCustomStyle(const QVMLNodePtr& styleNode) override;

private:
    std::string m_code;
    int m_codeBorder = 1;
};
