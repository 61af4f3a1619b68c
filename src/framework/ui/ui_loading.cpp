/*
 * Reads style and layout files and builds widget trees from them. Parsing sees the variables
 * adopted so far; a document's style declarations are then registered, its variables adopted and,
 * for a layout, its main widget created. Creation recurses: a widget gets a copy of its registered
 * style with its own node merged in, and the child nodes of that result become its children.
 * Styles must therefore be registered before a widget names them. Inner steps throw, and the
 * public loading methods turn that into a log message and a null or false result.
 */
#include "framework/core/logger.h"
#include "framework/platform/platform.h"
#include "framework/resources/resource_manager.h"
#include "framework/script/lua_events.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"
#include "framework/util/scope_exit.h"
#include "framework/util/strings.h"

namespace {

constexpr const char* extension = "qvui";
// Stops a style that contains itself, directly or through others, before the recursion exhausts
// the stack.
constexpr int maxCreationDepth = 256;

bool isVariable(const QVMLNode& node)
{
    return node.tag().starts_with('&');
}

bool isStyleDeclaration(const QVMLNode& node)
{
    // The variable test comes first, so a tag that starts with '&' stays a variable even if it
    // contains a '<'.
    return !isVariable(node) && stdext::contains(node.tag(), "<");
}

struct FileName {
    std::string directory; ///< With its last slash.
    std::string stem;
};

FileName splitFileName(const std::string& file)
{
    // Without a slash, rfind gives npos, and adding 1 wraps it to 0: the directory is empty and
    // the whole string is the name. Only the last dot counts, so "ui/a.b.qvui" gives "ui/" and
    // "a.b".
    const size_t nameStart = file.rfind('/') + 1;
    const std::string name = file.substr(nameStart);
    return {file.substr(0, nameStart), name.substr(0, name.rfind('.'))};
}

} // namespace

void UIManager::clearStyles()
{
    m_styles.clear();
    m_variables.clear();
}

bool UIManager::importStyle(const std::string& file, bool checkDeviceStyles)
{
    try {
        const QVMLDocumentPtr document = parseFile(file);
        for (const QVMLNodePtr& node : document->children()) {
            // Nodes that are neither styles nor variables are passed over here, unlike in a
            // layout.
            if (isStyleDeclaration(*node))
                m_styles.declare(node);
        }
        // Not reached if parsing or a declaration throws; styles declared up to then stay
        // registered.
        adoptVariables(*document);
    } catch (const std::exception& error) {
        g_logger.error("Failed to import UI styles from '{}': {}", g_resources.guessFilePath(file, extension),
                       error.what());
        return false;
    }

    if (checkDeviceStyles) {
        const FileName name = splitFileName(file);
        for (const std::string& variant : {g_platform.getDeviceShortName(), g_platform.getOsShortName()}) {
            // For "ui/main.qvui" and a variant "x" this asks for "ui/x.main"; layouts put the
            // variant last instead. Passing false keeps variants from looking for variants of
            // their own, and their failure does not change the result.
            if (!variant.empty())
                importStyle(name.directory + variant + "." + name.stem, false);
        }
    }
    return true;
}

std::string UIManager::getStyleName(std::string_view styleName)
{
    const QVMLNodePtr style = getStyle(styleName);
    return style ? style->tag() : std::string();
}

std::string UIManager::getStyleClass(std::string_view styleName)
{
    const QVMLNodePtr style = getStyle(styleName);
    return style ? style->valueAt("__class", "") : std::string();
}

UIWidgetPtr UIManager::loadUI(const std::string& file, const UIWidgetPtr& parent)
{
    try {
        QVMLNodePtr mainWidget = importDocument(*parseFile(file));
        // The OS variant is read after the device variant, so its main widget wins over both
        // others. A variant without a main widget leaves the former choice standing, but its
        // styles and variables are taken over all the same.
        if (QVMLNodePtr variant = loadVariant(file, "device", g_platform.getDeviceShortName()))
            mainWidget = std::move(variant);
        if (QVMLNodePtr variant = loadVariant(file, "os", g_platform.getOsShortName()))
            mainWidget = std::move(variant);
        if (mainWidget)
            return createWidgetFromQVML(mainWidget, parent);
        g_logger.debug("Failed to load a widget from '{}'", file);
    } catch (const std::exception& error) {
        g_logger.error("Failed to load UI from '{}': {}", file, error.what());
    }
    return nullptr;
}

UIWidgetPtr UIManager::loadUIFromString(const std::string& text, const UIWidgetPtr& parent)
{
    try {
        // Variables known so far apply here as in files, but a string has no device or OS
        // variants.
        if (const QVMLNodePtr mainWidget = importDocument(*QVMLDocument::parseText(text, "(string)", m_variables)))
            return createWidgetFromQVML(mainWidget, parent);
    } catch (const std::exception& error) {
        g_logger.error("Failed to load UI from string: {}", error.what());
    }
    return nullptr;
}

