#pragma once

#include "framework/html/layout/box.h"

namespace html_layout {

enum class FloatSide : uint8_t { None, Left, Right };

FloatSide floatSideOf(const UIWidget& widget);

/// What the siblings of a widget mean for its place in the flow. Each question scans only as far as it must, so a
/// long list of blocks is placed in linear time. The answers hold until a script runs.
class FlowContext {
public:
    struct Line {
        Pixels width = 0;
        UIWidget* tallest = nullptr;
    };

    /// The widget must have a parent.
    explicit FlowContext(const UIWidget& widget);

    /// The nearest earlier sibling that does not float.
    UIWidget* getPrevious() const { return m_previous; }
    UIWidget* findLastFloat(FloatSide side) const;
    /// The float that the widget's "clear" puts it below.
    UIWidget* findClearTarget() const;
    bool hasNext() const;
    /// The inline boxes right before the widget, from the last one that lies lower than those before it.
    Line measureCurrentLine() const;
    /// When the inline widget does not fit on the line: the tallest box of that line.
    UIWidget* findInlineWrapTarget() const;

private:
    /// The unbroken run of inline boxes that ends before the widget, in order.
    std::vector<UIWidget*> collectInlineRun() const;

    const UIWidget& m_widget;
    std::span<const UIWidgetPtr> m_earlier; ///< Empty for an absolute widget.
    UIWidget* m_previous;
};

} // namespace html_layout
