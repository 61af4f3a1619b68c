/*
 * Brings an HTML node's declarations, text and attributes to its widget. `run` reads the inline
 * style first, merges it with the cascaded declarations into one style node, then applies the
 * attributes and calls the Lua handlers. To save building equal style nodes, a shelf keeps them
 * under an outline of their contents, and plain widgets with equal declarations share one. The
 * outline and the node builder must therefore agree on contents and order.
 */
#include "framework/html/builder/style_application.h"

#include "framework/html/css/cascade.h"
#include "framework/html/node_hooks.h"
#include "framework/qvml/qvml_syntax.h"
#include "framework/qvml/qvml_variables.h"
#include "framework/script/lua_events.h"
#include "framework/script/lua_exception.h"
#include "framework/ui/style/keywords.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"
#include "framework/util/strings.h"

#include <algorithm>
#include <typeinfo>

namespace {

// Each pair gives the markup name and the name it is replaced by; a name that is not listed passes
// unchanged.
constexpr Keyword<std::string_view> directiveNames[] = {{"*style", "*mergeStyle"}, {"*if", "*condition-if"}};
constexpr Keyword<std::string_view> valueNames[] = {{"*value", "*text"}, {"value", "text"}};

void addKeys(QVMLNode& node, const PropertyMap<StyleEntry>& properties)
{
    for (const auto& [property, entry] : properties)
        node.addChild(QVMLNode::createKey(property, entry.value));
}

// The settings go under a `layout` key inside an unnamed root: "type: grid; gap: 4" gives one
// `layout` key with two children.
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
        // A value from the node's own inline style has no `inheritedFrom`, so a property that the
        // node sets itself gets no origin.
        if (!entry.inheritedFrom.empty() && isInheritedProperty(property))
            origins[property] = entry.inheritedFrom;
    }
    return origins;
}

// The seed is shifted into the result, so the order of the pieces matters and not just their set.
size_t mixHash(size_t seed, size_t value)
{
    constexpr size_t spread = 0x9e3779b97f4a7c15U;
    return seed ^ (value + spread + (seed << 6U) + (seed >> 2U));
}

/// Calls `visit` (kind, name, value) for each thing that a style node made from these declarations holds, in the order
/// in which the node holds them, until it returns false.
template<class Visit>
void visitOutline(const NodeStyles& styles, Visit&& visit)
{
    using Kind = StyleNodeShelf::Item::Kind;
    // Stands in when the node has no plain state, so that the merge below always has a map to
    // walk.
    static const PropertyMap<StyleEntry> noDeclarations;
    const PropertyMap<StyleEntry>* plain = &noDeclarations;
    for (const auto& [state, properties] : styles.stateStyles) {
        if (state == plainStyleState) {
            // Put off until the state blocks are done, wherever the plain state stands in the map,
            // because `makeStyleNode` also adds the plain keys last.
            plain = &properties;
            continue;
        }
        if (!visit(Kind::StateBlock, state, std::string_view()))
            return;
        for (const auto& [property, entry] : properties) {
            if (!visit(Kind::Key, property, entry.value))
                return;
        }
    }
    // Separates the last block's keys from the plain ones. Without it, a `hover` block holding
    // `color` and an empty `hover` block followed by a plain `color` would give the same outline.
    if (!visit(Kind::PlainKeys, std::string_view(), std::string_view()))
        return;
    // The node's own declarations replace the cascaded ones of the same name; the keys stay in name order.
    auto cascaded = plain->begin();
    auto own = styles.inlineStyles.begin();
    while (cascaded != plain->end() || own != styles.inlineStyles.end()) {
        // Walks two maps sorted by name. With `color` and `width` cascaded and `color` and
        // `height` inline, it visits the inline `color`, the inline `height` and then the cascaded
        // `width`.
        if (own == styles.inlineStyles.end() || (cascaded != plain->end() && cascaded->first < own->first)) {
            if (!visit(Kind::Key, cascaded->first, cascaded->second.value))
                return;
            ++cascaded;
            continue;
        }
        // The cascaded entry is passed over without a visit, since the inline one of the same name
        // is visited next.
        if (cascaded != plain->end() && cascaded->first == own->first)
            ++cascaded;
        if (!visit(Kind::Key, own->first, own->second))
            return;
        ++own;
    }
}

