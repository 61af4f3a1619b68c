#include "framework/html/builder/style_application.h"

#include "framework/html/css/cascade.h"
#include "framework/html/node_hooks.h"
#include "framework/qvml/qvml_variables.h"
#include "framework/script/lua_events.h"
#include "framework/script/lua_exception.h"
#include "framework/ui/style/keywords.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"
#include "framework/util/strings.h"

#include <algorithm>

namespace {

constexpr Keyword<std::string_view> directiveNames[] = {{"*style", "*mergeStyle"}, {"*if", "*condition-if"}};
constexpr Keyword<std::string_view> valueNames[] = {{"*value", "*text"}, {"value", "text"}};

void addKeys(QVMLNode& node, const PropertyMap<StyleEntry>& properties)
{
    for (const auto& [property, entry] : properties)
        node.addChild(QVMLNode::createKey(property, entry.value));
}

QVMLNodePtr makeLayoutStyle(std::string_view declarations)
{
    PropertyMap<std::string> settings;
    parseInlineStyle(declarations, settings);
    const QVMLNodePtr layout = QVMLNode::createKey("layout");
    for (const auto& [name, value] : settings)
        layout->addChild(QVMLNode::createKey(name, value));
    QVMLNodePtr style = QVMLNode::create();
    style->addChild(layout);
    return style;
}

/// For each value that came from an ancestor, that ancestor's HTML id.
std::map<std::string, std::string> findOrigins(const PropertyMap<StyleEntry>& declarations)
{
    std::map<std::string, std::string> origins;
    for (const auto& [property, entry] : declarations) {
        if (!entry.inheritedFrom.empty() && isInheritedProperty(property))
            origins[property] = entry.inheritedFrom;
    }
    return origins;
}

UIWidgetPtr createRadioGroup()
{
    try {
        return g_lua.callGlobalField<UIWidgetPtr>("UIRadioGroup", "create");
    } catch (const LuaBadValueCastException&) {
        return nullptr;
    }
}

} // namespace

StyleApplication::StyleApplication(HtmlDocument& document, UIWidgetPtr widget, HtmlNodePtr node)
    : m_document(document), m_widget(std::move(widget)), m_node(std::move(node))
{
}

void StyleApplication::run()
{
    readOwnDeclarations();
    if (!m_node->getText().empty())
        m_widget->setText(m_node->getText());
    const PropertyMap<StyleEntry> declarations = mergeDeclarations();

    if (m_node->getTag() == "input" && m_node->getAttribute("type") == "radio" && !m_widget->isDestroyed())
        joinRadioGroup();
    for (const HtmlAttribute& attribute : m_node->getAttributes()) {
        if (!m_widget->isDestroyed())
            applyAttribute(attribute);
    }
    if (!m_widget->isDestroyed() && !luaevents::lacksHandler(*m_widget, "__onHtmlProcessFinished"))
        m_widget->callLuaField("__onHtmlProcessFinished", findOrigins(declarations));
    m_node->styles.stylesApplied = true;
    if (NodeHooks* hooks = NodeHooks::of(*m_widget))
        hooks->getLayoutState().textLaidOutByStyles = m_widget->getTextState().size.width() >= 0;

    if (!m_widget->isDestroyed())
        announceCreation();
}

void StyleApplication::readOwnDeclarations()
{
    PropertyMap<std::string>& own = m_node->styles.inlineStyles;
    parseInlineStyle(m_node->getAttribute("style"), own);
    for (const auto& [property, value] : own) {
        if (isInheritedProperty(property))
            propagateInheritedStyle(m_node->htmlId, *m_node, plainStyleState, property, value);
    }
    m_consumedAttributes = collectPresentationalStyles(*m_node);
}

PropertyMap<StyleEntry> StyleApplication::mergeDeclarations() const
{
    const QVMLNodePtr style = QVMLNode::create();
    PropertyMap<StyleEntry> plain;
    for (const auto& [state, properties] : m_node->styles.stateStyles) {
        if (state == plainStyleState) {
            plain = properties;
            continue;
        }
        const QVMLNodePtr block = QVMLNode::createKey(state);
        addKeys(*block, properties);
        style->addChild(block);
    }
    for (const auto& [property, value] : m_node->styles.inlineStyles)
        plain[property] = {.value = value};
    addKeys(*style, plain);

    applyVariables(*style, g_ui.getVariables());
    m_widget->mergeStyle(style);
    return plain;
}

void StyleApplication::joinRadioGroup() const
{
    const std::string& name = m_node->getAttribute("name");
    if (name.empty())
        return;
    RadioGroups& groups = m_document.radioGroups;
    if (!groups.contains(name))
        groups.emplace(name, createRadioGroup());
    if (const UIWidgetPtr group = groups[name])
        group->callLuaField("addWidget", m_widget);
}

std::string StyleApplication::translateAttributeName(std::string_view name) const
{
    name = findKeyword(directiveNames, name).value_or(name);
    if (const std::string styleName = m_widget->getStyleName(); styleName != "CheckBox" && styleName != "ComboBox")
        name = findKeyword(valueNames, name).value_or(name);
    return std::string(m_node->getTag() == "img" ? imageAttributeToStyleKey(name) : name);
}

void StyleApplication::applyAttribute(const HtmlAttribute& attribute)
{
    const std::string name = translateAttributeName(attribute.name);
    if (name.starts_with("on") || name.starts_with("*for") || name == "anchor" || name == "style" || name == "id" ||
        std::ranges::count(m_consumedAttributes, attribute.name) > 0)
        return;

    if (name == "layout") {
        m_widget->mergeStyle(makeLayoutStyle(attribute.value));
    } else if (name == "class") {
        for (const std::string& className : stdext::split(attribute.value)) {
            if (const QVMLNodePtr style = g_ui.getStyle(className))
                m_widget->mergeStyle(style->clone());
        }
    } else if (!luaevents::lacksHandler(*m_widget, "__applyOrBindHtmlAttribute")) {
        m_widget->callLuaField("__applyOrBindHtmlAttribute", name, attribute.value, isInheritedProperty(name),
                               m_document.moduleName, getMarkup());
    }
}

void StyleApplication::announceCreation()
{
    m_widget->scheduleHtmlTask(HtmlPositionTask);
    // Most widgets have no handler for it, and their markup would be written out for nothing.
    if (luaevents::lacksHandler(*m_widget, "onCreateByHTML"))
        return;
    std::map<std::string, std::string> attributes;
    for (const auto& [name, value] : m_node->getAttributes())
        attributes[name] = value;
    m_widget->callLuaField("onCreateByHTML", m_node->getTag(), attributes, m_document.moduleName, getMarkup());
}

const std::string& StyleApplication::getMarkup()
{
    if (std::exchange(m_markupEditCount, HtmlNode::getEditCount()) != HtmlNode::getEditCount())
        m_markup = m_node->outerHTML();
    return m_markup;
}
