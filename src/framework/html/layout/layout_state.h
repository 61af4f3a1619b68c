#pragma once

#include "framework/ui/style/css.h"

#include <optional>

/// What the size pass did to one margin of an absolute widget.
struct OffsetMargin {
    int written = 0;   ///< While the margin has this value, it stands for the offset.
    int cssMargin = 0; ///< The value that it replaced.
    SizeSpec offset;   ///< The offset at that time.
};

/// What the layout passes remember about a widget, beyond its CSS properties.
struct HtmlLayoutState {
    uint8_t tasks = 0; ///< Bits of `HtmlTask`. The widget is in the queue while any is set.
    /// How many tasks had run when all children were last queued for placement.
    std::optional<uint64_t> childrenQueuedAt;
    bool stretchesChildren = false; ///< Some child has been anchored on two opposite sides.
    int nestedFlexRuns = 0;         ///< As part of another flex layout, in the flush of `flexGeneration`.
    uint32_t flexGeneration = 0;
    Edges<std::optional<OffsetMargin>> offsetMargins;
};
