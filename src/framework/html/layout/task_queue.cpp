#include "framework/html/layout/task_queue.h"

#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/html/html_manager.h"
#include "framework/html/layout/box.h"
#include "framework/html/layout/flow_layout.h"
#include "framework/html/layout/fresh_start.h"
#include "framework/html/layout/size_pass.h"
#include "framework/html/node_hooks.h"
#include "framework/script/lua_interface.h"
#include "framework/util/scope_exit.h"

#include <map>
#include <unordered_set>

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
    // What a script asks of a page that has been laid out is laid out from the start, so that the page comes out as
    // a fresh load of it would: the passes read the sizes that they find, and from another start they may settle
    // elsewhere. The passes' own marks, and those of what they set off outside a script, continue the layout.
    if (!m_flushing && LuaNativeCall::depth() > 0 && m_laidOut.contains(hooks->getDocumentId()))
        noteScriptChange(widget, hooks->getDocumentId());
    if (!std::exchange(m_flushPosted, true))
        postFlush();
    return static_cast<uint8_t>(bits & ~former);
}

bool HtmlTaskQueue::waitsWith(const UIWidget& widget, HtmlTask task) const
{
    NodeHooks* hooks = NodeHooks::of(widget);
    if (!hooks || !m_flushPosted || (hooks->getLayoutState().tasks & task) == 0)
        return false;
    return m_flushing || LuaNativeCall::depth() == 0 || !m_laidOut.contains(hooks->getDocumentId());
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

void HtmlTaskQueue::forgetDocument(uint32_t documentId)
{
    m_laidOut.erase(documentId);
    m_changedByScripts.erase(documentId);
    m_followedInPlace.erase(documentId);
    m_followingInPlace.erase(documentId);
    m_cutShort.erase(documentId);
}

void HtmlTaskQueue::clear()
{
    m_queue.clear();
    // A widget that outlives the pages keeps its callbacks.
    for (const UIWidgetPtr& widget : std::exchange(m_heldGeometry, {}))
        widget->releaseGeometryEvents();
    m_heldRects.clear();
    m_releaseRounds = 0;
    m_releasePosted = false;
    m_flushPosted = false;
    m_laidOut.clear();
    m_changedByScripts.clear();
    m_followedInPlace.clear();
    m_followingInPlace.clear();
    m_markedInPlace.clear();
    m_cutShort.clear();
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

namespace {

/// Null for a document that is gone, or so large that laying all of it out again after every change would cost more
/// than following the change where it is.
std::shared_ptr<HtmlDocument> findRestartable(uint32_t documentId)
{
    std::shared_ptr<HtmlDocument> document = g_html.findHtml(documentId);
    const size_t limit = HtmlTaskQueue::maxWidgetsRestarted;
    return document && html_layout::countWidgets(*document->root, limit + 1) <= limit ? document : nullptr;
}

/// The outermost table of automatic width that holds the widget or is it, if there is one. Its columns come from what
/// its cells' content asks for; laid out again from where they stand, they would read the widths that the cells have
/// now as what the content asks for, and a change would come out wider than a load of the changed page. A table of a
/// stated width gives its cells their widths, and a change in it is followed where it is.
UIWidget* findAutomaticTable(UIWidget& widget)
{
    UIWidget* table = nullptr;
    for (UIWidget* box = &widget; box; box = box->getParent().get()) {
        if (!NodeHooks::of(*box))
            break;
        if (box->getDisplay() == DisplayType::Table && html_layout::isAutomatic(box->getCss().widthSpec))
            table = box;
    }
    return table;
}

} // namespace

void HtmlTaskQueue::startChangedDocumentsAfresh()
{
    startChangedTablesAfresh();
    UIWidgetList widgets;
    for (const uint32_t documentId : std::exchange(m_changedByScripts, {})) {
        if (const std::shared_ptr<HtmlDocument> document = findRestartable(documentId))
            html_layout::collectWidgets(*document->root, widgets);
    }
    restart(widgets);
}

void HtmlTaskQueue::startChangedTablesAfresh()
{
    m_followingInPlace = std::exchange(m_followedInPlace, {});
    if (m_markedInPlace.empty())
        return;
    std::unordered_set<const UIWidget*> tables;
    UIWidgetList widgets;
    for (const UIWidgetPtr& marked : std::exchange(m_markedInPlace, {})) {
        if (marked->isDestroyed())
            continue;
        UIWidget* table = findAutomaticTable(*marked);
        if (table && tables.insert(table).second)
            html_layout::collectWidgets(*NodeHooks::of(*table)->getNode(), widgets);
    }
    restart(widgets);
}

void HtmlTaskQueue::restart(const UIWidgetList& widgets)
{
    if (widgets.empty())
        return;
    // The fresh start queues these widgets in the order of a load. A widget that a script took out of its page keeps
    // the tasks that it has.
    std::unordered_set<const UIWidget*> restarted(widgets.size() * 2);
    for (const UIWidgetPtr& widget : widgets)
        restarted.insert(widget.get());
    std::erase_if(m_queue, [&](const UIWidgetPtr& widget) {
        if (!restarted.contains(widget.get()))
            return false;
        NodeHooks::of(*widget)->getLayoutState().tasks = 0;
        return true;
    });
    html_layout::startAfresh(widgets, m_heldGeometry);
}

namespace {

uint32_t documentOf(const UIWidget& widget)
{
    const NodeHooks* hooks = NodeHooks::of(widget);
    return hooks ? hooks->getDocumentId() : 0;
}

} // namespace

void HtmlTaskQueue::flush()
{
    m_flushing = true;
    const stdext::scope_exit done([this] {
        m_flushing = false;
        m_followingInPlace.clear();
    });
    startChangedDocumentsAfresh();
    // The cycles in which each page had work. A layout that feeds itself is cut short alone: a page beside it, which
    // a script may change while it runs, is served for as long as its own work lasts.
    std::map<uint32_t, int> cyclesOf;
    std::set<uint32_t> cutShort;
    for (int cycle = 0; cycle < maxCyclesOfAllPages && !m_queue.empty(); ++cycle) {
        // What the passes ask for lands in the next cycle.
        const UIWidgetList batch = std::exchange(m_queue, {});
        std::set<uint32_t> present;
        for (const UIWidgetPtr& widget : batch)
            present.insert(documentOf(*widget));
        for (const uint32_t documentId : present) {
            if (++cyclesOf[documentId] > maxCyclesPerFlush)
                cutShort.insert(documentId);
        }
        for (const UIWidgetPtr& widget : batch) {
            if (!cutShort.contains(documentOf(*widget)))
                runTasks(*widget);
            else if (NodeHooks* hooks = NodeHooks::of(*widget))
                hooks->getLayoutState().tasks = 0;
        }
    }
    // Left to a later turn, what the passes of those pages still ask for would run there and ask again, and the page
    // would never rest; nothing outside the page has changed to make that run come out otherwise than this flush's.
    dropUnfinished(cutShort);
    ++m_generation;
    if (!m_heldGeometry.empty())
        postGeometryRelease();
    // Only a flush that pages kept joining to the end leaves work, theirs, to the next turn.
    m_flushPosted = !m_queue.empty();
    if (m_flushPosted)
        g_dispatcher.addEvent([this] { flush(); });
}

void HtmlTaskQueue::dropUnfinished(const std::set<uint32_t>& cutShort)
{
    std::erase_if(m_queue, [&](const UIWidgetPtr& widget) {
        if (!cutShort.contains(documentOf(*widget)))
            return false;
        if (NodeHooks* hooks = NodeHooks::of(*widget))
            hooks->getLayoutState().tasks = 0;
        return true;
    });
    for (const uint32_t documentId : cutShort) {
        if (!m_cutShort.insert(documentId).second)
            continue;
        const std::shared_ptr<HtmlDocument> document = g_html.findHtml(documentId);
        g_logger.warning("[{}] The layout of {} still asked for more after {} cycles of one flush; it keeps the rects "
                         "that it has.",
                         document ? document->moduleName : "?", document ? document->fileName : "a page",
                         maxCyclesPerFlush);
    }
}

void HtmlTaskQueue::noteScriptChange(UIWidget& widget, uint32_t documentId)
{
    if (m_changedByScripts.insert(documentId).second) {
        // The change itself may have moved a widget already; scripts hear of it with the rest of the new layout.
        if (const std::shared_ptr<HtmlDocument> document = findRestartable(documentId)) {
            UIWidgetList widgets;
            html_layout::collectWidgets(*document->root, widgets);
            html_layout::holdGeometryEvents(widgets, m_heldGeometry);
            postGeometryRelease();
        } else {
            m_followedInPlace.insert(documentId);
        }
    }
    if (m_followedInPlace.contains(documentId))
        m_markedInPlace.push_back(widget.asUIWidget());
}

void HtmlTaskQueue::postGeometryRelease()
{
    if (std::exchange(m_releasePosted, true))
        return;
    // The passes leave placements to deferred work, round after round. The held callbacks go out once a round has
    // passed that moved none of the held widgets, whatever other pages do, and a limit keeps a layout that never
    // rests from holding them beyond a hundred rounds.
    TurnLimit::defer([this] {
        m_releasePosted = false;
        std::vector<Rect> rects;
        rects.reserve(m_heldGeometry.size());
        for (const UIWidgetPtr& widget : m_heldGeometry)
            rects.push_back(widget->getRect());
        if (rects != std::exchange(m_heldRects, rects) && ++m_releaseRounds <= TurnLimit::maxRuns)
            return postGeometryRelease();
        m_heldRects.clear();
        m_releaseRounds = 0;
        for (const UIWidgetPtr& widget : std::exchange(m_heldGeometry, {})) {
            if (!widget->isDestroyed())
                widget->releaseGeometryEvents();
        }
    });
}

void HtmlTaskQueue::runTasks(UIWidget& widget)
{
    NodeHooks* hooks = NodeHooks::of(widget);
    if (!hooks)
        return;
    ++m_tasksRun;
    m_laidOut.insert(hooks->getDocumentId());
    const uint8_t tasks = std::exchange(hooks->getLayoutState().tasks, 0);
    if ((tasks & (HtmlSizeTask | tentativeSizeTask)) != 0)
        html_layout::updateHtmlSize(widget);
    if ((tasks & HtmlPositionTask) != 0)
        html_layout::updateHtmlPosition(widget);
}
