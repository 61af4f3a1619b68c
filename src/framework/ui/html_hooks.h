#pragma once

#include "framework/ui/declarations.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class AnchorRules;

/// Ends the use of one placement's rules: deletes them, or hands back the room that they were built in.
struct AnchorRulesRelease {
    void (*handBack)(AnchorRules* rules) = nullptr;
    void operator()(AnchorRules* rules) const;
};
using AnchorRulesPtr = std::unique_ptr<AnchorRules, AnchorRulesRelease>;

enum HtmlTask : uint8_t { HtmlPositionTask = 1, HtmlSizeTask = 2 };

/// What ties a widget to its node in an HTML document. The HTML layer gives one to each widget that it builds
/// (`UIWidget::setHtmlHooks`) and keeps its own state of that widget in it; other widgets have none.
/// The caller holds the hooks alive during each call.
class HtmlHooks {
public:
    virtual ~HtmlHooks() = default;

    // The document's tree follows the widget tree.

    static constexpr size_t atEnd = SIZE_MAX;
    /// `position` counts from 0 and may lie past the node's last child.
    virtual void insertChild(HtmlHooks& child, size_t position) = 0;
    virtual void removeChild(HtmlHooks& child) = 0;
    virtual void clearChildren() = 0;
    /// The widget has been destroyed: leave the parent node and let go of the widget.
    virtual void detach() = 0;

    // Layout.

    /// Queues the widget for one of the two passes, which run at the end of the turn.
    virtual void scheduleTask(HtmlTask task) = 0;
    /// Has the outermost fit-content ancestors measured again and, if asked, the widget and its siblings placed again.
    virtual void updateFitContentAncestors(bool schedulePositions) = 0;
    /// The same after a child was added, moved or removed, for the widget itself and its children too.
    virtual void onChildListChange(bool schedulePositions) = 0;
    virtual void invalidateFitContentHeight() = 0;
    /// The widget's text wrapped again, and the widget took another height than `formerHeight`.
    virtual void noteTextHeightChange(int formerHeight) { (void)formerHeight, invalidateFitContentHeight(); }
    /// A text property was set on the widget, which laid its text out as a load of a style setting it does.
    virtual void noteTextStyled() {}
    /// Keeps a "width" or "height" that was set on the widget from being undone by the document's styles.
    virtual void recordSize(std::string_view property, std::string_view value) = 0;
    /// The flow rules for one placement of the widget by its parent's layout; null for the plain ones.
    virtual AnchorRulesPtr createAnchorRules(const UIAnchorLayout& layout) = 0;
    /// What those rules read besides the widget itself, its parent and its anchors' targets.
    enum class FlowReach : uint8_t {
        Targets,
        Siblings, ///< Every child of the parent, and their anchors.
        Farther,  ///< Ancestors, or state of the layer's own.
    };
    virtual FlowReach getFlowReach() const { return FlowReach::Farther; }

    // Text.

    enum class Neighbour : uint8_t { Previous, Next };
    virtual bool isTextNode() const = 0;
    /// A text node, or an element that holds its node's text as its own in place of a text child ("inherit-text"):
    /// the page lays both out as texts, sized by the room that their parent gives.
    virtual bool isPageText() const = 0;
    /// The node's value of a CSS property; empty when it has none. Valid until the node's styles change.
    virtual const std::string& getStyleValue(std::string_view property) const = 0;
    /// Whether that sibling node is text, or an element that has no display or an inline one.
    virtual bool hasInlineNeighbour(Neighbour neighbour) const = 0;
    /// For the style key "inherit-text": gives the node's text content, and ties a bound text to the widget.
    virtual std::string inheritText() = 0;

    // What scripts ask of the document.

    virtual std::string getHtmlId() const = 0;
    /// Builds a fragment under the widget and gives its last top-level widget.
    virtual UIWidgetPtr createWidgets(const std::string& html) = 0;
    virtual UIWidgetPtr querySelector(const std::string& selector) = 0;
    virtual UIWidgetList querySelectorAll(const std::string& selector) = 0;
};
