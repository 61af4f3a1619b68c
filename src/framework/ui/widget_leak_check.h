#pragma once

#include "framework/ui/declarations.h"

/// Warns of widgets that something still holds a second after they were destroyed. It costs full garbage collections,
/// so it is meant for the time when modules are being developed.
class WidgetLeakCheck {
public:
    void watch(const UIWidgetPtr& widget);

private:
    void checkDestroyedWidgets();
    static void reportSurvivingWidgets(const UIWidgetList& widgets);

    UIWidgetList m_destroyedWidgets;
};
