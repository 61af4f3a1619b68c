/*
 * Gives a tile an optional label and countdown and draws them around a point on the screen. The
 * storage for both is made on first use, and the game view is told through a delayed event that
 * the tile has texts to draw or no longer has. The countdown is kept as an end time on the game
 * clock, so nothing has to tick: drawing works out what remains each time.
 */
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/map/map_observer.h"
#include "client/map/static_text.h"
#include "client/map/tile.h"
#include "framework/core/clock.h"
#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"

#include <algorithm>

namespace {

constexpr int maxTimerMillis = 300'000;
constexpr int lineSpacing = 16;

void drawAround(StaticText& text, const Point& point)
{
    constexpr int reach = 64;
    text.drawText(point, Rect(point - Point(reach, reach), 2 * reach, 2 * reach));
}

} // namespace

void Tile::setText(const std::string& text, Color color)
{
    StaticText& label = showText(&Texts::label);
    label.setText(text);
    label.setColor(color);
}

std::string Tile::getText() const
{
    return m_texts && m_texts->label ? m_texts->label->getText() : std::string();
}

void Tile::setTimer(int duration, Color color)
{
    // Exactly 300000 ms still passes. A refused call leaves a running countdown as it was.
    if (duration > maxTimerMillis) {
        g_logger.warning("Max tile timer value is 300000 (300s)!");
        return;
    }
    // Has to come first, since it creates `m_texts`, which the next line writes to.
    showText(&Texts::countdown).setColor(color);
    m_texts->countdownEnd = g_clock.millis() + duration;
}

int Tile::getTimer() const
{
    if (!m_texts || !m_texts->countdown)
        return 0;
    // An end time of 5000 read at 7000 gives 0, not -2000.
    return static_cast<int>(std::max<int64_t>(0, m_texts->countdownEnd - g_clock.millis()));
}

StaticText& Tile::showText(StaticTextPtr Texts::*which)
{
    if (!m_texts)
        m_texts = std::make_unique<Texts>();
    StaticTextPtr& text = (*m_texts).*which;
    if (!text || !m_texts->listed)
        scheduleTextListing(true);
    if (!text)
        text = std::make_shared<StaticText>();
    return *text;
}

void Tile::unlistTexts()
{
    if (m_texts && m_texts->listed)
        scheduleTextListing(false);
}

// Needs `m_texts` to exist; both callers make sure of that.
void Tile::scheduleTextListing(bool listed)
{
    // The flag changes now, the view only when the event runs, so a second `unlistTexts` in
    // between queues nothing. The weak pointer lets the tile die before then.
    m_texts->listed = listed;
    g_dispatcher.scheduleEvent(
        [weakTile = std::weak_ptr(static_self_cast<Tile>()), listed] {
            const TilePtr tile = weakTile.lock();
            MapObserver* view = g_map.getGameView();
            if (!tile || !view)
                return;
            if (listed)
                view->addTileWithTexts(tile);
            else
                view->removeTileWithTexts(tile);
        },
        g_game.getServerBeat());
}

void Tile::drawTexts(const Point& dest)
{
    if (!m_texts)
        return;

    const bool hasLabel = m_texts->label && !m_texts->label->getText().empty();
    Point point = dest;
    // A positive value also proves that the countdown text exists.
    if (const int remaining = getTimer(); remaining > 0) {
        // With a label the pair is centred on `dest`: the countdown goes 8 pixels above it and,
        // after the step of 16, the label 8 below.
        if (hasLabel)
            point -= Point(0, lineSpacing / 2);
        m_texts->countdown->setText(fmt::format("{:.1f}", remaining * 0.001));
        drawAround(*m_texts->countdown, point);
        point += Point(0, lineSpacing);
    }
    if (hasLabel)
        drawAround(*m_texts->label, point);
}
