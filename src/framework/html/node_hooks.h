#pragma once

#include "framework/html/dom/html_node.h"
#include "framework/html/layout/layout_state.h"
#include "framework/ui/html_hooks.h"

/// The tie between a widget and the node that it was built for. The widget owns it, it owns the node, and the node
/// owns the widget; destroying the widget opens that ring.
class NodeHooks final : public HtmlHooks {
public:
    /// Ties the two together, and gives the widget its HTML id and the element's "id".
    static void attach(const UIWidgetPtr& widget, const HtmlNodePtr& node, uint32_t documentId);
    /// Null for a widget that was not built from HTML. Valid until the next script runs.
    static NodeHooks* of(const UIWidget& widget);

    NodeHooks(HtmlNodePtr node, uint32_t documentId) : m_node(std::move(node)), m_documentId(documentId) {}

    const HtmlNodePtr& getNode() const { return m_node; }
    HtmlLayoutState& getLayoutState() { return m_layoutState; }
    uint32_t getDocumentId() const { return m_documentId; }

    void insertChild(HtmlHooks& child, size_t position) override;
    void removeChild(HtmlHooks& child) override;
    void clearChildren() override { m_node->clearChildren(); }
    void detach() override;

    void scheduleTask(HtmlTask task) override;
    void updateFitContentAncestors(bool schedulePositions) override;
    void onChildListChange(bool schedulePositions) override;
    void invalidateFitContentHeight() override;
    void noteTextHeightChange(int formerHeight) override;
    void noteTextStyled() override { m_layoutState.textLaidOutByStyles = true; }
    void recordSize(std::string_view property, std::string_view value) override;
    AnchorRulesPtr createAnchorRules(const UIAnchorLayout& layout) override;
    FlowReach getFlowReach() const override;

    bool isTextNode() const override { return m_node->isText(); }
    bool isPageText() const override { return m_node->isText() || m_node->getStyle(KeptStyle::InheritText) == "true"; }
    const std::string& getStyleValue(std::string_view property) const override { return m_node->getStyle(property); }
    bool hasInlineNeighbour(Neighbour neighbour) const override;
    std::string inheritText() override;

    std::string getHtmlId() const override { return m_node->htmlId; }
    UIWidgetPtr createWidgets(const std::string& html) override;
    UIWidgetPtr querySelector(const std::string& selector) override;
    UIWidgetList querySelectorAll(const std::string& selector) override;

private:
    /// A copy, which outlives whatever scripts do to the widget. Null once that is destroyed.
    UIWidgetPtr getWidget() const { return m_node->widget; }
    /// The element's "id" becomes the widget's, unless another element of the document holds it.
    void applyIdAttribute() const;

    HtmlNodePtr m_node;
    uint32_t m_documentId;
    HtmlLayoutState m_layoutState;
};
