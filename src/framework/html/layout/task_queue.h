#pragma once

#include "framework/ui/html_hooks.h"
#include "framework/util/rect.h"

#include <set>

/// The widgets that wait for the size pass or the position pass. They are served at the end of the turn, each once a
/// cycle however often it was asked for. What the passes ask for while they run is served in further cycles of the
/// same flush, so that a page is laid out whole in the turn in which it was loaded or changed, and no later turn moves
/// it unless something outside the page does. Script thread only.
class HtmlTaskQueue {
public:
    /// A page whose layout still asks for more after this many cycles of one flush feeds itself: it keeps the rects
    /// that it has, and says so once, while the other pages in the flush go on.
    static constexpr int maxCyclesPerFlush = 64;
    /// A flush that pages keep joining ends after this many cycles; what the pages that were not cut short still ask
    /// for then waits for the next turn.
    static constexpr int maxCyclesOfAllPages = 8 * maxCyclesPerFlush;
    /// A changed document of more widgets is laid out again where it changed, not from the start.
    static constexpr size_t maxWidgetsRestarted = 2048;

    /// Ignores widgets that were not built from HTML.
    void schedule(UIWidget& widget, HtmlTask task);
    /// A size task that `withdraw` can take back. False when the widget had such a task already, or gets none.
    bool scheduleTentatively(UIWidget& widget);
    /// Leaves the tasks that `schedule` gave the widget.
    static void withdraw(const UIWidget& widget);
    void scheduleChildPositions(const UIWidget& parent);
    /// Whether scheduling the task now would do nothing: the widget waits with it already, and the change is none that
    /// a script makes to a page laid out before, of which the queue takes note.
    bool waitsWith(const UIWidget& widget, HtmlTask task) const;
    /// Drops what the queue knows of a document that is destroyed.
    void forgetDocument(uint32_t documentId);
    void clear();

    size_t size() const { return m_queue.size(); }
    /// Whether this flush follows a script's change of the document where it is, not from the start: the document is
    /// too large to be laid out again whole. Such a layout starts from what the change left, not from a load's order.
    bool followsChangesInPlace(uint32_t documentId) const { return m_followingInPlace.contains(documentId); }
    /// Grows with each flush. A size that was resolved in this generation is not resolved again.
    uint32_t getGeneration() const { return m_generation; }

private:
    /// Gives the bits that were not set before.
    uint8_t addTasks(UIWidget& widget, uint8_t bits);
    void postFlush();
    void flush();
    void runTasks(UIWidget& widget);
    /// Takes the tasks of the pages that were cut short, and tells once of each.
    void dropUnfinished(const std::set<uint32_t>& cutShort);
    void noteScriptChange(UIWidget& widget, uint32_t documentId);
    void postGeometryRelease();
    /// Lays out again from the start each document that a script changed since its last layout, and in a document too
    /// large for that each table of automatic width that holds a change.
    void startChangedDocumentsAfresh();
    void startChangedTablesAfresh();
    /// Takes the tasks of the widgets out of the queue and lays them out again from the start.
    void restart(const UIWidgetList& widgets);

    UIWidgetList m_queue;
    bool m_flushPosted = false;
    uint32_t m_generation = 1;
    uint64_t m_tasksRun = 0;
    uint64_t m_turn = 0;
    int m_flushesInTurn = 0;
    bool m_flushing = false;
    /// The documents that have been laid out, and those of them that a script has changed since.
    std::set<uint32_t> m_laidOut;
    std::set<uint32_t> m_changedByScripts;
    /// Those of them too large to be laid out again whole, and the widgets that scripts marked in them.
    std::set<uint32_t> m_followedInPlace;
    UIWidgetList m_markedInPlace;
    /// Those whose changes the flush that runs now follows where they are.
    std::set<uint32_t> m_followingInPlace;
    /// The documents whose layout has been cut short, which are told of once.
    std::set<uint32_t> m_cutShort;
    /// The widgets whose geometry callbacks a fresh start holds until the layout that it set off is done, with their
    /// rects when that was last asked.
    UIWidgetList m_heldGeometry;
    std::vector<Rect> m_heldRects;
    bool m_releasePosted = false;
    int m_releaseRounds = 0;
};

extern HtmlTaskQueue g_htmlTasks;
