/*
 * Builds, times and draws speech bubbles and labels. addMessage appends a message with its expiry
 * time, and compose turns the whole list into one wrapped text. A single scheduled event stands
 * for the oldest message; when it fires, that message goes and an event for the next one is set
 * up. After the last message the bubble has itself removed from the map.
 */
#include "client/map/static_text.h"

#include "client/assets/game_config.h"
#include "client/map/frame_pressure.h"
#include "client/map/map.h"
#include "framework/core/clock.h"
#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/graphics/text/bitmap_font.h"
#include "framework/graphics/text/font_manager.h"

#include <algorithm>

namespace {

constexpr size_t maxMessages = 11;
constexpr int maxLineWidth = 275;

struct SpeechStyle {
    uint8_t mode;
    /// Follows the speaker's name; without one the name is left out too.
    std::string_view heading;
    Color color;
    /// Stays twice as long.
    bool loud = false;
};

constexpr Color playerColor(239, 239, 0);
constexpr Color monsterColor(254, 101, 0);
constexpr Color npcColor(95, 247, 247);

// Messages of a mode that is not listed are still shown, but without a name and in the color set
// before, and compose logs a warning.
constexpr SpeechStyle speechStyles[] = {
    {1, " says:\n", playerColor}, {2, " whispers:\n", playerColor}, {3, " yells:\n", playerColor, true},
    {9, {}, monsterColor},        {10, " says:\n", npcColor},       {34, {}, monsterColor},
    {35, {}, monsterColor, true}, {43, {}, monsterColor, true},     {44, {}, monsterColor},
    {51, " says:\n", npcColor},
};

const SpeechStyle* findStyle(Qvn::MessageMode mode)
{
    const SpeechStyle* style = std::ranges::find(speechStyles, static_cast<uint8_t>(mode), &SpeechStyle::mode);
    return style != std::end(speechStyles) ? style : nullptr;
}

int64_t displayTimeOf(std::string_view text, Qvn::MessageMode mode)
{
    const GameSetup& setup = g_gameConfig.setup();
    // With 50 ms per character and a minimum of 3000, for instance, 20 characters get max(1000,
    // 3000) = 3000 ms. A loud mode makes that 6000, and frame pressure halves the result.
    int64_t time = std::max<int64_t>(setup.staticDurationPerCharacter * std::ssize(text), setup.minStaticTextDuration);
    if (const SpeechStyle* style = findStyle(mode); style && style->loud)
        time *= 2;
    return isUnderFramePressure() ? time / 2 : time;
}

} // namespace

StaticText::StaticText()
{
    m_cachedText.setFont(g_gameConfig.getStaticTextFont());
    m_cachedText.setAlign(Fw::AlignCenter);
}

bool StaticText::addMessage(std::string_view name, Qvn::MessageMode mode, std::string_view text)
{
    if (m_messages.empty()) {
        m_name = name;
        m_mode = mode;
    } else if (name != m_name || mode != m_mode) {
        return false;
    } else if (m_messages.size() >= maxMessages) {
        m_messages.erase(m_messages.begin());
        // The pending event was set for the message just dropped. Left alone, it would fire at
        // that message's time and take the next one away instead.
        if (const ScheduledEventPtr event = std::exchange(m_updateEvent, {}).lock())
            event->cancel();
    }

    m_messages.push_back({std::string(text), g_clock.millis() + displayTimeOf(text, mode)});
    // An event that is still pending belongs to the front message, which has not changed, so it
    // can stay.
    if (m_updateEvent.expired())
        scheduleUpdate();
    compose();
    return true;
}

std::string StaticText::getFirstMessage() const
{
    return m_messages.empty() ? std::string() : m_messages.front().text;
}

void StaticText::setFont(std::string_view fontName)
{
    m_cachedText.setFont(g_fonts.getFont(fontName));
}

void StaticText::scheduleUpdate()
{
    // A short message can expire before a longer one ahead of it, but it waits its turn: if it was
    // due at 5000 and the first leaves at 9000, the difference of -4000 becomes a delay of 0.
    const int delay = stdext::saturate_cast<int>(std::max<int64_t>(0, m_messages.front().expiry - g_clock.millis()));
    m_updateEvent =
        g_dispatcher.scheduleEvent([self = static_self_cast<StaticText>()] { self->expireOldestMessage(); }, delay);
}

void StaticText::expireOldestMessage()
{
    // This runs from within the event, which may still be alive. Without the reset, addMessage
    // could take it for a pending one and schedule nothing.
    m_updateEvent.reset();
    m_messages.erase(m_messages.begin());
    if (hasMessages()) {
        scheduleUpdate();
        compose();
        return;
    }

    // The bubble may still take a new message before this runs.
    g_mapTextDispatcher.addEvent([self = static_self_cast<StaticText>()] {
        if (!self->hasMessages())
            g_map.removeStaticText(self);
    });
}

void StaticText::compose()
{
    std::string text;
    if (const SpeechStyle* style = findStyle(m_mode)) {
        m_color = style->color;
        if (!style->heading.empty())
            text.append(m_name).append(style->heading);
    } else {
        g_logger.warning("Unknown speak type: {}", static_cast<int>(m_mode));
    }

    for (const Message& message : m_messages) {
        if (&message != &m_messages.front())
            text += '\n';
        text += message.text;
    }
    const BitmapFontPtr& font = m_cachedText.getFont();
    m_cachedText.setText(font ? font->wrapText(text, maxLineWidth) : text);
}

void StaticText::drawText(const Point& dest, const Rect& parentRect)
{
    constexpr Point anchor(20, 5);
    const float scale = g_appState.getStaticTextScale();
    const Size size = getTextSize();
    // The text is centered on the anchor and ends there at the bottom: dest (100, 100) at scale 1
    // with a size of 60 by 20 puts the anchor at (120, 105) and the top left corner at (90, 85).
    Rect rect(dest + anchor / scale - Point(size.width() / 2, size.height()), size);
    if (scale == 1.0F && parentRect.isValid())
        rect.bind(parentRect);
    m_cachedText.draw(rect, m_color);
}
