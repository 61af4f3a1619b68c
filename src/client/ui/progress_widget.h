#pragma once

#include "framework/core/event.h"
#include "framework/ui/widget.h"

/// A clockwise sweep over a rectangle, in the background colour, that can run against the clock.
class UIProgressRect final : public UIWidget {
public:
    void drawSelf(DrawPoolType pool) override;

    void setPercent(float percent);
    float getPercent() const { return m_percent; }
    /// Covers what has passed instead of what is still to come.
    void setPercentReverse(bool reverse);
    bool isPercentReverse() const { return m_percentReverse; }
    void showProgress(bool show);
    /// Writes the time that is left as the widget's text.
    void showTime(bool show);

    /// Milliseconds. A running timer goes by it from its next tick.
    void setDuration(uint32_t duration) { m_duration = duration; }
    uint32_t getDuration() const { return m_duration; }
    /// Fires "onProgressUpdate" now and with every tick, and "onProgressFinish" after the last one.
    void start();
    /// The percent and the text stay.
    void stop();
    uint32_t getTimeElapsed() const;

protected:
    void onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode) override;
    void onDestroy() override { stop(); }

private:
    void drawSweep() const;
    void updateProgress();
    void scheduleNextUpdate();
    int32_t getRemaining() const;
    void updateTimeText();

    float m_percent = 0.0F;
    bool m_percentReverse = false;
    bool m_showProgress = true;
    bool m_showTime = true;

    bool m_running = false;
    uint32_t m_duration = 0;
    /// As of the last tick.
    uint32_t m_elapsed = 0;
    int64_t m_startTime = 0;
    /// Tells a tick that a script has started over underneath it.
    uint64_t m_startCount = 0;
    /// Weak, because the event owns the widget.
    std::weak_ptr<ScheduledEvent> m_timer;
};
