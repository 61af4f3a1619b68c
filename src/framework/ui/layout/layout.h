#pragma once

#include "framework/core/lua_object.h"
#include "framework/ui/declarations.h"
#include "framework/ui/turn_limit.h"

#include <optional>

/// Places the children of one widget. Script thread only.
class UILayout : public LuaObject {
public:
    explicit UILayout(const UIWidgetPtr& parentWidget) : m_parentWidget(parentWidget) {}

    /// Places the children now; asked for during its own placement, it becomes `updateLater`.
    void update();
    /// One update at the end of the turn, however often it is asked for.
    void updateLater();

    /// These nest, and updates that were skipped meanwhile are not made up for.
    void disableUpdates() { ++m_updatesDisabled; }
    void enableUpdates() { m_updatesDisabled -= m_updatesDisabled > 0 ? 1 : 0; }
    bool isUpdateDisabled() const { return m_updatesDisabled > 0; }
    bool isUpdating() const { return m_updating; }

    void setParent(const UIWidgetPtr& parentWidget) { m_parentWidget = parentWidget; }
    UIWidgetPtr getParentWidget() const { return m_parentWidget.lock(); }

    virtual void applyStyle(const QVMLNodePtr& /*styleNode*/) {}
    virtual void addWidget(const UIWidgetPtr& /*widget*/) { update(); }
    virtual void removeWidget(const UIWidgetPtr& /*widget*/) { update(); }

    virtual bool isUIAnchorLayout() const { return false; }
    virtual bool isUIBoxLayout() const { return false; }
    virtual bool isUIHorizontalLayout() const { return false; }
    virtual bool isUIVerticalLayout() const { return false; }
    virtual bool isUIGridLayout() const { return false; }

protected:
    enum class Axis : uint8_t { Horizontal, Vertical };

    /// The placement. Every `setRect` may run scripts that change the children.
    virtual void internalUpdate(const UIWidgetPtr& parent) = 0;

    /// Gives the parent this width or height at the end of the turn; the latest call counts.
    void fitParent(const UIWidget& parent, Axis axis, int extent);

    template<class T>
    void setAndUpdate(T& setting, const T& value)
    {
        setting = value;
        update();
    }

private:
    // Weak, because the widget owns its layout.
    std::weak_ptr<UIWidget> m_parentWidget;
    int m_updatesDisabled = 0;
    bool m_updating = false;
    bool m_updateScheduled = false;
    std::optional<int> m_pendingExtent;
    TurnLimit m_deferredUpdates;
    TurnLimit m_deferredFits;
};
