#include "framework/core/logger.h"
#include "framework/script/lua_events.h"
#include "framework/ui/style/keywords.h"
#include "framework/ui/style/widget_keys.h"
#include "framework/ui/ui_manager.h"
#include "framework/util/scope_exit.h"
#include "framework/util/strings.h"

#include <algorithm>

namespace {

/// For a tag such as "$hover !disabled". An unknown state is one that no widget has.
bool matchesStates(const UIWidget& widget, std::string_view tag)
{
    return tag.starts_with('$') && std::ranges::all_of(stdext::split(tag.substr(1)), [&](std::string_view condition) {
               const bool negated = condition.starts_with('!');
               return widget.hasState(parseWidgetStateKeyword(condition.substr(negated ? 1 : 0))) != negated;
           });
}

/// The registry gives the style of every class keys that name the class ("__class", "__unique"), and no reader has a
/// row for a key of that form. The style of a widget made from a bare class holds nothing else, so the readers, which
/// only set what a key of theirs names, would each walk it for nothing.
bool holdsOnlyRegistryKeys(const QVMLNode& style)
{
    return std::ranges::all_of(style.allChildren(),
                               [](const QVMLNodePtr& key) { return key && key->tag().starts_with("__"); });
}

} // namespace

void UIWidget::setStyle(std::string_view styleName)
{
    if (const QVMLNodePtr style = g_ui.getStyle(styleName))
        setStyleFromNode(style->clone());
    else
        g_logger.error("unable to retrieve style '{}': not a defined style", styleName);
}

void UIWidget::setStyleFromNode(const QVMLNodePtr& styleNode)
{
    const UIWidgetPtr self = asUIWidget();
    applyStyle(styleNode);
    m_style = styleNode;
    updateStyle();
}

void UIWidget::applyStyle(const QVMLNodePtr& styleNode)
{
    ++appliedStyles;
    if (isDestroyed() || !styleNode || !styleNode->hasChildren())
        return;
    const UIWidgetPtr self = asUIWidget();
    const QVMLNodePtr node = styleNode->asQVMLNode();
    const stdext::scoped_value depth(m_styleDepth, m_styleDepth + 1);
    try {
        evaluateScriptKeys(*node);
        onStyleApply(node->tag(), node);
        callLuaField("onStyleApply", node->tag(), node);
        if (m_flags.firstOnStyle) {
            takeInitialFocus();
            m_flags.firstOnStyle = false;
        }
    } catch (const std::exception& error) {
        g_logger.traceError("failed to apply style to widget '{}': {}", m_id, error.what());
    }
}

void UIWidget::onStyleApply(std::string_view /*styleName*/, const QVMLNodePtr& styleNode)
{
    if (isDestroyed())
        return;
    if (const QVMLNodePtr id = styleNode->findChild("id"))
        setId(id->value());
    if (!skipsReadersOfRegistryKeys || !holdsOnlyRegistryKeys(*styleNode)) {
        parseBaseStyle(*this, *styleNode);
        parseImageStyle(*this, *styleNode);
        parseTextStyle(*this, *styleNode);
    }
    if (!isDestroyed())
        parseCustomStyle(styleNode);
    repaint();
}

void UIWidget::mergeStyle(const QVMLNodePtr& styleNode)
{
    mergeStyleKeeping(styleNode, false);
}

void UIWidget::mergeSharedStyle(const QVMLNodePtr& styleNode)
{
    mergeStyleKeeping(styleNode, keepsKeysOfSharedStyles);
}

void UIWidget::mergeStyleKeeping(const QVMLNodePtr& styleNode, bool keepsKeys)
{
    if (!styleNode)
        return;
    const UIWidgetPtr self = asUIWidget();
    applyStyle(styleNode);

    if (!m_style)
        m_style = QVMLNode::create();
    std::string name = m_style->tag();
    std::string source = m_style->source();
    if (keepsKeys)
        m_style->mergeShared(styleNode);
    else
        m_style->merge(styleNode);
    m_style->setTag(std::move(name));
    m_style->setSource(std::move(source));
    updateStyle();
}

void UIWidget::updateStyle()
{
    if (isDestroyed())
        return;
    if (m_styleDepth > 0 && !m_pending.restyle)
        return updateStyleLater();
    // With a restyle pending, further changes show at once. Blocks that undo each other would nest without end.
    constexpr int deepestNesting = 2;
    if (!m_style || m_styleDepth > deepestNesting)
        return;

    const UIWidgetPtr self = asUIWidget();
    const QVMLNodePtr stateStyle = resolveStateStyle();
    applyStyle(stateStyle);
    m_stateStyle = stateStyle;
}

void UIWidget::updateStyleLater()
{
    deferOnce(&Pending::restyle, [this] {
        if (m_deferredRestyles.admit("restyle", m_id))
            updateStyle();
    });
}

/// The base values of the keys that state blocks have changed, followed by the blocks that match now. Nothing when
/// neither holds anything, which every reader takes as it takes an empty node: most state changes of a widget whose
/// style has no state blocks come here.
QVMLNodePtr UIWidget::resolveStateStyle() const
{
    QVMLNodePtr resolved = skipsEmptyStateStyles ? nullptr : QVMLNode::create();
    const auto target = [&]() -> QVMLNode& {
        if (!resolved)
            resolved = QVMLNode::create();
        return *resolved;
    };
    if (m_stateStyle) {
        for (const QVMLNodePtr& changed : m_stateStyle->allChildren()) {
            if (const QVMLNodePtr base = m_style->findChild(changed->tag()))
                target().addChild(base->clone());
        }
    }
    for (const QVMLNodePtr& block : m_style->allChildren()) {
        if (!block->isNull() && matchesStates(*this, block->tag()))
            target().merge(block);
    }
    return resolved;
}

std::string UIWidget::getStyleName() const
{
    return m_style ? m_style->tag() : std::string();
}
