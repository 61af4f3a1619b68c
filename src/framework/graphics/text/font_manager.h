#pragma once

#include "framework/util/color.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BitmapFont;
using BitmapFontPtr = std::shared_ptr<BitmapFont>;

/// The fonts by name. A font replaces an older one of its name, which its holders keep.
/// Script thread only.
class FontManager {
public:
    /// `importFontWithSize` with size 12.
    bool importFont(const std::string& file);
    /// Imports a TrueType or OpenType file at `size` pixels, or a descriptor (default extension "qvfont").
    /// A failure is logged and changes nothing.
    bool importFontWithSize(const std::string& file, int size);
    /// Rasterises and registers a font. Gives its name (see `TTFLoader::fontName`), or "" after logging.
    std::string loadTTFFont(const std::string& file, int size, int strokeWidth, Color strokeColor);
    /// Drops all fonts and both defaults.
    void clearFonts();

    bool fontExists(std::string_view name) const { return findFont(name) != nullptr; }
    /// Null for an unknown name.
    BitmapFontPtr findFont(std::string_view name) const;
    /// Logs an unknown name and gives the default font, which is null before the first import.
    BitmapFontPtr getFont(std::string_view name) const;

    const BitmapFontPtr& getDefaultFont() const { return m_defaultFont; }
    void setDefaultFont(BitmapFontPtr font) { m_defaultFont = std::move(font); }
    /// The font of a new widget; may be null.
    const BitmapFontPtr& getDefaultWidgetFont() const { return m_defaultWidgetFont; }
    void setDefaultWidgetFont(BitmapFontPtr font) { m_defaultWidgetFont = std::move(font); }

    /// Registers a finished font and leaves the defaults alone.
    void addFont(const BitmapFontPtr& font);

private:
    void importDescriptor(const std::string& file);

    std::vector<BitmapFontPtr> m_fonts;
    BitmapFontPtr m_defaultFont;
    BitmapFontPtr m_defaultWidgetFont;
};

extern FontManager g_fonts;
