#pragma once

#include "framework/ui/layout/layout.h"
#include "framework/util/rect.h"

/// Puts the visible children one after another along an axis, and stretches them across it unless their size is fixed.
class UIBoxLayout : public UILayout {
public:
    using UILayout::UILayout;

    void setSpacing(int8_t spacing) { setAndUpdate(m_spacing, spacing); }
    /// Makes the parent as long as its children need.
    void setFitChildren(bool fit) { setAndUpdate(m_fitChildren, fit); }

    void applyStyle(const QVMLNodePtr& styleNode) override;
    bool isUIBoxLayout() const override { return true; }

protected:
    struct Span {
        int64_t start = 0;
        int64_t length = 0;
    };

    /// Where a child goes across the axis; nothing leaves the child where it is.
    virtual std::optional<Span> placeAcross(const UIWidget& child, const Rect& area) const = 0;

    /// When `reversed`, the children end at the far edge.
    void placeAlong(UIWidget& parent, Axis axis, bool reversed);
    bool fitsChildren() const { return m_fitChildren; }

private:
    int8_t m_spacing = 0;
    bool m_fitChildren = false;
};

class UIHorizontalLayout : public UIBoxLayout {
public:
    using UIBoxLayout::UIBoxLayout;

    void setAlignRight(bool alignRight) { setAndUpdate(m_alignRight, alignRight); }

    void applyStyle(const QVMLNodePtr& styleNode) override;
    bool isUIHorizontalLayout() const override { return true; }

protected:
    void internalUpdate(const UIWidgetPtr& parent) override;
    std::optional<Span> placeAcross(const UIWidget& child, const Rect& area) const override;

private:
    bool m_alignRight = false;
};

class UIVerticalLayout : public UIBoxLayout {
public:
    using UIBoxLayout::UIBoxLayout;

    void setAlignBottom(bool alignBottom) { setAndUpdate(m_alignBottom, alignBottom); }
    bool isAlignBottom() const { return m_alignBottom; }

    void applyStyle(const QVMLNodePtr& styleNode) override;
    bool isUIVerticalLayout() const override { return true; }

protected:
    void internalUpdate(const UIWidgetPtr& parent) override;
    std::optional<Span> placeAcross(const UIWidget& child, const Rect& area) const override;

private:
    bool m_alignBottom = false;
};
