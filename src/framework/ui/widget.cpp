/*
 * Covers a widget's life from its generated id to its teardown. `destroy` takes the widget out of
 * its parent, then `internalDestroy` walks down the subtree, so that children run their handlers
 * before their parent runs its own. The `destroyed` flag is set before any handler can run, which
 * makes a nested `destroy` a logged no-op.
 */
#include "framework/ui/widget.h"

#include "framework/core/logger.h"
#include "framework/graphics/text/font_manager.h"
#include "framework/script/lua_events.h"
#include "framework/ui/layout/layout.h"
#include "framework/ui/ui_manager.h"
#include "framework/util/strings.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<uint64_t> createdWidgets = 0;

bool isLibraryCode(std::string_view source)
{
    constexpr std::string_view marks[] = {"baselib", "playlib", "automation/ui", "[C]"};
    return std::ranges::any_of(marks, [source](std::string_view mark) { return stdext::contains(source, mark); });
}

/// The nearest script line on the stack that is not part of a widget library.
std::string findCreatingScript()
{
    constexpr int firstLevel = 2;
    constexpr int lastLevel = 7;
    constexpr size_t longestNonLocation = 3;

    if (!g_lua.isInitialized())
        return {};
    std::string source = g_lua.sourceLineAt(firstLevel);
    // Climbs until a line lies outside the libraries. With a "baselib" line at level 2 and a game
    // script at level 3, the latter is returned. If level 3 gives three characters or fewer, the
    // level 2 line is kept; if all are library lines, level 7 wins.
    for (int level = firstLevel + 1; level <= lastLevel && isLibraryCode(source); ++level) {
        std::string caller = g_lua.sourceLineAt(level);
        if (caller.size() <= longestNonLocation)
            break;
        source = std::move(caller);
    }
    return source;
}

} // namespace

UIWidget::UIWidget() : m_id("widget" + std::to_string(++createdWidgets)), m_source(findCreatingScript())
{
    m_text.font = g_fonts.getDefaultWidgetFont();
}

UIWidget::~UIWidget() = default;

void UIWidget::destroy()
{
    if (m_flags.destroyed) {
        g_logger.warning("Attempt to destroy widget '{}' ({}) two times", m_id, m_source);
        return;
    }
    // Leaving the parent may drop the last other reference, so this one keeps the object alive
    // until the teardown ends.
    const UIWidgetPtr self = asUIWidget();
    m_flags.destroyed = true;
    setParent(nullptr);
    internalDestroy();
}

void UIWidget::internalDestroy()
{
    m_flags.destroyed = true;
    m_flags.enabled = false;
    m_flags.visible = false;
    if (const UILayoutPtr layout = std::exchange(m_layout, nullptr))
        layout->setParent(nullptr);

    // The handlers of one child may destroy its siblings, or give them a new home.
    for (const UIWidgetPtr& child : unlinkChildren()) {
        // Unlinking cleared `m_parent`, so a set one means that a handler has placed the child
        // elsewhere, and it must survive.
        if (!child->isDestroyed() && !child->m_parent)
            child->internalDestroy();
    }

    if (Extras* extras = m_extras.find()) {
        // The map is emptied before the calls, so a callback cannot disturb the walk.
        for (const auto& [name, callback] : std::exchange(extras->onDestroyCallbacks, {}))
            callback();
        if (const UIWidgetPtr bar = extras->scrollBar.lock(); bar && !bar->isDestroyed())
            bar->destroy();
    }
    onDestroy();
    // Needs the script fields, so it comes before their release.
    callLuaField("onDestroy");
    releaseLuaFieldsTable();
    g_ui.onWidgetDestroy(asUIWidget());
    if (const HtmlHooksPtr hooks = std::exchange(m_html, nullptr))
        hooks->detach();
}

void UIWidget::addOnDestroyCallback(const std::string& name, std::function<void()> callback)
{
    if (!isDestroyed())
        m_extras.edit().onDestroyCallbacks[name] = std::move(callback);
}

void UIWidget::removeOnDestroyCallback(const std::string& name)
{
    if (Extras* extras = m_extras.find(); extras && !isDestroyed())
        extras->onDestroyCallbacks.erase(name);
}

void UIWidget::setId(std::string_view id)
{
    // Setting the generated id again returns here and leaves `customId` false.
    if (id == m_id)
        return;
    const UIWidgetPtr self = asUIWidget();
    if (m_parent) {
        // The parent has to forget the widget while `m_id` is still the old name.
        m_parent->forgetChildId(*this);
        m_parent->forgetChildField(*this);
    }
    m_id = id;
    m_flags.customId = true;
    if (m_parent) {
        // Among siblings with the same id, the one named last takes the entry.
        m_parent->m_childrenById[m_id] = self;
        m_parent->setField(m_id, self);
        // Anchors find their targets by name.
        m_parent->notePlacementChange();
    }
    callLuaField("onIdChange", m_id);
}

CensusWidget::Description UIWidget::describeForCensus() const
{
    Description description{m_id, m_source, getSharedOwnerCount(), {}};
    for (const UIWidgetPtr& child : m_children)
        description.children.push_back(child.get());
    return description;
}

/// Asked by each deferred task whose handlers could request it again, on this widget or by way of another.
bool UIWidget::admitFollowUp()
{
    return m_followUps.admit("deferred work", m_id, TurnLimit::followUpRuns);
}
