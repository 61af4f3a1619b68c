#include "framework/html/node_hooks.h"

#include "framework/core/logger.h"
#include "framework/html/css/query.h"
#include "framework/html/html_manager.h"
#include "framework/html/layout/fit_content.h"
#include "framework/html/layout/flex_layout.h"
#include "framework/html/layout/flow_rules.h"
#include "framework/html/layout/task_queue.h"
#include "framework/script/lua_events.h"
#include "framework/ui/widget.h"

#include <optional>

namespace {

uint32_t htmlIdCounter = 0;

const HtmlNodePtr& nodeOf(HtmlHooks& hooks)
{
    return static_cast<NodeHooks&>(hooks).getNode();
}

} // namespace

void NodeHooks::attach(const UIWidgetPtr& widget, const HtmlNodePtr& node, uint32_t documentId)
{
    const auto hooks = std::make_shared<NodeHooks>(node, documentId);
    node->widget = widget;
    node->htmlId = "html_" + std::to_string(++htmlIdCounter);
    widget->setHtmlHooks(hooks);
    if (NodeHooks* parent = widget->getParent() ? of(*widget->getParent()) : nullptr)
        parent->m_layoutState.childrenQueuedAt.reset();
    hooks->applyIdAttribute();
}

NodeHooks* NodeHooks::of(const UIWidget& widget)
{
    return static_cast<NodeHooks*>(widget.getHtmlHooks().get());
}

void NodeHooks::applyIdAttribute() const
{
    const UIWidgetPtr widget = getWidget();
    const std::string id = m_node->getAttribute("id");
    if (!widget || id.empty())
        return;

    const NodeHooks* parent = widget->getParent() ? of(*widget->getParent()) : nullptr;
    const HtmlNode* holder = parent ? parent->m_node->findElementById(id) : nullptr;
    if (!holder || holder == m_node.get())
        return widget->setId(id);

    const std::string htmlId = m_node->htmlId;
    widget->setId(htmlId);
    if (const auto document = g_html.findHtml(m_documentId)) {
        g_logger.warning("[{}] Duplicate id '{}' detected. Widget id reassigned to '{}'.", document->moduleName, id,
                         htmlId);
    }
}

void NodeHooks::insertChild(HtmlHooks& child, size_t position)
{
    m_node->insertChild(nodeOf(child), position);
    m_layoutState.childrenQueuedAt.reset();
    applyIdAttribute();
}

void NodeHooks::removeChild(HtmlHooks& child)
{
    m_node->removeChild(nodeOf(child));
}

void NodeHooks::detach()
{
    const HtmlNode* parent = m_node->getParent();
    const UIWidgetPtr container = parent ? parent->widget : nullptr;
    m_node->detach();
    m_node->htmlId.clear();
    m_node->widget = nullptr;
    // A child destroyed without its parent's removeChild, as destroyChildren lets go of them all at once, leaves a box
    // with less content, which is laid out as a box loaded without it: an emptied badge shrinks to its paddings.
    if (NodeHooks* hooks = container && !container->isDestroyed() ? of(*container) : nullptr)
        hooks->onChildListChange(true);
}

void NodeHooks::scheduleTask(HtmlTask task)
{
    if (m_node->widget)
        g_htmlTasks.schedule(*m_node->widget, task);
}

void NodeHooks::updateFitContentAncestors(bool schedulePositions)
{
    const UIWidgetPtr widget = getWidget();
    if (const UIWidgetPtr parent = widget ? widget->getParent() : nullptr) {
        html_layout::remeasureFlexItems(*widget);
        html_layout::updateAfterContentChange(*parent, schedulePositions);
    }
}

void NodeHooks::onChildListChange(bool schedulePositions)
{
    const UIWidgetPtr widget = getWidget();
    if (!widget)
        return;
    html_layout::remeasureFlexItems(*widget);
    html_layout::updateAfterContentChange(*widget, schedulePositions);
    if (schedulePositions && widget->getParent())
        html_layout::placeContentAgain(*widget->getParent());
}

