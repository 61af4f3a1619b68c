/*
 * Builds widgets from parsed nodes in two passes. The first walks the tree, makes a widget for
 * each element or text node not handed to the scripts, and gathers the top-level sheets and
 * script. The second runs the cascade from the document's root and lets StyleApplication finish
 * the widgets in m_created. A fragment's nodes are moved below the parent's node in between,
 * because the sheets are matched from that root and would not reach them otherwise. Scripts can
 * run during both passes, so the code asks again whether widgets and the document still exist
 * instead of relying on earlier answers.
 */
#include "framework/html/builder/widget_builder.h"

#include "framework/html/builder/style_application.h"
#include "framework/html/css/cascade.h"
#include "framework/html/node_hooks.h"
#include "framework/resources/resource_manager.h"
#include "framework/script/lua_events.h"
#include "framework/ui/style/keywords.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"
#include "framework/util/scope_exit.h"

namespace {

// Also the style for a tag whose name g_ui knows no style for.
constexpr std::string_view fallbackStyle = "UIHTML";

// A tag that is not listed here is looked up under its own name.
constexpr Keyword<std::string_view> tagStyles[] = {
    {"hr", "HorizontalSeparator"},     {"input", "TextEdit"},    {"select", "QtComboBox"},
    {"textarea", "MultilineTextEdit"}, {"table", fallbackStyle},
};

std::string_view styleNameForTag(const HtmlNode& node)
{
    // The type decides before the table does, since the table would give "TextEdit" for every
    // input. So an input of type "radio" gets "QtCheckBox", one of type "text" gets "TextEdit",
    // and a "div" stays "div".
    const std::string& type = node.getAttribute("type");
    if (node.getTag() == "input" && (type == "checkbox" || type == "radio"))
        return "QtCheckBox";
    return findKeyword(tagStyles, node.getTag()).value_or(node.getTag());
}

/// `index` is negative to append.
UIWidgetPtr createWidgetOfStyle(const HtmlNode& node, const UIWidgetPtr& parent, int index)
{
    std::string styleName = g_ui.getStyleName(styleNameForTag(node));
    if (styleName.empty())
        styleName = fallbackStyle;
    // The index travels through the parent, as the call that makes the widget takes no position.
    // It is put back to -1 on every way out, or the next child made for this parent would land at
    // the same place.
    parent->exchangeInsertIndex(index);
    const stdext::scope_exit forget([&] { parent->exchangeInsertIndex(-1); });
    return g_ui.createWidgetFromQVML(QVMLNode::create(std::move(styleName)), parent);
}

} // namespace

std::string readModuleFile(const std::string& moduleName, const std::string& fileName)
{
    return g_resources.readFileContents("/modules/" + moduleName + "/" + fileName);
}

// Takes over the insert index that was left on the parent and resets it, so that nested widgets do
// not use it. It reads m_parent because the parameter has been moved from by then, which works
// only while m_parent is declared before m_insertIndex.
WidgetBuilder::WidgetBuilder(HtmlDocument& document, UIWidgetPtr parent)
    : m_document(document), m_parent(std::move(parent)), m_insertIndex(m_parent->exchangeInsertIndex(-1))
{
}

UIWidgetPtr WidgetBuilder::build(HtmlNode& root)
{
    m_isFragment = &root != m_document.root.get();
    // Iterates over a copy, which keeps the nodes alive and the loop valid if a script edits the
    // children.
    for (const HtmlNodePtr& node : std::vector(root.getChildren()))
        readTopLevelNode(*node);

    // The script runs once all widgets exist but before any is styled, and belongs to the last
    // top-level widget that is still alive. Without such a widget it is not run.
    if (const UIWidgetPtr result = getResult(); result && !m_script.text.empty())
        result->callLuaField("__scriptHtml", m_document.moduleName, m_script.text, m_script.markup);
    if (m_isFragment)
        attachFragmentNodes();
    styleCreatedWidgets();

    // Asked again, because the scripts called during styling may have destroyed the earlier
    // result.
    UIWidgetPtr result = getResult();
    if (result && m_isFragment)
        result->updateFitContentAncestors(m_insertIndex >= 0);
    return result;
}

void WidgetBuilder::readTopLevelNode(HtmlNode& node)
{
    const std::string& tag = node.getTag();
    // Sheets are only collected here and applied after all widgets are made, so a sheet that
    // stands after the "html" element still counts. Their order matters: of two equal declarations
    // the later one wins.
    if (tag == "style")
        m_document.styleSheets.push_back(css::parse(node.textContent()));
    else if (tag == "link" && node.hasAttribute("href"))
        m_document.styleSheets.push_back(css::parse(readModuleFile(m_document.moduleName, node.getAttribute("href"))));
    else if (tag == "script")
        m_script = {node.getText(), node.outerHTML()};
    else if (tag == "html")
        createTopLevelWidgets(node);
}

void WidgetBuilder::createTopLevelWidgets(const HtmlNode& html)
{
    for (const HtmlNodePtr& node : std::vector(html.getChildren())) {
        // Checked before each node, since scripts of the previous widget may have removed the
        // parent or closed the document.
        if (m_parent->isDestroyed() || !g_html.findHtml(m_document.id))
            return;
        if (m_isFragment)
            inheritFromParent(*node);

        // Each widget goes right behind the one before it: if that now has index 4, the next gets
        // 5. Asking for its current index allows for children that scripts added or removed
        // meanwhile. If it has left the parent, the starting index is used again.
        const UIWidgetPtr previous = getResult();
        const bool follows = m_insertIndex >= 0 && m_parent->hasChild(previous);
        const int index = follows ? previous->getChildIndex() + 1 : m_insertIndex;
        if (UIWidgetPtr widget = createWidgetForNode(node, m_parent, index))
            m_topLevel.push_back(std::move(widget));
    }
}

