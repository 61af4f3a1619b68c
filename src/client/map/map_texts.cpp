/*
 * Puts static and animated texts on the map and takes them off again. Additions go through
 * g_mapTextDispatcher, so a text joins its list when that event runs, unless a text standing at
 * the same position takes it in. Purging labels is queued the same way, while the removals and
 * cleanTexts change the lists at once.
 */
#include "client/map/animated_text.h"
#include "client/map/map.h"
#include "client/map/static_text.h"
#include "framework/core/app_state.h"
#include "framework/core/event_dispatcher.h"

void Map::addStaticText(const StaticTextPtr& text, const Position& position)
{
    if (!text || !g_appState.isDrawingTexts())
        return;
    // Counted from queueing to insertion, so that purgeLabels does not skip its work while a text
    // is still on its way.
    ++m_pendingStaticTexts;
    g_mapTextDispatcher.addEvent([this, text, position] {
        --m_pendingStaticTexts;
        insertStaticText(text, position);
    });
}

void Map::insertStaticText(const StaticTextPtr& text, const Position& position)
{
    // A standing text may refuse the message; the new one then stands as a separate text at the
    // same position.
    for (const StaticTextPtr& standing : m_staticTexts) {
        if (standing->getPosition() == position &&
            standing->addMessage(text->getName(), text->getMessageMode(), text->getFirstMessage()))
            return;
    }
    text->setPosition(position);
    m_staticTexts.push_back(text);
}

void Map::addAnimatedText(const AnimatedTextPtr& text, const Position& position)
{
    if (text && g_appState.isDrawingTexts())
        g_mapTextDispatcher.addEvent([this, text, position] { insertAnimatedText(text, position); });
}

void Map::insertAnimatedText(const AnimatedTextPtr& text, const Position& position)
{
    // Ends as the last text here that refused the merge, and the new one is stacked under it.
    const AnimatedText* previous = nullptr;
    for (const AnimatedTextPtr& standing : m_animatedTexts) {
        if (standing->getPosition() != position)
            continue;
        if (standing->merge(*text))
            return;
        previous = standing.get();
    }

    if (previous)
        text->stackUnder(*previous);
    m_animatedTexts.push_back(text);
    text->setPosition(position);
    text->onAppear();
}

void Map::removeStaticText(const StaticTextPtr& text)
{
    std::erase(m_staticTexts, text);
}

void Map::removeAnimatedText(const AnimatedTextPtr& text)
{
    std::erase(m_animatedTexts, text);
}

void Map::cleanTexts()
{
    m_staticTexts.clear();
    m_animatedTexts.clear();
}

void Map::purgeLabels(std::function<bool(const Position&)> isObsolete)
{
    // A map description cleans thousands of tiles, mostly while there is no text at all.
    if (m_staticTexts.empty() && m_pendingStaticTexts == 0)
        return;
    // The test runs after the caller has returned, so it must own what it captures.
    g_mapTextDispatcher.addEvent([this, isObsolete = std::move(isObsolete)] {
        std::erase_if(m_staticTexts,
                      [&](const StaticTextPtr& text) { return text->isLabel() && isObsolete(text->getPosition()); });
    });
}
