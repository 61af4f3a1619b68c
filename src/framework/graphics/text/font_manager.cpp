/*
 * Keeps a list of shared fonts that is searched by name, and two default pointers beside it. An
 * import picks its route from the file name: outline fonts go to the rasterising loader,
 * everything else is parsed as a descriptor. Both routes end in `addFont`, and both turn an
 * exception into a log entry and a failure value.
 */
#include "framework/graphics/text/font_manager.h"

#include "framework/core/logger.h"
#include "framework/graphics/text/bitmap_font.h"
#include "framework/graphics/text/ttf_loader.h"
#include "framework/qvml/qvml_document.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/strings.h"

#include <algorithm>

FontManager g_fonts;

namespace {

constexpr int defaultFontSize = 12;

bool namesOutlineFont(std::string_view file)
{
    // The descriptor extension wins, so "a.ttf.qvfont" is read as a descriptor although it also
    // contains ".ttf".
    return (stdext::contains(file, ".ttf") || stdext::contains(file, ".otf")) && !stdext::contains(file, ".qvfont");
}

} // namespace

bool FontManager::importFont(const std::string& file)
{
    return importFontWithSize(file, defaultFontSize);
}

bool FontManager::importFontWithSize(const std::string& file, int size)
{
    // Only this route uses the size. The empty name that stands for a failed load becomes false.
    if (namesOutlineFont(file))
        return !loadTTFFont(file, size, 0, Color::black).empty();

    try {
        importDescriptor(file);
        return true;
    } catch (const std::exception& error) {
        g_logger.error("Unable to load font from file '{}': {}", file, error.what());
        return false;
    }
}

void FontManager::importDescriptor(const std::string& file)
{
    // One import fills at most one default. With both empty, a first unflagged font becomes the
    // default and a second one the widget default.
    const QVMLNodePtr node = QVMLDocument::parse(g_resources.guessFilePath(file, "qvfont"))->requireChild("Font");
    const auto font = std::make_shared<BitmapFont>(node->requireChild("name")->value<std::string>());
    font->load(node);

    // Reading a flag may throw, so nothing is changed before.
    if (!m_defaultFont || node->valueAt<bool>("default", false))
        m_defaultFont = font;
    else if (!m_defaultWidgetFont || node->valueAt<bool>("widget-default", false))
        m_defaultWidgetFont = font;
    addFont(font);
}

std::string FontManager::loadTTFFont(const std::string& file, int size, int strokeWidth, Color strokeColor)
{
    try {
        const BitmapFontPtr font = TTFLoader::load(file, size, strokeWidth, strokeColor);
        if (!font) {
            g_logger.error("Failed to load TTF font: {}", file);
            return "";
        }
        addFont(font);
        if (!m_defaultFont)
            m_defaultFont = font;
        return font->getName();
    } catch (const std::exception& error) {
        g_logger.error("Unable to load TTF font from file '{}': {}", file, error.what());
        return "";
    }
}

void FontManager::addFont(const BitmapFontPtr& font)
{
    // `findFont` returns its own copy of the pointer, so the value compared stays put while the
    // list shifts. For a new name it is null, which matches no entry.
    std::erase(m_fonts, findFont(font->getName()));
    m_fonts.push_back(font);
}

void FontManager::clearFonts()
{
    m_fonts.clear();
    m_defaultFont = nullptr;
    m_defaultWidgetFont = nullptr;
}

BitmapFontPtr FontManager::findFont(std::string_view name) const
{
    const auto found =
        std::find_if(m_fonts.begin(), m_fonts.end(), [name](const auto& font) { return font->getName() == name; });
    return found == m_fonts.end() ? nullptr : *found;
}

BitmapFontPtr FontManager::getFont(std::string_view name) const
{
    if (BitmapFontPtr font = findFont(name))
        return font;
    g_logger.error("Font '{}' not found", name);
    return m_defaultFont;
}
