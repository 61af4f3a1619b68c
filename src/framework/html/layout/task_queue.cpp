#include "framework/html/layout/task_queue.h"

#include "framework/core/event_dispatcher.h"
#include "framework/html/layout/flow_layout.h"
#include "framework/html/layout/size_pass.h"
#include "framework/html/node_hooks.h"

namespace {

// Further bits beside those of `HtmlTask`.
constexpr uint8_t tentativeSizeTask = 4;
constexpr uint8_t inQueue = 8;

} // namespace

HtmlTaskQueue g_htmlTasks;

void HtmlTaskQueue::schedule(UIWidget& widget, HtmlTask task)
{
    addTasks(widget, task);
}

bool HtmlTaskQueue::scheduleTentatively(UIWidget& widget)
{
    return addTasks(widget, tentativeSizeTask) != 0;
}

void HtmlTaskQueue::withdraw(const UIWidget& widget)
{
    if (NodeHooks* hooks = NodeHooks::of(widget))
        hooks->getLayoutState().tasks &= static_cast<uint8_t>(~tentativeSizeTask);
}

uint8_t HtmlTaskQueue::addTasks(UIWidget& widget, uint8_t bits)
{
    NodeHooks* hooks = NodeHooks::of(widget);
    if (!hooks)
        return 0;
    uint8_t& tasks = hooks->getLayoutState().tasks;
    const uint8_t former = std::exchange(tasks, static_cast<uint8_t>(tasks | bits | inQueue));
    if (former == 0)
        m_queue.push_back(widget.asUIWidget());
    if (!std::exchange(m_flushPosted, true))
        postFlush();
    return static_cast<uint8_t>(bits & ~former);
}

void HtmlTaskQueue::scheduleChildPositions(const UIWidget& parent)
{
    // Nearly every style key of every child asks for this; they all stay queued until a task runs.
    NodeHooks* hooks = NodeHooks::of(parent);
    if (hooks && std::exchange(hooks->getLayoutState().childrenQueuedAt, m_tasksRun) == m_tasksRun)
        return;
    for (const UIWidgetPtr& child : parent.getChildren())
        schedule(*child, HtmlPositionTask);
}

void HtmlTaskQueue::clear()
{
    m_queue.clear();
    m_flushPosted = false;
}

void HtmlTaskQueue::postFlush()
{
    // Deferred events run until none is left, and a flush and a geometry handler can set each other off for ever.
    if (std::exchange(m_turn, g_dispatcher.getTurn()) != g_dispatcher.getTurn())
        m_flushesInTurn = 0;
    if (++m_flushesInTurn <= TurnLimit::maxRuns)
        TurnLimit::defer([this] { flush(); });
    else
        g_dispatcher.addEvent([this] { flush(); });
}

void HtmlTaskQueue::flush()
{
    size_t budget = maxWidgetsPerFlush;
    for (int cycle = 0; cycle < maxCyclesPerFlush && budget > 0 && !m_queue.empty(); ++cycle) {
        // What the passes ask for lands behind the rest of this cycle.
        const auto end = m_queue.begin() + static_cast<ptrdiff_t>(std::min(budget, m_queue.size()));
        const UIWidgetList batch(m_queue.begin(), end);
        m_queue.erase(m_queue.begin(), end);
        budget -= batch.size();
        for (const UIWidgetPtr& widget : batch)
            runTasks(*widget);
    }
    ++m_generation;

    m_flushPosted = !m_queue.empty();
    if (m_flushPosted)
        g_dispatcher.addEvent([this] { flush(); });
}

void HtmlTaskQueue::runTasks(UIWidget& widget)
{
    NodeHooks* hooks = NodeHooks::of(widget);
    if (!hooks)
        return;
    ++m_tasksRun;
    const uint8_t tasks = std::exchange(hooks->getLayoutState().tasks, 0);
    if ((tasks & (HtmlSizeTask | tentativeSizeTask)) != 0)
        html_layout::updateHtmlSize(widget);
    if ((tasks & HtmlPositionTask) != 0)
        html_layout::updateHtmlPosition(widget);
}
