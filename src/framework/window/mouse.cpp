/*
 * Maps cursor names to window cursor ids and chooses which cursor the window shows. Loading fills
 * the map; a push shows a cursor and stacks its id, and a pop shows whatever is then on top,
 * falling back to the default cursor and then to the window's own.
 */
#include "framework/window/mouse.h"

#include "framework/core/logger.h"
#include "framework/qvml/qvml_document.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/strings.h"
#include "framework/window/platform_window.h"

#include <algorithm>

Mouse g_mouse;

namespace {

constexpr const char* defaultCursorName = "default";

} // namespace

void Mouse::terminate()
{
    m_cursorIds.clear();
    m_cursorStack.clear();
}

void Mouse::loadCursors(const std::string& file)
{
    // An exception ends the whole load: cursors added before it stay known, but the default is not
    // shown.
    try {
        const auto document = QVMLDocument::parse(g_resources.guessFilePath(file, "qvml"));
        for (const QVMLNodePtr& cursor : document->requireChild("Cursors")->children()) {
            const auto hotSpot = cursor->requireChild("hot-spot")->value<Point>();
            const auto image = cursor->requireChild("image")->value<std::string>();
            addCursor(cursor->tag(), stdext::resolve_path(image, cursor->source()), hotSpot);
        }
        // Shown without a push, so isCursorChanged does not report it.
        if (const int id = getCursorId(defaultCursorName); id >= 0)
            g_window.setMouseCursor(id);
    } catch (const std::exception& error) {
        g_logger.error("Unable to load cursors file: {}", error.what());
    }
}

void Mouse::addCursor(const std::string& name, const std::string& file, const Point& hotSpot)
{
    const int id = g_window.loadMouseCursor(file, hotSpot);
    // A failed load leaves an earlier id of the same name in place.
    if (id < 0)
        g_logger.error("Unable to load cursor {}", name);
    else
        m_cursorIds[name] = id;
}

bool Mouse::pushCursor(const std::string& name)
{
    const int id = getCursorId(name);
    if (id < 0)
        return false;
    g_window.setMouseCursor(id);
    // The same cursor may be stacked repeatedly; each push needs its own pop.
    m_cursorStack.push_back(id);
    return true;
}

void Mouse::popCursor(const std::string& name)
{
    const int id = name.empty() ? -1 : getCursorId(name);
    const auto entry = id < 0 ? m_cursorStack.rbegin() : std::find(m_cursorStack.rbegin(), m_cursorStack.rend(), id);
    // Reached with an empty stack, or with a known cursor that is not on it; the shown cursor then
    // stays.
    if (entry == m_cursorStack.rend())
        return;
    // The base of a reverse iterator lies one past its element, hence the step. With 3, 5, 3
    // stacked, popping 3 removes the last one.
    m_cursorStack.erase(std::next(entry).base());

    // Removing an entry below the top just sets the top cursor again.
    const int shownId = m_cursorStack.empty() ? getCursorId(defaultCursorName) : m_cursorStack.back();
    if (shownId >= 0)
        g_window.setMouseCursor(shownId);
    else
        g_window.restoreMouseCursor();
}

int Mouse::getCursorId(const std::string& name) const
{
    const auto cursor = m_cursorIds.find(name);
    return cursor == m_cursorIds.end() ? -1 : cursor->second;
}

bool Mouse::isPressed(Fw::MouseButton button) const
{
    return g_window.isMouseButtonPressed(button);
}