void NodeHooks::invalidateFitContentHeight()
{
    if (m_node->widget)
        html_layout::noteHeightChange(*m_node->widget);
}

void NodeHooks::noteTextHeightChange(int formerHeight)
{
    if (m_node->widget)
        html_layout::noteTextHeightChange(*m_node->widget, formerHeight);
}

void NodeHooks::recordSize(std::string_view property, std::string_view value)
{
    PropertyMap<StyleEntry>& plain = m_node->styles.stateStyles[plainStyleState];
    // A style applies the value that its node's own declaration holds: most records find it there already.
    if (const auto held = plain.find(property); held != plain.end()) {
        const StyleEntry& entry = held->second;
        if (entry.value != value || !entry.inheritedFrom.empty() || entry.important || entry.fromUniversal)
            held->second = {.value = std::string(value)};
    } else {
        plain.emplace(std::string(property), StyleEntry{.value = std::string(value)});
    }
    // The element's own declaration would take the place of the script's one whenever its styles are read again.
    if (const auto own = m_node->styles.inlineStyles.find(property); own != m_node->styles.inlineStyles.end())
        m_node->styles.inlineStyles.erase(own);
}

namespace {

/// The rules of the placement that runs: a layout builds them, reads them and drops them for each widget that it
/// places, thousands of times a load. A placement that began while another one's rules are in use gets its own.
thread_local std::optional<html_layout::FlowRules> rulesInUse;

} // namespace

AnchorRulesPtr NodeHooks::createAnchorRules(const UIAnchorLayout& layout)
{
    const UIWidgetPtr& widget = m_node->widget;
    if (!widget || !widget->getParent())
        return nullptr;
    if (rulesInUse)
        return AnchorRulesPtr(new html_layout::FlowRules(*widget, m_layoutState, layout));
    rulesInUse.emplace(*widget, m_layoutState, layout);
    return AnchorRulesPtr(&*rulesInUse, {.handBack = [](AnchorRules*) { rulesInUse.reset(); }});
}

HtmlHooks::FlowReach NodeHooks::getFlowReach() const
{
    const UIWidgetPtr& widget = m_node->widget;
    return widget ? html_layout::FlowRules::reachOf(*widget) : FlowReach::Farther;
}

bool NodeHooks::hasInlineNeighbour(Neighbour neighbour) const
{
    const HtmlNode* sibling = neighbour == Neighbour::Previous ? m_node->getPrevSibling() : m_node->getNextSibling();
    if (!sibling || !sibling->isElement())
        return sibling && sibling->isText();
    const std::string& display = sibling->getStyle("display");
    return display.empty() || display.starts_with("inline");
}

std::string NodeHooks::inheritText()
{
    std::string text = m_node->textContent();
    const UIWidgetPtr widget = getWidget();
    const auto document = g_html.findHtml(m_documentId);
    if (widget && document && !m_node->getChildren().empty() && m_node->getChildren().front()->isExpression())
        widget->callLuaField("__applyOrBindHtmlAttribute", "*text", text, false, document->moduleName,
                             m_node->outerHTML());
    return text;
}

UIWidgetPtr NodeHooks::createWidgets(const std::string& html)
{
    return g_html.createWidgetFromHTML(html, getWidget(), m_documentId);
}

UIWidgetPtr NodeHooks::querySelector(const std::string& selector)
{
    const HtmlNodePtr match = ::querySelector(m_node, selector);
    return match ? match->widget : nullptr;
}

UIWidgetList NodeHooks::querySelectorAll(const std::string& selector)
{
    UIWidgetList widgets;
    for (const HtmlNodePtr& match : ::querySelectorAll(m_node, selector)) {
        if (match->widget)
            widgets.push_back(match->widget);
    }
    return widgets;
}
