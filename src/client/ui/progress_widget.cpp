#include "client/ui/progress_widget.h"

#include "framework/core/clock.h"
#include "framework/core/event_dispatcher.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/script/lua_events.h"
#include "framework/ui/style/style_keys.h"

#include <fmt/core.h>

#include <cmath>

namespace {

constexpr int tickMillis = 100;
constexpr float complete = 100.0F;

constexpr StyleKey<UIProgressRect> progressKeys[] = {
    {"percent", setter<&UIProgressRect::setPercent>},
    {"duration",
     [](UIProgressRect& widget, const QVMLNode& key) { widget.setDuration(static_cast<uint32_t>(key.value<int>())); }},
    {"show-time", setter<&UIProgressRect::showTime>},
    {"show-progress", setter<&UIProgressRect::showProgress>},
    {"percent-reverse", setter<&UIProgressRect::setPercentReverse>},
};

/// A straight piece of the way around the rectangle.
struct SweepSegment {
    float startPercent;
    float endPercent;
    Point from;
    Point to;
    /// How far the moving corner goes over the whole segment.
    Point travel;

    Point cornerAfter(double percent) const
    {
        const double rate = 1.0 / (endPercent - startPercent);
        return from + Point(TPoint<double>(travel) * percent * rate);
    }
};

std::string formatTime(int32_t millis)
{
    const float seconds = static_cast<float>(millis) * 0.001F;
    if (seconds >= 10)
        return fmt::format("{:.0f}s", seconds);
    return seconds >= 1 ? fmt::format("{:.1f}s", seconds) : fmt::format("{:.2f}s", seconds);
}

} // namespace

void UIProgressRect::drawSelf(DrawPoolType pool)
{
    if (pool != DrawPoolType::FOREGROUND)
        return;
    if (m_showProgress)
        drawSweep();
    const Rect rect = getRect();
    drawImage(rect);
    drawBorder(rect);
    drawIcon(rect);
    drawText(rect);
}

void UIProgressRect::drawSweep() const
{
    const Rect area = getPaddingRect();
    const Point center = midpoint(area);
    const Point span = area.bottomRight() - area.topLeft();
    const Point topCenter(center.x, area.top());
    const Rect corners = area.adjusted(0, 0, 1, 1);
    const SweepSegment segments[] = {
        {0.0F, 12.5F, topCenter, corners.topRight(), {span.x - span.x / 2, 0}},
        {12.5F, 37.5F, corners.topRight(), corners.bottomRight(), {0, span.y}},
        {37.5F, 62.5F, corners.bottomRight(), corners.bottomLeft(), -Point(span.x, 0)},
        {62.5F, 87.5F, corners.bottomLeft(), corners.topLeft(), -Point(0, span.y)},
        {87.5F, complete, corners.topLeft(), topCenter, {span.x / 2, 0}},
    };

    for (const SweepSegment& segment : segments) {
        const double passed = std::max(0.0F, m_percent - segment.startPercent);
        const bool finished = m_percent >= segment.endPercent;
        if (m_percentReverse && passed > 0) {
            g_drawPool.addFilledTriangle(center, finished ? segment.to : segment.cornerAfter(passed), segment.from,
                                         getBackgroundColor());
        } else if (!m_percentReverse && !finished) {
            g_drawPool.addFilledTriangle(center, segment.to, segment.cornerAfter(std::trunc(passed)),
                                         getBackgroundColor());
        }
    }
}

void UIProgressRect::setPercent(float percent)
{
    const float clamped = percent > 0 ? std::min(percent, complete) : 0.0F;
    if (clamped != m_percent)
        setAndRepaint(m_percent, clamped);
}

void UIProgressRect::setPercentReverse(bool reverse)
{
    if (reverse != m_percentReverse)
        setAndRepaint(m_percentReverse, reverse);
}

void UIProgressRect::showProgress(bool show)
{
    if (show != m_showProgress)
        setAndRepaint(m_showProgress, show);
}

void UIProgressRect::showTime(bool show)
{
    if (std::exchange(m_showTime, show) == show)
        return;
    if (!show)
        clearText();
    else if (m_running)
        updateTimeText();
}

void UIProgressRect::start()
{
    stop();
    if (isDestroyed())
        return;
    const uint64_t run = ++m_startCount;
    m_running = true;
    m_startTime = g_clock.millis();
    m_elapsed = 0;
    setPercent(m_duration == 0 ? complete : 0.0F);
    if (m_showTime)
        clearText();
    if (run == m_startCount)
        updateProgress();
}

void UIProgressRect::stop()
{
    m_running = false;
    // Last, since this may release the widget.
    if (const ScheduledEventPtr timer = std::exchange(m_timer, {}).lock())
        timer->cancel();
}

uint32_t UIProgressRect::getTimeElapsed() const
{
    const int64_t elapsed = m_running ? g_clock.millis() - m_startTime : m_elapsed;
    return static_cast<uint32_t>(std::clamp<int64_t>(elapsed, 0, m_duration));
}

int32_t UIProgressRect::getRemaining() const
{
    return stdext::saturate_cast<int32_t>(m_duration - std::min(m_elapsed, m_duration));
}

void UIProgressRect::updateProgress()
{
    if (!m_running)
        return;
    const uint64_t run = m_startCount;
    m_elapsed = getTimeElapsed();
    setPercent(m_duration == 0 ? complete : static_cast<float>(m_elapsed) * complete / static_cast<float>(m_duration));

    // Both calls run scripts, which may start over; the new run then has its own ticks.
    updateTimeText();
    if (run == m_startCount)
        callLuaField("onProgressUpdate", m_percent, getRemaining(), m_elapsed);
    if (run != m_startCount)
        return;

    if (m_elapsed >= m_duration) {
        stop();
        callLuaField("onProgressFinish");
    } else if (m_running) {
        scheduleNextUpdate();
    }
}

void UIProgressRect::scheduleNextUpdate()
{
    m_timer = g_dispatcher.scheduleEvent(
        [self = static_self_cast<UIProgressRect>()] {
            self->m_timer.reset();
            self->updateProgress();
        },
        tickMillis);
}

void UIProgressRect::updateTimeText()
{
    if (m_showTime)
        setText(getRemaining() == 0 ? std::string() : formatTime(getRemaining()));
}

void UIProgressRect::onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    applyStyleKeys(progressKeys, *this, *styleNode);
}
