#pragma once

#include "framework/ui/style/css.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

/// What the size pass did to one margin of an absolute widget.
struct OffsetMargin {
    int written = 0;   ///< While the margin has this value, it stands for the offset.
    int cssMargin = 0; ///< The value that it replaced.
    SizeSpec offset;   ///< The offset at that time.
};

/// Room that a flex container gave an item beyond the size that it measured for it, or width that it took from it
/// while the container fits its own content, or all of its width in a row. Neither is the item's content: measured as
/// content, it would make the container larger, or smaller, on every run.
struct FlexGrant {
    int given = -1; ///< The size of the rect that the container gave; -1 for none.
    int own = -1;   ///< The size that it measured before.
    /// The item's width when its line gave it a height, which stands only while the item keeps that width; -1 for a
    /// grant of width.
    int width = -1;
};

/// The runs of one flex container in one flush.
struct FlexHistory {
    uint32_t generation = 0;
    int nestedRuns = 0;         ///< As part of another flex layout.
    std::vector<Rect> result{}; ///< Of the subtree after the last run of its own, if that asked for more work.
};

/// The last runs of a flex container that no other flex layout ran. A text that a container stretches takes the
/// height of its lines again and asks for another run, which stretches it once more; containers may also resize
/// each other in a ring.
struct FlexRepeats {
    std::vector<Rect> outcome; ///< The rects of the subtree after the last run.
    uint64_t scriptCalls = 0;  ///< How many native calls scripts had made by the end of the last run.
    uint64_t turn = 0;         ///< Of the dispatcher, at the last run.
    int count = 0;             ///< Of runs in a row that found and left the subtree as the one before.
};

struct TablePlan;

/// The last run of a table's layout, which the size pass of every part of the table asks for.
struct TableRun {
    uint64_t layoutRevision = 0; ///< At its end.
    uint64_t nodeEdits = 0;      ///< Of the documents' nodes and attributes, at its end.
    uint32_t generation = 0;     ///< Of the flush that it ran in; resolving writes it.
    bool changedNothing = false;
    std::shared_ptr<TablePlan> plan; ///< What it measured, for the next run.
};

/// What the layout passes remember about a widget, beyond its CSS properties.
struct HtmlLayoutState {
    uint8_t tasks = 0; ///< The task queue's bits. The widget is in the queue while any is set.
    /// The styles that its load applied, or a text property set since, laid out the widget's own text, which sized a
    /// widget that had no size.
    bool textLaidOutByStyles = false;
    /// How many tasks had run when all children were last queued for placement.
    std::optional<uint64_t> childrenQueuedAt;
    bool stretchesChildren = false; ///< Some child has been anchored on two opposite sides.
    bool placementDeferred = false; ///< Some child may not have followed its new anchors yet.
    /// Such a child is inline, so the lines that later children measure may lie elsewhere.
    bool linesDeferred = false;
    FlexHistory flex;
    /// What the flex container of the widget gave it beyond its own size on each axis, by growing or stretching it, or
    /// took from its width by shrinking or cutting it while the container fits its content.
    std::array<FlexGrant, 2> flexGrants{};
    /// The main size of its content that its own size pass measured last while its flex container held it at another
    /// size; -1 for none.
    int heldContent = -1;
    /// Of an item of a flex row: a text in it came out of the last outermost flex layout at another height than it
    /// went in with. The next run of the row that measures the item's height reads that height from the item's
    /// content once, in the width that the item has, and clears the mark.
    bool textRewrapped = false;
    /// The task flush in which that mark was last given.
    uint32_t textRewrappedIn = 0;
    /// Of a table cell: the width, its paddings included, that its content asked for when a measure last sized it.
    /// The table's grid asks its columns for that, and never for the width that a run of the table gave the cell:
    /// read back, a share of the table's width that the column rules gave it would widen the table on every run.
    /// -1 for none.
    int cellContentWidth = -1;
    FlexRepeats flexRepeats;
    Edges<std::optional<OffsetMargin>> offsetMargins;
    TableRun tableRun;
    /// Of a table that states its width: the width that it had, and the one that its cells' minimums widened it to,
    /// when they came to more; -1 for none. The stated width stays in the rect only until the table is widened, and a
    /// later layout must start from it again, or a table would keep a width that minimums no longer ask for.
    int tableWidthBeforeMinimums = -1;
    int tableWidthOfMinimums = -1;
};