UIWidgetPtr UIManager::createWidget(std::string_view styleName, const UIWidgetPtr& parent)
{
    try {
        // A node with nothing but a tag adds no keys of its own, so the widget gets the plain
        // style.
        return createWidgetFromQVML(QVMLNode::create(std::string(styleName)), parent);
    } catch (const std::exception& error) {
        g_logger.error("Failed to create widget from style '{}': {}", styleName, error.what());
        return nullptr;
    }
}

UIWidgetPtr UIManager::createWidgetFromQVML(const QVMLNodePtr& node, const UIWidgetPtr& parent)
{
    if (m_creationDepth >= maxCreationDepth)
        throw stdext::exception("'{}' is nested more than {} levels deep", node->tag(), maxCreationDepth);
    // Restored when the scope ends, also by an exception, so a failed load does not use up depth
    // for later ones.
    const stdext::scoped_value depth(m_creationDepth, m_creationDepth + 1);

    const QVMLNodePtr base = getStyle(node->tag());
    if (!base)
        throw stdext::exception("'{}' is not a defined style", node->tag());
    // A registered style is never changed once made, and nothing edits a key of a widget's style in place but the
    // application of its first style, which evaluates the keys of script: those are the widget's own.
    const QVMLNodePtr style = UIWidget::keepsKeysOfSharedStyles
                                  ? base->cloneSharing([](const QVMLNode& key) { return key.tag().starts_with('!'); })
                                  : base->clone();
    // Goes into the copy, so what one widget adds does not reach others of the same style.
    // Children from the style and from the node are now in one list for createChildren.
    style->merge(node);

    // The class comes from the merged style, not from the tag.
    const std::string className = style->requireChild("__class")->value();
    // Most classes are made by the binder's own constructor, which need not pass through scripts.
    const std::optional<LuaObjectPtr> made = luaevents::createWithoutScripts(className);
    // No value means that scripts must create the object. A made object that is not a widget casts
    // to null and ends in the exception below.
    UIWidgetPtr widget =
        made ? std::dynamic_pointer_cast<UIWidget>(*made) : g_lua.callGlobalField<UIWidgetPtr>(className, "create");
    if (!widget)
        throw stdext::exception("unable to create widget of type '{}'", className);

    // Joined to the parent first, so onCreate, the style and the children all find the widget in
    // its place in the tree.
    if (parent)
        parent->addCreatedChild(widget);
    widget->callLuaField("onCreate");
    widget->setStyleFromNode(style);
    createChildren(style, widget);
    // Comes last, when the children exist. Scripts run by the earlier steps may have destroyed the
    // widget.
    if (!widget->isDestroyed())
        widget->callLuaField("onSetup");
    return widget;
}

/// The nodes that are not keys declare children. They leave the style, which the widget keeps.
void UIManager::createChildren(const QVMLNodePtr& style, const UIWidgetPtr& widget)
{
    // Iterates over a snapshot because the loop removes nodes from the style.
    for (const QVMLNodePtr& node : style->childrenSnapshot()) {
        // Tested anew for each node, as the scripts of one child can destroy the parent; the
        // remaining children are then not made.
        if (node->isUnique() || widget->isDestroyed())
            continue;
        createWidgetFromQVML(node, widget);
        style->removeChild(node);
    }
}

QVMLDocumentPtr UIManager::parseFile(const std::string& file) const
{
    return QVMLDocument::parse(g_resources.guessFilePath(file, extension), m_variables);
}

void UIManager::adoptVariables(const QVMLDocument& document)
{
    for (const auto& [name, value] : document.globalVariables())
        m_variables[name] = value;
}

/// Takes over the styles and variables of a layout, and gives its main widget, if it has one.
QVMLNodePtr UIManager::importDocument(const QVMLDocument& document)
{
    QVMLNodePtr mainWidget;
    for (const QVMLNodePtr& node : document.children()) {
        if (isStyleDeclaration(*node))
            m_styles.declare(node);
        else if (!isVariable(*node) && std::exchange(mainWidget, node))
            throw stdext::exception("cannot have multiple main widgets in qvui files");
    }
    adoptVariables(document);
    return mainWidget;
}

/// Most layouts have no variants, so a failure is not worth a message.
QVMLNodePtr UIManager::loadVariant(const std::string& file, std::string_view kind, std::string_view variant)
{
    // Catches a variant that exists but is broken as well as one that is absent; in both cases the
    // caller keeps the widget it had.
    try {
        const FileName name = splitFileName(file);
        const QVMLDocumentPtr document = parseFile(fmt::format("{}{}.{}", name.directory, name.stem, variant));
        g_logger.info("Found {} style '{}' for '{}'", kind, variant, file);
        return importDocument(*document);
    } catch (const std::exception& error) {
        g_logger.log(Fw::LogFine, fmt::format("No {} ui found for '{}', reason: '{}'", kind, file, error.what()));
        return nullptr;
    }
}