// `outline` and `find` must chain the items through this function in the same order, or a kept
// node would not be found again.
size_t hashOf(size_t seed, StyleNodeShelf::Item::Kind kind, std::string_view name, std::string_view value)
{
    const std::hash<std::string_view> hash;
    return mixHash(mixHash(mixHash(seed, static_cast<size_t>(kind)), hash(name)), hash(value));
}

/// Applying a style resolves the QVML variables that its values name and runs the script of some keys, each of which
/// can tell one application from another or change the node.
bool isSharedSafely(StyleNodeShelf::Item::Kind kind, std::string_view name, std::string_view value)
{
    if (kind != StyleNodeShelf::Item::Kind::Key)
        return true;
    return !name.starts_with('&') && !name.starts_with('!') && !name.starts_with('@') &&
           value.find(qvml::referenceMark) == std::string_view::npos;
}

// One switch for all documents. Inside `StyleApplication` this name means the member function,
// which reads the switch through `isEnabled`.
bool sharesStyleNodes = true;

// Null when the script returns something that is not a widget; other script errors pass to the
// caller.
UIWidgetPtr createRadioGroup()
{
    try {
        return g_lua.callGlobalField<UIWidgetPtr>("UIRadioGroup", "create");
    } catch (const LuaBadValueCastException&) {
        return nullptr;
    }
}

} // namespace

// Nodes already on the shelf stay there and can be found again once sharing is back on.
void StyleNodeShelf::setEnabled(bool enabled)
{
    sharesStyleNodes = enabled;
}

bool StyleNodeShelf::isEnabled()
{
    return sharesStyleNodes;
}

std::optional<StyleNodeShelf::Outline> StyleNodeShelf::outline(const NodeStyles& styles)
{
    Outline outline;
    bool safe = true;
    visitOutline(styles, [&](Item::Kind kind, std::string_view name, std::string_view value) {
        // The first unsafe item ends the walk, and the partial outline is then thrown away.
        safe = isSharedSafely(kind, name, value);
        outline.hash = hashOf(outline.hash, kind, name, value);
        // The texts are copied, because the outline outlives the declarations that the views point
        // into.
        outline.items.push_back({kind, std::string(name), std::string(value)});
        return safe;
    });
    if (!safe)
        return std::nullopt;
    return outline;
}

QVMLNodePtr StyleNodeShelf::find(const NodeStyles& styles) const
{
    if (m_kept.empty())
        return nullptr;
    size_t hash = 0;
    // The first walk only computes the hash, without copying any text. An unsafe style needs no
    // check here: its unsafe item equals nothing in a kept outline.
    visitOutline(styles, [&](Item::Kind kind, std::string_view name, std::string_view value) {
        hash = hashOf(hash, kind, name, value);
        return true;
    });
    const auto [first, last] = m_kept.equal_range(hash);
    for (auto kept = first; kept != last; ++kept) {
        const std::vector<Item>& items = kept->second.items;
        size_t next = 0;
        bool same = true;
        // Equal hashes do not prove equal contents, so each candidate is compared item by item.
        visitOutline(styles, [&](Item::Kind kind, std::string_view name, std::string_view value) {
            same = next < items.size() && items[next].kind == kind && items[next].name == name &&
                   items[next].value == value;
            ++next;
            return same;
        });
        // The count rejects a kept outline that merely starts the same: after two matching items,
        // `next` is 2 and a kept list of three does not match.
        if (same && next == items.size())
            return kept->second.node;
    }
    return nullptr;
}

void StyleNodeShelf::keep(Outline outline, QVMLNodePtr node)
{
    m_kept.emplace(outline.hash, Kept{.items = std::move(outline.items), .node = std::move(node)});
}

