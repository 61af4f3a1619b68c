/*
 * Runs the life of a floating text from a single timer. onAppear() starts it and schedules the
 * removal, and drawText() derives place and opacity from its age. merge() and stackUnder() read
 * the same age to keep texts that start at one place from covering each other.
 */
#include "client/map/animated_text.h"

#include "client/assets/game_config.h"
#include "client/assets/game_version.h"
#include "client/map/frame_pressure.h"
#include "client/map/map.h"
#include "framework/core/event_dispatcher.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

/// Pixels, over the whole life.
constexpr float rise = 48.0F;
constexpr int lineHeight = 12;

// Fractions of the life.
constexpr double mergeableAge = 0.4;
constexpr double stackingAge = 0.25;
constexpr double fadingAge = 5.0 / 6.0;

int getDuration()
{
    return g_gameConfig.setup().animatedTextDuration;
}

// The whole text must be a decimal number that fits 32 bits: "-25" is read, while "+25", "25 hp"
// and an empty text give nothing.
std::optional<int32_t> readNumber(std::string_view text)
{
    int32_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end ? std::optional(number) : std::nullopt;
}

} // namespace

AnimatedText::AnimatedText(std::string_view text, uint8_t color) : m_color(Color::from8bit(color))
{
    m_cachedText.setFont(g_gameConfig.getAnimatedTextFont());
    m_cachedText.setAlign(Fw::AlignLeft);
    m_cachedText.setText(text);
}

void AnimatedText::onAppear()
{
    m_startTimer.restart();
    // The event holds a pointer of its own, so the text lives at least until it runs. Under frame
    // pressure the text goes at half its life, before any fading, as drawText() still reckons with
    // the full duration.
    g_mapTextDispatcher.scheduleEvent([self = static_self_cast<AnimatedText>()] { g_map.removeAnimatedText(self); },
                                      isUnderFramePressure() ? getDuration() / 2 : getDuration());
}

bool AnimatedText::merge(const AnimatedText& other)
{
    // With a duration of 1000 ms, a text older than 400 ms takes no more numbers.
    if (m_color != other.m_color || m_cachedText.getFont() != other.m_cachedText.getFont() ||
        static_cast<double>(m_startTimer.elapsedMillis()) > getDuration() * mergeableAge)
        return false;

    const std::optional<int32_t> own = readNumber(getText());
    const std::optional<int32_t> added = readNumber(other.getText());
    if (!own || !added)
        return false;
    // Added in 64 bits, so the sum cannot overflow. For 2147483647 and 1 it no longer fits, and
    // the text stays as it was.
    const int64_t sum = int64_t{*own} + *added;
    if (!std::in_range<int32_t>(sum))
        return false;
    m_cachedText.setText(std::to_string(sum));
    return true;
}

void AnimatedText::stackUnder(const AnimatedText& previous)
{
    const auto age = static_cast<double>(previous.m_startTimer.elapsedMillis());
    m_offset = previous.m_offset;
    // With a duration of 1000 ms, a text of age 125 ms has risen 6 of its 48 pixels, so the new
    // one starts 12 - 6 = 6 pixels below the previous offset. At a quarter of the life the rise
    // equals the line height and no gap is needed.
    if (age < getDuration() * stackingAge)
        m_offset.y += static_cast<int>(lineHeight - age * rise / getDuration());
    // Offsets add up from text to text, and this keeps a burst from starting more than one line
    // lower.
    m_offset.y = std::min(m_offset.y, lineHeight);
}

void AnimatedText::drawText(const Point& dest, const Rect& visibleRect)
{
    const float scale = g_appState.getAnimatedTextScale();
    const auto age = static_cast<float>(m_startTimer.elapsedMillis());
    const auto duration = static_cast<float>(getDuration());
    const Size size = m_cachedText.getTextSize();

    float x = 24.0F / scale - 0.5F * static_cast<float>(size.width()) + static_cast<float>(dest.x);
    // At scale 1 the text has drifted 4 pixels to the left at half its life and 12 at its end.
    if (hasFeature(Feature::DiagonalAnimatedTexts))
        x = std::trunc(x) - (8.0F * scale * age * age / (duration * duration) + 4.0F * scale * age / duration);
    const float y = 8.0F / scale - rise * scale * age / duration + static_cast<float>(dest.y);
    Rect rect(m_offset + Point(PointF(x, y)), size);
    if (!visibleRect.contains(rect))
        return;
    if (scale != 1.0F)
        rect.moveTo(rect.topLeft() / scale);

    Color color = m_color;
    // With a duration of 600 ms, fading starts at 500 ms and the opacity is 0.5 at 550 ms. The
    // lower bound matters when a frame is drawn after the duration has passed.
    if (const auto fadeStart = static_cast<float>(duration * fadingAge); age > fadeStart)
        color = color.withAlphaF(std::max(0.0F, 1.0F - (age - fadeStart) / (duration - fadeStart)));
    m_cachedText.draw(rect, color);
}
