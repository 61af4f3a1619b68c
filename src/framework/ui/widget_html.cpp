/*
 * Links a widget to its HTML side by passing requests to the hooks in `m_html`; without hooks, the
 * forwarding calls do nothing or give an empty value. Content is added through `append`: `insert`
 * sets a position first, and `html` clears the children first.
 */
#include "framework/ui/widget.h"
#include "framework/util/scope_exit.h"

// The hooks are copied before each call, because destroying the widget drops them.

void UIWidget::setHtmlHooks(HtmlHooksPtr hooks)
{
    editCss();
    m_html = std::move(hooks);
    noteLayoutChange();
}

std::string UIWidget::getHtmlId() const
{
    return m_html ? m_html->getHtmlId() : std::string();
}

void UIWidget::scheduleHtmlTask(HtmlTask task)
{
    if (const HtmlHooksPtr hooks = m_html)
        hooks->scheduleTask(task);
}

void UIWidget::updateFitContentAncestors(bool schedulePositions)
{
    if (const HtmlHooksPtr hooks = m_html)
        hooks->updateFitContentAncestors(schedulePositions);
}

void UIWidget::invalidateFitContentHeight()
{
    if (const HtmlHooksPtr hooks = m_html)
        hooks->invalidateFitContentHeight();
}

void UIWidget::updateParentFlexLayout()
{
    if (m_parent && isFlexDisplay(m_parent->getDisplay()) && m_css->positionType != PositionType::Absolute)
        m_parent->scheduleHtmlTask(HtmlSizeTask);
}

UIWidgetPtr UIWidget::append(const std::string& html)
{
    const HtmlHooksPtr hooks = m_html;
    return hooks ? hooks->createWidgets(html) : nullptr;
}

UIWidgetPtr UIWidget::insert(int index, const std::string& html)
{
    // `self` is declared before `pending`, so the widget outlives the scoped index, and the old
    // value is put back into a live member.
    const UIWidgetPtr self = asUIWidget();
    const stdext::scoped_value pending(m_insertIndex, index);
    return append(html);
}

UIWidgetPtr UIWidget::html(const std::string& html)
{
    destroyChildren();
    return append(html);
}

size_t UIWidget::remove(const std::string& selector)
{
    const UIWidgetList matches = querySelectorAll(selector);
    for (const UIWidgetPtr& widget : matches) {
        // Destroying one match may destroy others nested in it. The list still holds those
        // objects, so they can be asked and skipped, but they count in the result.
        if (!widget->isDestroyed())
            widget->destroy();
    }
    return matches.size();
}

UIWidgetPtr UIWidget::querySelector(const std::string& selector)
{
    return m_html ? m_html->querySelector(selector) : nullptr;
}

UIWidgetList UIWidget::querySelectorAll(const std::string& selector)
{
    return m_html ? m_html->querySelectorAll(selector) : UIWidgetList();
}