void StyleNodeShelf::forget(const QVMLNodePtr& node)
{
    // Compares the node's identity, not its contents, and so has to go through every entry.
    std::erase_if(m_kept, [&](const auto& kept) { return kept.second.node == node; });
}

StyleApplication::StyleApplication(HtmlDocument& document, UIWidgetPtr widget, HtmlNodePtr node, StyleNodeShelf& shelf)
    : m_document(document), m_widget(std::move(widget)), m_node(std::move(node)), m_shelf(shelf)
{
}

// The inline style has to be read before the merge, which uses it. Merging and the Lua calls can
// run scripts, so later steps ask again whether the widget has been destroyed.
void StyleApplication::run()
{
    readOwnDeclarations();
    if (!m_node->getText().empty())
        m_widget->setText(m_node->getText());
    const std::map<std::string, std::string> origins = mergeDeclarations();

    if (m_node->getTag() == "input" && m_node->getAttribute("type") == "radio" && !m_widget->isDestroyed())
        joinRadioGroup();
    for (const HtmlAttribute& attribute : m_node->getAttributes()) {
        if (!m_widget->isDestroyed())
            applyAttribute(attribute);
    }
    if (!m_widget->isDestroyed() && !luaevents::lacksHandler(*m_widget, "__onHtmlProcessFinished"))
        m_widget->callLuaField("__onHtmlProcessFinished", origins);
    m_node->styles.stylesApplied = true;
    // Only a negative width means that the text has no layout yet; a width of 0 counts as laid
    // out.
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
        // Descendants receive the value together with this node's id, which they later report as
        // its origin.
        if (isInheritedProperty(property))
            propagateInheritedStyle(m_node->htmlId, *m_node, plainStyleState, property, value);
    }
    // `applyAttribute` skips the attributes named here, as they already count as style
    // declarations.
    m_consumedAttributes = collectPresentationalStyles(*m_node);
}

std::map<std::string, std::string> StyleApplication::mergeDeclarations() const
{
    if (!sharesStyleNodes()) {
        PropertyMap<StyleEntry> plain;
        // Fills `plain` with the merged declarations, from which the origins are then read.
        m_widget->mergeStyle(makeStyleNode(plain));
        return findOrigins(plain);
    }

    std::map<std::string, std::string> origins;
    for (const auto& [state, properties] : m_node->styles.stateStyles) {
        if (state != plainStyleState)
            continue;
        for (const auto& [property, entry] : properties) {
            // Gives the same origins as `findOrigins` does on merged declarations, but without
            // building a node, so a shelf hit can skip `makeStyleNode`. Inline properties are left
            // out because they replace the inherited value.
            if (!entry.inheritedFrom.empty() && isInheritedProperty(property) &&
                !m_node->styles.inlineStyles.contains(property))
                origins[property] = entry.inheritedFrom;
        }
    }

    // A shelved node is never changed: every widget's style may hold its keys.
    if (const QVMLNodePtr shared = m_shelf.find(m_node->styles)) {
        m_widget->mergeSharedStyle(shared);
        // The merge may have run script. If the widget no longer qualifies for sharing, the node
        // may have reached a handler, so it is taken off the shelf.
        if (!sharesStyleNodes())
            m_shelf.forget(shared);
        return origins;
    }
    // Outlined before the node reaches the widget, whose handlers may change the declarations.
    std::optional<StyleNodeShelf::Outline> outline = StyleNodeShelf::outline(m_node->styles);
    PropertyMap<StyleEntry> plain;
    const QVMLNodePtr style = makeStyleNode(plain);
    if (outline)
        m_widget->mergeSharedStyle(style);
    else
        m_widget->mergeStyle(style);
    // Asked again after the merge for the same reason: a node that a handler may have seen is not
    // shelved.
    if (outline && sharesStyleNodes())
        m_shelf.keep(std::move(*outline), style);
    return origins;
}