void WidgetBuilder::inheritFromParent(HtmlNode& node) const
{
    // The fragment is not linked to the parent's node yet, and the sheets later pass over
    // ancestors that are already styled, so inherited values must be copied by hand. They are
    // recorded as coming from this parent, even where it inherited them itself.
    const HtmlNode& parent = *NodeHooks::of(*m_parent)->getNode();
    node.styles.inheritedStyles = parent.styles.inheritedStyles;
    for (const auto& [state, properties] : parent.styles.inheritedStyles) {
        for (const auto& [property, value] : properties) {
            // The node is fresh from the parser, so it has no value of its own to keep.
            node.styles.stateStyles[state][property] = {.value = value, .inheritedFrom = parent.htmlId};
            propagateInheritedStyle(parent.htmlId, node, state, property, value);
        }
    }
}

bool WidgetBuilder::handToScripts(HtmlNode& node, UIWidget& parent) const
{
    const NodeHooks* parentHooks = NodeHooks::of(parent);
    if (!parentHooks)
        return false;

    // Both attributes are copied and then removed before the markup is taken, so that the markup
    // given to the scripts does not ask for the loop again.
    if (const std::string loop = node.getAttribute("*for"); !loop.empty()) {
        const std::string finished = node.getAttribute("*for-finished");
        node.removeAttribute("*for");
        node.removeAttribute("*for-finished");
        parent.callLuaField("__childFor", m_document.moduleName, loop, node.outerHTML(), parent.getChildCount(),
                            finished);
        return true;
    }
    // Whatever stands below a "select" becomes an option, not a widget.
    if (parentHooks->getNode()->getTag() != "select")
        return false;
    parent.callLuaField("addOptionFromHtml", node.textContent(), node.getAttribute("value"));
    return true;
}

UIWidgetPtr WidgetBuilder::createWidgetForNode(const HtmlNodePtr& node, const UIWidgetPtr& parent, int index)
{
    if (handToScripts(*node, *parent) || !(node->isElement() || node->isText()))
        return nullptr;

    UIWidgetPtr widget = createWidgetOfStyle(*node, parent, index);
    // A script of the new widget may have destroyed the parent or the document before the widget had joined it.
    if ((parent->isDestroyed() || !g_html.findHtml(m_document.id)) && !widget->isDestroyed())
        widget->destroy();
    if (widget->isDestroyed())
        return nullptr;
    m_created.push_back(widget);
    // Must come before the children are made: handToScripts finds the parent's node through these
    // hooks.
    NodeHooks::attach(widget, node, m_document.id);

    if (node->isText()) {
        widget->setTextAlign(Fw::AlignTopLeft);
        widget->setFocusable(false);
        widget->setPhantom(true);
    }
    // Turns the expression into a bound "text" attribute of the node.
    if (node->isExpression())
        node->setAttribute("*text", node->getText());

    for (const HtmlNodePtr& child : std::vector(node->getChildren())) {
        if (!widget->isDestroyed())
            createWidgetForNode(child, widget);
    }
    return widget;
}

UIWidgetPtr WidgetBuilder::getResult() const
{
    // Searches from the back and skips destroyed widgets, so the answer can change between two
    // calls.
    for (auto widget = m_topLevel.rbegin(); widget != m_topLevel.rend(); ++widget) {
        if (!(*widget)->isDestroyed())
            return *widget;
    }
    return nullptr;
}

void WidgetBuilder::attachFragmentNodes() const
{
    size_t offset = 0;
    for (const UIWidgetPtr& widget : m_topLevel) {
        const HtmlHooksPtr parentHooks = m_parent->getHtmlHooks();
        const HtmlHooksPtr hooks = widget->getHtmlHooks();
        if (!parentHooks || !hooks || !m_parent->hasChild(widget))
            continue;
        // The index 0 counts back from the end, so it appends too.
        const bool appends = m_insertIndex <= 0;
        // Turns the widget index, which counts from 1, into a node position, which counts from 0.
        // With an insert index of 3, two widgets put their nodes at 2 and 3. The offset grows only
        // for nodes that are really inserted.
        parentHooks->insertChild(*hooks,
                                 appends ? HtmlHooks::atEnd : static_cast<size_t>(m_insertIndex) - 1 + offset++);
    }
}

void WidgetBuilder::styleCreatedWidgets()
{
    if (m_created.empty())
        return;
    // Global sheets come first, so that the document's own win between declarations of equal
    // weight.
    for (const css::StyleSheet& sheet : g_html.getGlobalStyleSheets())
        applyStyleSheet(m_document.root, sheet);
    for (const css::StyleSheet& sheet : m_document.styleSheets)
        applyStyleSheet(m_document.root, sheet);

    // Lives for this build only, so style nodes are shared among its widgets and not with later
    // builds.
    StyleNodeShelf shelf;
    for (const UIWidgetPtr& widget : m_created) {
        if (const NodeHooks* hooks = NodeHooks::of(*widget))
            StyleApplication(m_document, widget, hooks->getNode(), shelf).run();
    }
}