// `plain` is an output: the plain state's entries, with the inline ones put over them. A cascaded
// `color: blue` under an inline `color: red` leaves `red` with no origin.
QVMLNodePtr StyleApplication::makeStyleNode(PropertyMap<StyleEntry>& plain) const
{
    QVMLNodePtr style = QVMLNode::create();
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

    // Runs once all keys are in place, so that it covers the state blocks as well as the plain
    // keys.
    applyVariables(*style, g_ui.getVariables());
    return style;
}

/// A node that reaches nothing but the base keys of a plain widget is only read.
bool StyleApplication::sharesStyleNodes() const
{
    UIWidget& widget = *m_widget;
    // `typeid` on the reference gives the widget's actual class, so a widget of a derived class
    // does not qualify.
    return StyleNodeShelf::isEnabled() && !widget.isDestroyed() && typeid(widget) == typeid(UIWidget) &&
           luaevents::lacksHandler(widget, "onStyleApply");
}

void StyleApplication::joinRadioGroup() const
{
    const std::string& name = m_node->getAttribute("name");
    // A radio button without a name joins no group.
    if (name.empty())
        return;
    RadioGroups& groups = m_document.radioGroups;
    // A failed creation is stored as null, so it is not tried again for this name, and the check
    // below passes over it.
    if (!groups.contains(name))
        groups.emplace(name, createRadioGroup());
    if (const UIWidgetPtr group = groups[name])
        group->callLuaField("addWidget", m_widget);
}

std::string StyleApplication::translateAttributeName(std::string_view name) const
{
    name = findKeyword(directiveNames, name).value_or(name);
    // Check boxes and combo boxes keep `value` under its own name; for other widgets it becomes
    // `text`.
    if (const std::string styleName = m_widget->getStyleName(); styleName != "CheckBox" && styleName != "ComboBox")
        name = findKeyword(valueNames, name).value_or(name);
    return std::string(m_node->getTag() == "img" ? imageAttributeToStyleKey(name) : name);
}

void StyleApplication::applyAttribute(const HtmlAttribute& attribute)
{
    const std::string name = translateAttributeName(attribute.name);
    // The fixed names are compared after translation, the consumed ones as written in the markup.
    // The "on" test is a plain prefix test and skips every name that starts with these letters.
    if (name.starts_with("on") || name.starts_with("*for") || name == "anchor" || name == "style" || name == "id" ||
        std::ranges::count(m_consumedAttributes, attribute.name) > 0)
        return;

    if (name == "layout") {
        m_widget->mergeStyle(makeLayoutStyle(attribute.value));
    } else if (name == "class") {
        for (const std::string& className : stdext::split(attribute.value)) {
            // Classes are merged in the order written, and unknown ones are skipped. The clone
            // keeps the merge from changing the style registered under that name.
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
    // Scheduled before the handler check, so widgets without a handler are positioned too.
    m_widget->scheduleHtmlTask(HtmlPositionTask);
    // Most widgets have no handler for it, and their markup would be written out for nothing.
    if (luaevents::lacksHandler(*m_widget, "onCreateByHTML"))
        return;
    std::map<std::string, std::string> attributes;
    // If an attribute occurs twice, the later value is the one passed on.
    for (const auto& [name, value] : m_node->getAttributes())
        attributes[name] = value;
    m_widget->callLuaField("onCreateByHTML", m_node->getTag(), attributes, m_document.moduleName, getMarkup());
}

const std::string& StyleApplication::getMarkup()
{
    // The markup is written anew only when the edit count has moved. With 7 stored and a count of
    // 9, the exchange stores 9 and returns 7, so the text is rebuilt; the next call compares 9
    // with 9 and returns the kept text. The count is not tied to one node, so an edit elsewhere
    // also causes a rebuild.
    if (std::exchange(m_markupEditCount, HtmlNode::getEditCount()) != HtmlNode::getEditCount())
        m_markup = m_node->outerHTML();
    return m_markup;
}
